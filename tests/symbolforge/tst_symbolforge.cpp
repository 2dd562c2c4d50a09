/*
 * QtTest suite for the symbolforge component manager: it drives MainWindow and the DefineObject
 * dialog in-process, and starts the built program where a separate process is needed. Modal
 * windows are answered by a ModalAnswerer queue of Answer callables and file dialogs by
 * FileAnswers, which replaces FileChooser's hooks while it lives; both must exist before the click
 * that opens the window, since they answer during that click. Component files are made with
 * writeComponent and read back through ComponentFileProcessor, so checks look at what was saved
 * rather than at widget state. initTestCase redirects HOME and XDG_CONFIG_HOME into a private
 * folder and makes the sample images once; init gives every test a fresh component folder and
 * clears Core::lastVisitedDir.
 */
#include "componentfileprocessor.h"
#include "core.h"
#include "defineobject.h"
#include "filechooser.h"
#include "imagedata.h"
#include "mainwindow.h"
#include "scadacomponentdata.h"
#include "modalanswerer.h"
#include "testsupport.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDomDocument>
#include <QFileSystemModel>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QMovie>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>

using namespace symbolforge;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

using Answer = std::function<void(QWidget *)>;

// the modal windows that open get the given answers in turn
using ModalQueue = testsupport::ModalAnswerer;

Answer pressBox(QMessageBox::StandardButton which)
{
    // QVERIFY inside the lambda only leaves the lambda, but it still marks the running test as
    // failed when the window is not a message box.
    return [which](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        QVERIFY(box);
        box->button(which)->click();
    };
}

Answer escapeBox()
{
    // Escape closes a message box the way its escape button does; overwrite uses this for the row
    // whose button is 0, and deleteComponent as a second way to keep the file.
    return [](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); };
}

// Stands in for the program's file dialogs while it lives: each chooser takes
// the next answer in turn (none left, or an empty one, cancels) and leaves its
// caption and the folder or file it offered.
class FileAnswers
{
public:
    explicit FileAnswers(QStringList answers)
        : m_answers(std::move(answers))
    {
        // One function serves all three choosers, so answers are taken in call order whatever the
        // kind of dialog; the filter argument is ignored, and an empty answer means cancel.
        const FileChooser::File next = [this](QWidget *, const QString &caption, const QString &offer,
                                              const QString &) {
            captions << caption;
            offered << offer;
            return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
        };
        FileChooser::setSaveFile(next);
        FileChooser::setDirectory(next);
        FileChooser::setOpenFiles([next](QWidget *parent, const QString &caption, const QString &offer,
                                         const QString &filter) {
            const QString file = next(parent, caption, offer, filter);
            return file.isEmpty() ? QStringList() : QStringList{file};
        });
    }
    ~FileAnswers()
    {
        // The hooks capture this, so they are emptied before the object goes; otherwise a later
        // dialog would call into freed memory.
        FileChooser::setSaveFile({});
        FileChooser::setDirectory({});
        FileChooser::setOpenFiles({});
    }
    FileAnswers(const FileAnswers &) = delete;
    FileAnswers &operator=(const FileAnswers &) = delete;

    // Each chooser call appends its caption here and what it offered to offered, so tests can
    // check both after the click.
    QStringList captions;
    QStringList offered;

private:
    QStringList m_answers;
};

Answer rejectDialog()
{
    // Assumes the window is a QDialog; reject() closes it as Cancel would.
    return [](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); };
}

template <class T>
T *child(QWidget *w, const char *name)
{
    // A wrong name gives a warning that names it before the caller touches the null result.
    T *c = w->findChild<T *>(QLatin1String(name));
    if (!c)
        qWarning("no child %s", name);
    return c;
}

void click(QWidget *w, const char *name)
{
    // A missing button is reported by child and nothing is clicked.
    QAbstractButton *b = child<QAbstractButton>(w, name);
    if (b)
        b->click();
}

// Fills a definition dialog with a name, a category and images.
Answer define(const QString &name, const QString &category, const QStringList &images)
{
    // Images go in through addImageFiles rather than the dialog's chooser, so no file dialog opens
    // while the definition is answered.
    return [=](QWidget *w) {
        auto *d = qobject_cast<DefineObject *>(w);
        QVERIFY(d);
        child<QLineEdit>(d, "lineEdit_name")->setText(name);
        child<QLineEdit>(d, "lineEdit_category")->setText(category);
        d->addImageFiles(images);
        child<QDialogButtonBox>(d, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    };
}

QString makeImage(const QString &dir, const QString &name, QSize size, const char *format, QColor colour)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    const QString path = dir + QLatin1Char('/') + name;
    // An empty path means the save failed; initTestCase checks for that.
    return img.save(path, format) ? path : QString();
}

QString makeSvg(const QString &dir)
{
    const QString path = dir + QStringLiteral("/vane.svg");
    writeFile(path, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\">"
                    "<rect width=\"20\" height=\"10\" fill=\"#e79a00\"/></svg>");
    return path;
}

std::unique_ptr<ScadaComponentData> load(const QString &path)
{
    // The caller owns the returned record; tests check it for null before use.
    return std::unique_ptr<ScadaComponentData>(ComponentFileProcessor::loadFileData(readFile(path), true));
}

// Writes a component with one image per file in images.
bool writeComponent(const QString &path, const QString &name, const QString &uid, const QStringList &images,
                    QSize size = QSize(100, 100))
{
    // The category is always Pompalar, which selectedPreview checks; each image's index is its
    // position in images and its suffix comes from the file name.
    ScadaComponentData data;
    data.setName(name);
    data.setCategory(QStringLiteral("Pompalar"));
    data.setUid(uid);
    data.setDefaultSize(size);
    QList<ImageData *> list;
    for (const QString &img : images) {
        list << new ImageData(readFile(img));
        list.last()->suffix = QFileInfo(img).suffix();
        list.last()->index = list.size() - 1;
    }
    data.setImages(list);
    return ComponentFileProcessor::saveFileData(&data, path, false);
}

QStringList rowTexts(QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// The file names the window's list shows.
QStringList listed(MainWindow &w)
{
    auto *view = child<QListView>(&w, "listView_components");
    QStringList names;
    for (int i = 0; i < view->model()->rowCount(view->rootIndex()); ++i)
        names << view->model()->index(i, 0, view->rootIndex()).data().toString();
    names.sort();
    return names;
}

void select(MainWindow &w, const QString &fileName)
{
    auto *view = child<QListView>(&w, "listView_components");
    QAbstractItemModel *m = view->model();
    // Setting the current index is what makes the window load the component into its fields; a
    // file not yet listed only gives the warning below.
    for (int i = 0; i < m->rowCount(view->rootIndex()); ++i) {
        const QModelIndex idx = m->index(i, 0, view->rootIndex());
        if (idx.data().toString() == fileName) {
            view->setCurrentIndex(idx);
            return;
        }
    }
    qWarning("not listed: %s", qPrintable(fileName));
}

int previewItems(QWidget *w, const char *view)
{
    // Counts every item in the view's scene; 0 means no preview is shown.
    return child<QGraphicsView>(w, view)->scene()->items().size();
}

// The label the preview shows; it lives in the scene, not among the children.
QLabel *previewLabel(QWidget *w, const char *view)
{
    // Returns the widget of the first proxy item, or null when that widget is not a label or the
    // scene has no proxy.
    for (QGraphicsItem *item : child<QGraphicsView>(w, view)->scene()->items()) {
        if (auto *proxy = qgraphicsitem_cast<QGraphicsProxyWidget *>(item))
            return qobject_cast<QLabel *>(proxy->widget());
    }
    return nullptr;
}

} // namespace

// Data-driven tests come as a _data slot that fills rows and a slot of the same name that runs
// once per row.
class tst_SymbolForge : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void startFolder_data();
    void startFolder();
    void programCreatesFolder();
    void titleAndTranslation();
    void proposedFileName_data();
    void proposedFileName();
    void newComponent();
    void newComponentCancelled();
    void overwrite_data();
    void overwrite();
    void dialogValidity();
    void dialogReorder();
    void dialogFirstImageSize_data();
    void dialogFirstImageSize();
    void dialogKeepsStoredSize();
    void dialogUidAndUnreadableImage();
    void dialogImageChooser();
    void filter_data();
    void filter();
    void folderField();
    void deleteComponent();
    void editTwiceAndPreviewRemoved();
    void selectedPreview();
    void programTitle_data();
    void programTitle();
    void screenshots();

private:
    // m_home and m_images live for the whole run; m_dir is replaced by init for each test, which
    // deletes the previous folder.
    QTemporaryDir m_home;
    QTemporaryDir m_images;
    QString m_png48, m_png2, m_jpg, m_svg, m_gif;
    std::unique_ptr<QTemporaryDir> m_dir; // the component folder of one test
};

void tst_SymbolForge::initTestCase()
{
    QVERIFY(m_home.isValid() && m_images.isValid());
    // the window lists the home folder by default: keep it small and ours
    qputenv("HOME", m_home.path().toLocal8Bit());
    // QSettings stores user settings under XDG_CONFIG_HOME, so the language file written by
    // programTitle stays inside the private folder too.
    qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toLocal8Bit());
    m_png48 = makeImage(m_images.path(), QStringLiteral("pump48.png"), QSize(48, 32), "PNG", Qt::red);
    m_png2 = makeImage(m_images.path(), QStringLiteral("dot.png"), QSize(2, 2), "PNG", Qt::blue);
    m_jpg = makeImage(m_images.path(), QStringLiteral("photo.jpg"), QSize(16, 16), "JPG", Qt::green);
    m_svg = makeSvg(m_images.path());
    // The two-frame GIF comes from the test data, since the preview and reorder tests need an
    // animation with frames.
    m_gif = QStringLiteral(TEST_DATA_DIR "/twoframes.gif");
    QVERIFY(!m_png48.isEmpty() && !m_png2.isEmpty() && !m_jpg.isEmpty());
}

void tst_SymbolForge::init()
{
    // Each test gets an empty folder, so files from one test never show in another's listing.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Cleared so dialogImageChooser sees only the value its own choice sets.
    Core::lastVisitedDir.clear();
}

void tst_SymbolForge::startFolder_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("made"); // the folder listed, under the test's folder; empty: home
    // DIR is replaced with the test's folder; rel has no DIR and is resolved against the current
    // folder, which startFolder sets to the test's folder.
    QTest::newRow("missing folder") << QStringList{"-dir", "DIR/new"} << "new";
    QTest::newRow("relative to the current folder") << QStringList{"-dir", "rel"} << "rel";
    QTest::newRow("-dir alone") << QStringList{"-dir"} << "";
    QTest::newRow("further arguments") << QStringList{"-dir", "DIR/new", "x"} << "";
    QTest::newRow("none") << QStringList{} << "";
}

void tst_SymbolForge::startFolder()
{
    QFETCH(QStringList, args);
    QFETCH(QString, made);
    args.replaceInStrings(QStringLiteral("DIR"), m_dir->path());
    const QString current = QDir::currentPath();
    // The current folder is changed only while the window is built, so a relative -dir lands in
    // the test's folder, and it is restored at once for the tests that follow.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    MainWindow w(QStringList{QStringLiteral("symbolforge")} + args);
    QDir::setCurrent(current);
    if (!made.isEmpty()) {
        const QString folder = m_dir->path() + QLatin1Char('/') + made;
        QVERIFY(QFileInfo(folder).isDir());
        // A folder given with -dir is stored with a trailing slash; the home folder in the other
        // branch is compared without one.
        QCOMPARE(Core::componentDir, folder + QLatin1Char('/'));
        QCOMPARE(child<QLineEdit>(&w, "lineEdit_compDir")->text(), folder + QLatin1Char('/'));
        QCOMPARE(listed(w), QStringList());
        // A file written after start must appear in the list, which shows that the view follows
        // the folder.
        QVERIFY(writeFile(folder + QStringLiteral("/one.comx"), "<x/>"));
        QTRY_COMPARE_WITH_TIMEOUT(listed(w), QStringList { "one.comx" }, testsupport::HangMs);
    } else {
        // In these rows nothing may be created: neither a missing folder nor rel.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(Core::componentDir, QDir::homePath());
    }
    // The properties panel stays disabled until a component is selected.
    QVERIFY(!child<QWidget>(&w, "widget_compProp")->isEnabled());
}

void tst_SymbolForge::programCreatesFolder()
{
    const QString missing = m_dir->path() + QStringLiteral("/made");
    QProcess program;
    // Runs the built program, since only a real process start shows that the folder is made on
    // launch; the test polls for the folder, then ends the program.
    program.start(QStringLiteral(SCADA_BIN_DIR "/symbolforge"), {QStringLiteral("-dir"), missing});
    QVERIFY(program.waitForStarted(testsupport::HangMs));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(missing).isDir(), testsupport::HangMs);
    program.terminate();
    QVERIFY(program.waitForFinished(testsupport::HangMs));
}

void tst_SymbolForge::titleAndTranslation()
{
    {
        MainWindow w({QStringLiteral("symbolforge")});
        QCOMPARE(w.windowTitle(), QStringLiteral("Component Manager Ver 0.1"));
    }
    // The translator is installed only while the second window and the dialog are built and is
    // removed before the checks, which shows the titles are set at construction.
    QTranslator tr;
    QVERIFY(tr.load(QStringLiteral(SCADA_BIN_DIR "/lang/symbolforgeTranslations_tr.qm")));
    QCoreApplication::installTranslator(&tr);
    MainWindow w({QStringLiteral("symbolforge")});
    DefineObject d;
    QCoreApplication::removeTranslator(&tr);
    QCOMPARE(w.windowTitle(), QStringLiteral("Bileşen Yöneticisi Sürüm 0.1"));
    QCOMPARE(d.windowTitle(), QStringLiteral("Bileşen Tanımı"));
}

void tst_SymbolForge::proposedFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    // Only ASCII letters and digits are kept: "Pompa-1 (yeni)" gives "Pompa1yeni", underscores and
    // blanks go, and non-ASCII letters are dropped, so "Şalter_ğ2" gives "alter2".
    QTest::newRow("punctuation and blanks") << "Pompa-1 (yeni)" << "Pompa1yeni";
    QTest::newRow("only punctuation") << "-() ._" << "";
    QTest::newRow("Turkish letters dropped") << "Şalter_ğ2" << "alter2";
}

void tst_SymbolForge::proposedFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    QCOMPARE(MainWindow::proposedFileName(name), file);
}

void tst_SymbolForge::newComponent()
{
    MainWindow w({QStringLiteral("symbolforge"), QStringLiteral("-dir"), m_dir->path()});
    const QString name = QStringLiteral("Pompa-1 (yeni)");
    const QString file = m_dir->path() + QStringLiteral("/Pompa1yeni.comx");
    FileAnswers files({file});
    // The click runs the definition dialog, answered by define, then the save dialog, answered by
    // FileAnswers with file.
    ModalQueue q({define(name, QStringLiteral("Pompalar"), {m_png48, m_jpg, m_svg})});
    // The uid is built as "<milliseconds>_<name>", so its first part must be at least this time
    // taken before the click.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    click(&w, "pushButton_newComp");
    QCOMPARE(q.titles, QStringList({"Component Definition"}));
    QCOMPARE(files.captions, QStringList({"Save File"}));
    // The save dialog offers the proposed file name in the component folder, here Pompa1yeni.comx.
    QCOMPARE(QFileInfo(files.offered.value(0)).absoluteFilePath(), file);

    QVERIFY(testsupport::xmllintAccepts(file));
    QDomDocument doc;
    QVERIFY(doc.setContent(readFile(file)));
    QCOMPARE(doc.documentElement().tagName(), QStringLiteral("Component"));
    const auto data = load(file);
    QVERIFY(data);
    QCOMPARE(data->name(), name);
    QCOMPARE(data->category(), QStringLiteral("Pompalar"));
    const QStringList uid = data->uid().split(QLatin1Char('_'));
    QCOMPARE(uid.value(1), name);
    QVERIFY(uid.value(0).toLongLong() >= before);
    QCOMPARE(data->defaultSize(), QSize(100, 100));
    // Images are saved in the order given, with index equal to position and bytes unchanged.
    const QStringList sources{m_png48, m_jpg, m_svg};
    QCOMPARE(data->images().size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(data->images().at(i)->index, i);
        QCOMPARE(data->images().at(i)->suffix, QFileInfo(sources.at(i)).suffix());
        QVERIFY(*data->images().at(i)->data == readFile(sources.at(i)));
    }
    QTRY_COMPARE_WITH_TIMEOUT(listed(w), QStringList { "Pompa1yeni.comx" }, testsupport::HangMs);
}

void tst_SymbolForge::newComponentCancelled()
{
    MainWindow w({QStringLiteral("symbolforge"), QStringLiteral("-dir"), m_dir->path()});
    {
        // First way to cancel: a valid definition whose save dialog is answered empty; both
        // windows opened once.
        FileAnswers files({QString()});
        ModalQueue q({define(QStringLiteral("!!"), QStringLiteral("c"), {m_png48})});
        click(&w, "pushButton_newComp");
        QCOMPARE(q.titles.size(), 1);
        QCOMPARE(files.captions.size(), 1);
    }
    {
        // Second way: the definition is rejected, so the save dialog never opens and the empty
        // FileAnswers is never asked.
        FileAnswers files(QStringList{});
        ModalQueue q({rejectDialog()});
        click(&w, "pushButton_newComp");
        QCOMPARE(q.titles, QStringList{"Component Definition"});
        QCOMPARE(files.captions, QStringList());
    }
    // Hidden files are listed too, so a leftover temporary file from a save would also fail the
    // check.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void tst_SymbolForge::overwrite_data()
{
    // A button of 0 means Escape; an empty uid means the old file must stay byte for byte.
    QTest::addColumn<QByteArray>("old"); // empty: a component with uid 123_Eski
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("uid"); // "new": a fresh uid; empty: nothing written
    QTest::newRow("cancel") << QByteArray() << int(QMessageBox::Cancel) << QString();
    QTest::newRow("escape") << QByteArray() << 0 << QString();
    QTest::newRow("ok keeps uid") << QByteArray() << int(QMessageBox::Ok) << "123_Eski";
    QTest::newRow("ok over a non-component") << QByteArray("not xml") << int(QMessageBox::Ok) << "new";
    QTest::newRow("ok over other XML") << QByteArray("<Page><Uid>9_x</Uid></Page>") << int(QMessageBox::Ok)
                                       << "new";
}

void tst_SymbolForge::overwrite()
{
    QFETCH(QByteArray, old);
    QFETCH(int, button);
    QFETCH(QString, uid);
    const QString file = m_dir->path() + QStringLiteral("/Eski.comx");
    if (old.isEmpty())
        QVERIFY(writeComponent(file, QStringLiteral("Eski"), QStringLiteral("123_Eski"), {m_png2}));
    else
        QVERIFY(writeFile(file, old));
    const QByteArray before = readFile(file);

    MainWindow w({QStringLiteral("symbolforge"), QStringLiteral("-dir"), m_dir->path()});
    // Escape is sent when button is 0, any other value presses that button.
    const Answer answer = button ? pressBox(QMessageBox::StandardButton(button)) : escapeBox();
    FileAnswers files({file});
    ModalQueue q({define(QStringLiteral("Yeni"), QStringLiteral("c"), {m_png48}), answer});
    click(&w, "pushButton_newComp");
    // The first modal window is the definition dialog, so the overwrite question is the second.
    QCOMPARE(q.titles.value(1), QStringLiteral("Existing component name"));
    QCOMPARE(q.texts, QStringList{"This component name exists, would you like to overwrite the existing component"});
    if (uid.isEmpty()) {
        QCOMPARE(readFile(file), before);
        return;
    }
    const auto data = load(file);
    QVERIFY(data);
    QCOMPARE(data->name(), QStringLiteral("Yeni"));
    QCOMPARE(data->images().size(), 1);
    // Ok keeps the old uid only when the old file held a component; over anything else a fresh
    // "<ms>_Yeni" uid is written.
    if (uid == QLatin1String("new"))
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+_Yeni$")).match(data->uid()).hasMatch(),
                 qPrintable(data->uid()));
    else
        QCOMPARE(data->uid(), uid);
}

void tst_SymbolForge::dialogValidity()
{
    DefineObject d;
    QPushButton *ok = child<QDialogButtonBox>(&d, "buttonBox")->button(QDialogButtonBox::Ok);
    auto *list = child<QListWidget>(&d, "listWidget_images");
    QVERIFY(!ok->isEnabled());
    // A name of one blank counts as given: the button turns on once an image is added.
    child<QLineEdit>(&d, "lineEdit_name")->setText(QStringLiteral(" "));
    child<QLineEdit>(&d, "lineEdit_category")->setText(QStringLiteral("Vanalar"));
    QVERIFY(!ok->isEnabled());
    // newObject returns null while the dialog's input is not complete.
    QVERIFY(!d.newObject());
    d.addImageFiles({m_png48});
    QVERIFY(ok->isEnabled());
    child<QLineEdit>(&d, "lineEdit_category")->clear();
    QVERIFY(!ok->isEnabled());
    child<QLineEdit>(&d, "lineEdit_category")->setText(QStringLiteral("Vanalar"));
    QVERIFY(ok->isEnabled());
    list->setCurrentRow(0);
    click(&d, "pushButton_delete");
    QCOMPARE(list->count(), 0);
    QVERIFY(!ok->isEnabled());
    QVERIFY(!d.newObject());
    // With no rows left, delete does nothing, and the first-image size keeps the default width of
    // 100.
    click(&d, "pushButton_delete"); // no row: nothing happens
    click(&d, "pushButton_firstImSize");
    QCOMPARE(child<QSpinBox>(&d, "spinBox_width")->value(), 100);
}

void tst_SymbolForge::dialogReorder()
{
    DefineObject d;
    child<QLineEdit>(&d, "lineEdit_name")->setText(QStringLiteral("n"));
    child<QLineEdit>(&d, "lineEdit_category")->setText(QStringLiteral("c"));
    d.addImageFiles({m_png48, m_jpg, m_gif});
    auto *list = child<QListWidget>(&d, "listWidget_images");
    QCOMPARE(rowTexts(list), QStringList({"Index : 0", "Index : 1", "Index : 2"}));

    // Up on the first row and down on the last change nothing; the order is still png, jpg, gif.
    list->setCurrentRow(0);
    click(&d, "pushButton_up");
    list->setCurrentRow(2);
    click(&d, "pushButton_down");
    auto unchanged = d.newObject();
    QCOMPARE(unchanged->images().at(0)->suffix, QStringLiteral("png"));
    QCOMPARE(unchanged->images().at(2)->suffix, QStringLiteral("gif"));

    // Row 2 is still current after the ignored down, so two ups move the GIF to the top and the
    // current row follows it to 0.
    click(&d, "pushButton_up");
    click(&d, "pushButton_up");
    QCOMPARE(list->currentRow(), 0);
    // Row texts name positions, not images, so they read the same after any move.
    QCOMPARE(rowTexts(list), QStringList({"Index : 0", "Index : 1", "Index : 2"}));
    const auto data = d.newObject();
    QStringList order;
    for (const ImageData *img : data->images())
        order << QStringLiteral("%1:%2").arg(img->index).arg(img->suffix);
    QCOMPARE(order, QStringList({"0:gif", "1:png", "2:jpg"}));
    QVERIFY(*data->images().at(0)->data == readFile(m_gif));
    // Down from row 0 moves the GIF back to position 1.
    click(&d, "pushButton_down");
    QCOMPARE(d.newObject()->images().at(1)->suffix, QStringLiteral("gif"));
}

void tst_SymbolForge::dialogFirstImageSize_data()
{
    QTest::addColumn<int>("image"); // 0: 48x32, 1: 2x2
    QTest::addColumn<QSize>("shown");
    QTest::newRow("48x32") << 0 << QSize(48, 32);
    // A 2x2 first image gives 5x5, the lowest size the dialog shows.
    QTest::newRow("2x2 clamps") << 1 << QSize(5, 5);
}

void tst_SymbolForge::dialogFirstImageSize()
{
    QFETCH(int, image);
    QFETCH(QSize, shown);
    DefineObject d;
    child<QLineEdit>(&d, "lineEdit_name")->setText(QStringLiteral("n"));
    child<QLineEdit>(&d, "lineEdit_category")->setText(QStringLiteral("c"));
    d.addImageFiles({image ? m_png2 : m_png48, m_jpg});
    // a shown preview follows the size
    auto *list = child<QListWidget>(&d, "listWidget_images");
    // Clicking row 1 shows the JPG's preview at the default 100x100 before the size changes.
    list->setCurrentRow(1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    auto *label = previewLabel(&d, "graphicsView");
    QVERIFY(label);
    QCOMPARE(label->size(), QSize(100, 100));
    click(&d, "pushButton_firstImSize");
    QCOMPARE(child<QSpinBox>(&d, "spinBox_width")->value(), shown.width());
    QCOMPARE(child<QSpinBox>(&d, "spinBox_height")->value(), shown.height());
    // The shown preview takes the new size along with the spin boxes and the saved default size.
    QCOMPARE(label->size(), shown);
    QCOMPARE(d.newObject()->defaultSize(), shown);
}

void tst_SymbolForge::dialogKeepsStoredSize()
{
    const QString file = m_dir->path() + QStringLiteral("/big.comx");
    QVERIFY(writeComponent(file, QStringLiteral("Big"), QStringLiteral("1_Big"), {m_png48}, QSize(40000, 10)));
    const auto loaded = load(file);
    {
        DefineObject d(loaded.get());
        // 40000 is above what the width box can show, so it shows 30000, while newObject keeps the
        // stored 40000 until the width itself is changed.
        QCOMPARE(child<QSpinBox>(&d, "spinBox_width")->value(), 30000);
        QCOMPARE(child<QSpinBox>(&d, "spinBox_height")->value(), 10);
        QCOMPARE(d.newObject()->defaultSize(), QSize(40000, 10));
        child<QSpinBox>(&d, "spinBox_height")->setValue(20);
        // Changing only the height keeps the stored width.
        QCOMPARE(d.newObject()->defaultSize(), QSize(40000, 20));
    }
    // the dialog's own copies went with it; the loaded record still has its images
    QCOMPARE(loaded->images().size(), 1);
    QVERIFY(*loaded->images().first()->data == readFile(m_png48));
}

void tst_SymbolForge::dialogUidAndUnreadableImage()
{
    const QString file = m_dir->path() + QStringLiteral("/u.comx");
    // The first part checks that editing an existing record keeps its uid and images after the
    // record is freed.
    QVERIFY(writeComponent(file, QStringLiteral("U"), QStringLiteral("77_U"), {m_png48, m_png2}));
    {
        auto loaded = load(file);
        DefineObject d(loaded.get());
        loaded.reset(); // the dialog keeps nothing of the record
        QCOMPARE(rowTexts(child<QListWidget>(&d, "listWidget_images")), QStringList({"Index : 0", "Index : 1"}));
        const auto data = d.newObject();
        QCOMPARE(data->uid(), QStringLiteral("77_U"));
        QVERIFY(*data->images().at(1)->data == readFile(m_png2));
    }
    DefineObject d;
    child<QLineEdit>(&d, "lineEdit_name")->setText(QStringLiteral("n"));
    child<QLineEdit>(&d, "lineEdit_category")->setText(QStringLiteral("c"));
    const QString gone = m_images.path() + QStringLiteral("/gone.png");
    // The second part adds a missing file between two good ones: one message box names it, and the
    // two good images are added.
    ModalQueue q({pressBox(QMessageBox::Ok)});
    d.addImageFiles({m_png48, gone, m_jpg});
    QCOMPARE(q.texts.size(), 1);
    QVERIFY2(q.texts.first().contains(gone), qPrintable(q.texts.first()));
    auto *list = child<QListWidget>(&d, "listWidget_images");
    QCOMPARE(rowTexts(list), QStringList({"Index : 0", "Index : 1"}));
    // rows and images stay in step: deleting row 1 removes the JPG
    list->setCurrentRow(1);
    click(&d, "pushButton_delete");
    const auto data = d.newObject();
    // A dialog built without a record gives an empty uid.
    QCOMPARE(data->uid(), QString());
    QCOMPARE(data->images().size(), 1);
    QCOMPARE(data->images().first()->suffix, QStringLiteral("png"));
}

void tst_SymbolForge::dialogImageChooser()
{
    DefineObject d;
    FileAnswers files({m_gif});
    // The tool button opens the open-files chooser; the chosen file's folder becomes
    // Core::lastVisitedDir and the image becomes the dialog's only row.
    click(&d, "toolButton_imageSelect");
    QCOMPARE(files.captions, QStringList{"Select image files"});
    QCOMPARE(Core::lastVisitedDir, QFileInfo(m_gif).absolutePath());
    QCOMPARE(rowTexts(child<QListWidget>(&d, "listWidget_images")), QStringList{"Index : 0"});
}

void tst_SymbolForge::filter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");
    // The filter is a case-insensitive regular expression on file names: "COMX" matches every file
    // and "^v" those that begin with v.
    const QStringList all{"PumpB.comx", "pumpA.comx", "vana.comx", "valve.comx"};
    QTest::newRow("extension in capitals") << "COMX" << all;
    QTest::newRow("begins with v") << "^v" << QStringList{"valve.comx", "vana.comx"};
    QTest::newRow("any case") << "pump" << QStringList{"PumpB.comx", "pumpA.comx"};
    QTest::newRow("empty") << "" << all;
    QTest::newRow("no match") << "xyz" << QStringList{};
}

void tst_SymbolForge::filter()
{
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    for (const char *n : {"pumpA", "PumpB", "vana", "valve"})
        QVERIFY(writeFile(m_dir->path() + QLatin1Char('/') + QLatin1String(n) + QStringLiteral(".comx"), "<x/>"));
    // A file without the .comx suffix is never listed, even when its name matches the filter.
    QVERIFY(writeFile(m_dir->path() + QStringLiteral("/pump.txt"), "not listed"));
    MainWindow w({QStringLiteral("symbolforge"), QStringLiteral("-dir"), m_dir->path()});
    QTRY_COMPARE_WITH_TIMEOUT(listed(w).size(), 4, testsupport::HangMs);
    child<QLineEdit>(&w, "lineEdit_filter")->setText(QStringLiteral("-")); // a change even for ""
    child<QLineEdit>(&w, "lineEdit_filter")->setText(text);
    // listed sorts its names, so the expected list is sorted too.
    std::sort(shown.begin(), shown.end());
    QCOMPARE(listed(w), shown);
}

void tst_SymbolForge::folderField()
{
    QVERIFY(writeFile(m_dir->path() + QStringLiteral("/a.comx"), "<x/>"));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("other/more")));
    QVERIFY(writeFile(m_dir->path() + QStringLiteral("/other/b.comx"), "<x/>"));
    QVERIFY(writeFile(m_dir->path() + QStringLiteral("/other/more/c.comx"), "<x/>"));
    MainWindow w({QStringLiteral("symbolforge"), QStringLiteral("-dir"), m_dir->path()});
    QTRY_COMPARE_WITH_TIMEOUT(listed(w), QStringList { "a.comx" }, testsupport::HangMs);
    // a.comx is rewritten as a real component only after it is listed, so selecting it loads name
    // A.
    QVERIFY(writeComponent(m_dir->path() + QStringLiteral("/a.comx"), QStringLiteral("A"), QStringLiteral("1_A"), {m_png2}));
    select(w, QStringLiteral("a.comx"));
    QCOMPARE(child<QLineEdit>(&w, "lineEdit_compName")->text(), QStringLiteral("A"));
    auto *field = child<QLineEdit>(&w, "lineEdit_compDir");
    // A path that is not a folder leaves the list as it was; the short wait gives a wrong change
    // time to show.
    field->setText(m_dir->path() + QStringLiteral("/oth"));
    QTest::qWait(50);
    QCOMPARE(listed(w), QStringList{"a.comx"});
    field->setText(m_dir->path() + QStringLiteral("/other"));
    // A typed folder is stored as typed, without the trailing slash a -dir folder gets.
    QCOMPARE(Core::componentDir, m_dir->path() + QStringLiteral("/other"));
    QTRY_COMPARE_WITH_TIMEOUT(listed(w), QStringList { "b.comx" }, testsupport::HangMs);
    // the file chosen in the old folder is let go: nothing to delete, nothing shown
    {
        ModalQueue q({pressBox(QMessageBox::Ok)});
        click(&w, "pushButton_delete");
        QCOMPARE(q.titles, QStringList());
    }
    QVERIFY(QFileInfo::exists(m_dir->path() + QStringLiteral("/a.comx")));
    QCOMPARE(child<QLineEdit>(&w, "lineEdit_compName")->text(), QString());
    QCOMPARE(previewItems(&w, "graphicsView_comp"), 0);

    const QString more = m_dir->path() + QStringLiteral("/other/more");
    {
        // The tool button offers the current folder and, on a choice, sets both the field and
        // Core::componentDir.
        FileAnswers folders({more});
        click(&w, "toolButton_path");
        QCOMPARE(folders.captions, QStringList{"Open Directory"});
        QCOMPARE(folders.offered, QStringList{m_dir->path() + QStringLiteral("/other")});
    }
    QCOMPARE(field->text(), more);
    QCOMPARE(Core::componentDir, more);
    QTRY_COMPARE_WITH_TIMEOUT(listed(w), QStringList { "c.comx" }, testsupport::HangMs);
    {
        // An empty answer cancels and the field keeps its folder.
        FileAnswers folders({QString()});
        click(&w, "toolButton_path");
    }
    QCOMPARE(field->text(), more);
}

void tst_SymbolForge::deleteComponent()
{
    const QString file = m_dir->path() + QStringLiteral("/sil.comx");
    QVERIFY(writeComponent(file, QStringLiteral("Sil"), QStringLiteral("5_Sil"), {m_png48}));
    MainWindow w({QStringLiteral("symbolforge"), QStringLiteral("-dir"), m_dir->path()});
    {
        ModalQueue q({pressBox(QMessageBox::Ok)});
        click(&w, "pushButton_delete"); // nothing selected: no question
        QCOMPARE(q.titles, QStringList());
    }
    QTRY_COMPARE_WITH_TIMEOUT(listed(w), QStringList { "sil.comx" }, testsupport::HangMs);
    select(w, QStringLiteral("sil.comx"));
    // Cancel and Escape both keep the file and ask the same question.
    for (const Answer &keep : {pressBox(QMessageBox::Cancel), escapeBox()}) {
        ModalQueue q({keep});
        click(&w, "pushButton_delete");
        QCOMPARE(q.titles, QStringList{"Remove Component"});
        QCOMPARE(q.texts, QStringList{"The component will be deleted permanently. Would you like you continue?"});
        QVERIFY(QFileInfo::exists(file));
    }
    ModalQueue q({pressBox(QMessageBox::Ok)});
    // Ok deletes the file, the list empties and the name field is cleared.
    click(&w, "pushButton_delete");
    QVERIFY(!QFileInfo::exists(file));
    QTRY_COMPARE_WITH_TIMEOUT(listed(w), QStringList(), testsupport::HangMs);
    QCOMPARE(child<QLineEdit>(&w, "lineEdit_compName")->text(), QString());
}

void tst_SymbolForge::editTwiceAndPreviewRemoved()
{
    const QString file = m_dir->path() + QStringLiteral("/vana.comx");
    QVERIFY(writeComponent(file, QStringLiteral("Vana"), QStringLiteral("42_Vana"), {m_gif, m_png48}, QSize(40, 30)));
    MainWindow w({QStringLiteral("symbolforge"), QStringLiteral("-dir"), m_dir->path()});
    QTRY_COMPARE_WITH_TIMEOUT(listed(w), QStringList { "vana.comx" }, testsupport::HangMs);
    select(w, QStringLiteral("vana.comx"));
    QCOMPARE(child<QLineEdit>(&w, "lineEdit_compName")->text(), QStringLiteral("Vana"));

    // rename, preview the first image, remove it, add one; then again
    auto edit = [this](const QString &name) {
        return [=](QWidget *wd) {
            auto *d = qobject_cast<DefineObject *>(wd);
            QVERIFY(d);
            child<QLineEdit>(d, "lineEdit_name")->setText(name);
            auto *list = child<QListWidget>(d, "listWidget_images");
            list->setCurrentRow(0);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
            QVERIFY(previewLabel(d, "graphicsView"));
            click(d, "pushButton_delete");
            d->addImageFiles({m_jpg});
            child<QDialogButtonBox>(d, "buttonBox")->button(QDialogButtonBox::Ok)->click();
        };
    };
    // Each round deletes row 0 and adds a JPG: [gif, png] becomes [png, jpg], then [jpg, jpg],
    // which gives "0jpg", "1jpg" below.
    for (const QString &name : {QStringLiteral("Vana 2"), QStringLiteral("Vana 3")}) {
        ModalQueue q({edit(name)});
        click(&w, "pushButton_edit");
        QCOMPARE(q.titles, QStringList{"Component Definition"});
    }
    QVERIFY(testsupport::xmllintAccepts(file));
    const auto data = load(file);
    QCOMPARE(data->name(), QStringLiteral("Vana 3"));
    // Editing keeps the uid and the default size.
    QCOMPARE(data->uid(), QStringLiteral("42_Vana"));
    QCOMPARE(data->defaultSize(), QSize(40, 30));
    QStringList suffixes;
    for (const ImageData *img : data->images())
        suffixes << QString::number(img->index) + img->suffix;
    QCOMPARE(suffixes, QStringList({"0jpg", "1jpg"}));
    // the window shows the old name until chosen again
    QCOMPARE(child<QLineEdit>(&w, "lineEdit_compName")->text(), QStringLiteral("Vana"));

    // a cancelled edit writes nothing
    const QByteArray before = readFile(file);
    {
        ModalQueue q({rejectDialog()});
        click(&w, "pushButton_edit");
    }
    QCOMPARE(readFile(file), before);
}

void tst_SymbolForge::selectedPreview()
{
    const QString anim = m_dir->path() + QStringLiteral("/anim.comx");
    QVERIFY(writeComponent(anim, QStringLiteral("Anim"), QStringLiteral("1_Anim"), {m_gif, m_png48}));
    QVERIFY(writeComponent(m_dir->path() + QStringLiteral("/empty.comx"), QStringLiteral("Bos"),
                           QStringLiteral("2_Bos"), {}));
    // A file that is not a component is still listed, since the list shows every .comx name.
    QVERIFY(writeFile(m_dir->path() + QStringLiteral("/broken.comx"), "\x01\x02 not a component"));
    MainWindow w({QStringLiteral("symbolforge"), QStringLiteral("-dir"), m_dir->path()});
    QTRY_COMPARE_WITH_TIMEOUT(listed(w).size(), 3, testsupport::HangMs);
    auto *name = child<QLineEdit>(&w, "lineEdit_compName");
    auto *cat = child<QLineEdit>(&w, "lineEdit_compCat");
    auto *uid = child<QLabel>(&w, "label_compUID");

    select(w, QStringLiteral("anim.comx"));
    QVERIFY(child<QWidget>(&w, "widget_compProp")->isEnabled());
    QCOMPARE(name->text(), QStringLiteral("Anim"));
    QCOMPARE(cat->text(), QStringLiteral("Pompalar"));
    QCOMPARE(uid->text(), QStringLiteral("1_Anim"));
    QCOMPARE(previewItems(&w, "graphicsView_comp"), 1);
    auto *label = previewLabel(&w, "graphicsView_comp");
    // The GIF is shown as a movie with both its frames.
    QVERIFY(label && label->movie());
    QCOMPARE(label->movie()->frameCount(), 2); // it plays
    QCOMPARE(label->size(), QSize(6, 4));

    // Selecting a file that cannot be read clears every field and the preview.
    select(w, QStringLiteral("broken.comx"));
    QCOMPARE(name->text(), QString());
    QCOMPARE(cat->text(), QString());
    QCOMPARE(uid->text(), QString());
    QCOMPARE(previewItems(&w, "graphicsView_comp"), 0);

    // A component without images fills the fields but shows no preview.
    select(w, QStringLiteral("empty.comx"));
    QCOMPARE(name->text(), QStringLiteral("Bos"));
    QCOMPARE(previewItems(&w, "graphicsView_comp"), 0);
}

void tst_SymbolForge::programTitle_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    // An empty language writes no setting, so the program starts with its default.
    QTest::newRow("English") << "" << "Component Manager Ver 0.1";
    QTest::newRow("Turkish") << "tr" << "Bileşen Yöneticisi Sürüm 0.1";
}

// The built program's window title, as the X server has it.
void tst_SymbolForge::programTitle()
{
    // xwininfo reads window names from the X server, so the test runs only on the xcb platform.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("window titles are read under Xvfb (tst_symbolforge_screenshots)");
    if (QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty())
        QSKIP("xwininfo (x11-utils) is missing");
    QFETCH(QString, language);
    QFETCH(QString, title);
    {
        // The settings file lies under the private XDG_CONFIG_HOME from initTestCase; it is
        // cleared each row so the English row does not inherit the previous language.
        QSettings locale(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("HALVOREN"),
                         QStringLiteral("LocaleSettings"));
        locale.clear();
        if (!language.isEmpty())
            locale.setValue(QStringLiteral("Other/Language"), language);
    }
    QProcess program;
    program.start(QStringLiteral(SCADA_BIN_DIR "/symbolforge"), {QStringLiteral("-dir"), m_dir->path()});
    QVERIFY(program.waitForStarted(testsupport::HangMs));
    auto windows = [] {
        QProcess xwininfo;
        // Under a UTF-8 locale xwininfo prints the non-ASCII title as UTF-8, which the fromUtf8
        // below reads back.
        xwininfo.setProcessEnvironment(testsupport::utf8Environment());
        xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
        xwininfo.waitForFinished(testsupport::HangMs);
        return QString::fromUtf8(xwininfo.readAllStandardOutput());
    };
    // xwininfo prints each window's name in double quotes, so the quoted title must appear once
    // the program's window is mapped.
    QTRY_VERIFY_WITH_TIMEOUT(
        windows().contains(QLatin1Char('"') + title + QLatin1Char('"')), testsupport::HangMs);
    program.terminate();
    QVERIFY(program.waitForFinished(testsupport::HangMs));
}

void tst_SymbolForge::screenshots()
{
    // The picture is taken only on xcb, where the window is really drawn.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("pictures are taken under Xvfb (tst_symbolforge_screenshots)");
    QVERIFY(writeComponent(m_dir->path() + QStringLiteral("/pompa.comx"), QStringLiteral("Pompa"),
                           QStringLiteral("1_Pompa"), {m_png48}));
    QVERIFY(writeComponent(m_dir->path() + QStringLiteral("/vana.comx"), QStringLiteral("Vana"),
                           QStringLiteral("2_Vana"), {m_gif}));
    QVERIFY(writeComponent(m_dir->path() + QStringLiteral("/motor.comx"), QStringLiteral("Motor"),
                           QStringLiteral("3_Motor"), {m_jpg}));
    MainWindow w({QStringLiteral("symbolforge"), QStringLiteral("-dir"), m_dir->path()});
    w.show();
    // The window must be exposed and all three files listed before a selection and a grab show the
    // finished view.
    QVERIFY(QTest::qWaitForWindowExposed(&w, testsupport::HangMs));
    QTRY_COMPARE_WITH_TIMEOUT(listed(w).size(), 3, testsupport::HangMs);
    select(w, QStringLiteral("pompa.comx"));
    QVERIFY(QDir().mkpath(QStringLiteral(SCREENSHOT_DIR)));
    QTest::qWait(200); // let the last paint reach the screen
    QVERIFY(w.grab().save(QStringLiteral(SCREENSHOT_DIR "/symbolforge_main.png")));
}

QTEST_MAIN(tst_SymbolForge)
#include "tst_symbolforge.moc"
