/*
 * Tests the page editor's property panels, toolbar panes and tag tools inside the IDE host, on a
 * small project folder built in a temporary directory. initTestCase writes the project file, a tag
 * file, two pages and a loose page outside the project, then loads the two plug-ins, opens the
 * project and registers one component with three images. Before each test except ranges, init
 * opens p.sca in edit mode and cleanup closes it again. Each test places items on the page's scene
 * and selects them through select(), which mimics a click. It then reads or drives controls found
 * by object name through control<T>() and checks the item records, the modified signal and the
 * document state.
 */
#include "dbquerytextitem.h"
#include "imagechooser.h"
#include "mrichtextedit.h"
#include "pagesmith.h"
#include "pagesmithwidget.h"
#include "pageselectcombobox.h"
#include "realtimechartitem.h"
#include "scadafile.h"
#include "scadamainwidget.h"
#include "scadaitemgroup.h"
#include "scadaobject.h"
#include "scadascene.h"
#include "scadatoolbar.h"
#include "scheduleitem.h"
#include "scrolltext.h"
#include "stylechooser.h"
#include "tableitem.h"
#include "tagselectbox.h"
#include "textitem.h"
#include "userrightswidget.h"

#include "componentloader.h"
#include "core/editormanager.h"
#include "core/id.h"
#include "core/mainwindow.h"
#include "core/modemanager.h"
#include "extensionsystem/pluginmanager.h"
#include "projectexplorer/sessionmanager.h"
#include "imagedata.h"
#include "modalanswerer.h"
#include "projectdata.h"
#include "scadacomponentdata.h"
#include "tagchannelitemmodel.h"
#include "testsupport.h"
#include "tgchfileprocessor.h"
#include "uniqueidmanager.h"
#include "zentriplexmanager.h"
#include "zentriplexproject.h"

#include <QBuffer>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QGraphicsSceneMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

#include <memory>

using namespace pagesmith;
using testsupport::ModalAnswerer;

namespace {
// Tag ids written to the tag file. The names are chosen so that replacing "A_" with "B_" turns
// A_T1 into the existing B_T1 (id 3), while A_T2 and A_AREA_A have no B_ counterpart and Level
// contains no "A_" at all.
enum TagId { A_T1 = 1, A_T2 = 2, B_T1 = 3, A_AREA_A = 4, Level = 5 };

// Builds a minimal page file with the given id, name and type, an order of -1 and a stored
// geometry of 200x100. The 200x100 is the scene size dialog pages and custom-size pages show,
// while tab pages show the project's 1280x1024.
QByteArray pageText(int id, const QByteArray &name, int type)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ScadaFile>\n    <ScaFileVersion>0.9.59</ScaFileVersion>\n"
           "    <PageProperties>\n        <pageName>" + name + "</pageName>\n        <pageID>" + QByteArray::number(id)
        + "</pageID>\n        <pageOrder>-1</pageOrder>\n        <pageType>" + QByteArray::number(type)
        + "</pageType>\n        <pageBgImage></pageBgImage>\n        <customPageSize>0</customPageSize>\n"
          "        <pageGeometry W=\"200\" H=\"100\"/>\n    </PageProperties>\n</ScadaFile>\n";
}

// The project's channel/tag file, through the real writer.
bool writeTags(const QString &path)
{
    // The tree stores raw pointers to ch and to the defs elements, so both are locals that stay
    // alive until writeToFile returns.
    FileDataTree tree;
    pKanalDef_t ch;
    ch.Id = 1;
    ch.Name = QStringLiteral("Line1");
    tree.channels.append(&ch);
    // Five tags, all on channel 1, with the names the replace and clear tests look up.
    const QList<QPair<int, QString>> names = {
        {A_T1, "A_T1"}, {A_T2, "A_T2"}, {B_T1, "B_T1"}, {A_AREA_A, "A_AREA_A"}, {Level, "Level"}};
    QList<pEtiketDef_t> defs;
    for (const auto &n : names) {
        pEtiketDef_t t;
        t.Id = n.first;
        t.Name = n.second;
        t.KanalName = ch.Name;
        t.Kanal_Id = 1;
        defs.append(t);
    }
    // Pointers are taken only after defs is complete, so no later append can move the elements
    // they point at.
    for (pEtiketDef_t &t : defs)
        tree.tags.append(&t);
    // Creates the tags folder first, because the file path lies inside a folder that does not
    // exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return TgchFileProcessor::writeToFile(&tree, path);
}

// Encodes an 8x4 image of one colour as PNG bytes in memory; the three colours give the valve
// component three distinct images.
QByteArray png(Qt::GlobalColor colour)
{
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Every field of an object's record, to show a fill wrote nothing.
QString recordText(const ScadaObjectLoadData_t *r)
{
    QStringList out;
    // tagFields takes a non-const record, hence the const_cast; the fields are only read here.
    // Each tag id is listed first, then the event, label, constant, macro, link, limit and
    // geometry fields, so two equal strings mean the fill wrote nothing.
    for (int *id : ScadaMainWidget::tagFields(const_cast<ScadaObjectLoadData_t *>(r)))
        out << QString::number(*id);
    out << QString::number(r->eventType) << QString::number(r->eventAction) << QString::number(r->lofx)
        << QString::number(r->lofy) << r->labelText << r->labelStyleSheet << QString::number(r->userConst1)
        << QString::number(r->userConst2) << r->macro << r->tooltip << QString::number(r->weblinkActive) << r->weblink
        << QString::number(r->limitsActive) << QString::number(r->lowLimit) << QString::number(r->highLimit)
        << QString::number(r->type) << r->rootData->name << QString::number(r->rootData->x)
        << QString::number(r->rootData->y) << QString::number(r->rootData->w) << QString::number(r->rootData->h)
        << QString::number(r->rootData->rotation);
    // Joining with '|' keeps neighbouring fields apart, so a change that moves text between two
    // fields still shows as a difference.
    return out.join('|');
}

// The note's font and colour record as one string. The two-argument arg fills %6 and %7 in one
// call.
QString noteText(const TextItemLoadData_t *r)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
        .arg(r->family)
        .arg(r->txtPixelSize)
        .arg(r->isBold)
        .arg(r->isItalic)
        .arg(r->isUnderlined)
        .arg(r->txtColor, r->bgColor)
        .arg(r->drawPaper);
}

// Returns the text of the first visible top-level OutputWindow, or an empty string when none is
// visible. replaceTags and clearBrokenTags write their reports there.
QString outputText()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->inherits("OutputWindow") && w->isVisible())
            return w->findChild<QTextEdit *>()->toPlainText();
    }
    return QString();
}
} // namespace

// One host window and one project serve every test. m_editor and m_main are set by init and
// cleared by cleanup for each test.
class tst_EditorProps : public QObject
{
    Q_OBJECT
private:
    // Looks a control up by object name under the page's main widget. A missing name is logged
    // before the null pointer reaches the caller.
    template<typename T>
    T *control(const char *name) const
    {
        T *c = m_main->findChild<T *>(QLatin1String(name));
        if (!c)
            qWarning("no control %s", name);
        return c;
    }
    // z is given so that the tag tools, which report items from the highest z down, log them in a
    // known order.
    ScadaObject *addObject(const QString &uid, qreal z = 0);
    // A positive pixelSize sets a pixel size; otherwise the font gets a 12-point size, which the
    // size spin must then show as 0.
    TextItem *addNote(const QString &family, int weight, int pixelSize);
    void select(const QList<QGraphicsItem *> &items);

    // Serves as the user settings path, so the host reads no settings from the real home folder.
    QTemporaryDir m_home;
    // Holds the plant project folder plus pages placed beside it, outside the project.
    QTemporaryDir m_dir;
    QString m_folder;
    Core::MainWindow *m_window = nullptr;
    ProjectDeck::ZentriplexProject *m_project = nullptr;
    Core::IEditor *m_editor = nullptr;
    // Main widget of the page opened by init. It is null during ranges, whose init returns early.
    ScadaMainWidget *m_main = nullptr;
    ScadaFile *m_doc = nullptr;
    // A stand-alone main widget with no page, made on first use by ranges and kept for its later
    // rows.
    std::unique_ptr<ScadaMainWidget> m_plain;

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void fillsWithoutWriting();
    void itemKindsAndSelections();
    void panelsFollowSelection_data();
    void panelsFollowSelection();
    void tagModelSwap();
    void writesObjectFields_data();
    void writesObjectFields();
    void tagBoxesAndEditMode();
    void pageTypeAndOrder();
    void pageSizeCaptionRights();
    void pageTypeOutsideProject();
    void ranges_data();
    void ranges();
    void everyChangeMarksModified_data();
    void everyChangeMarksModified();
    void fontPaneFollowsSelection_data();
    void fontPaneFollowsSelection();
    void formattingTools();
    void colourDialogs();
    void deletedNoteIsLeftAlone();
    void replaceTags();
    void clearBrokenTags();
};

void tst_EditorProps::initTestCase()
{
    // Redirected before the window is created, so everything it reads comes from the temporary
    // home.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path());
    m_folder = m_dir.filePath(QStringLiteral("plant"));
    QVERIFY(QDir().mkpath(m_folder));
    // Width and Height set the 1280x1024 size that tab pages take from the project.
    QVERIFY(testsupport::writeFile(m_folder + "/project.ini",
                                   "[General]\nName=plant\nChTagFile=tags/tags.xml\nDbType=0\nWidth=1280\nHeight=1024\n"));
    QVERIFY(writeTags(m_folder + "/tags/tags.xml"));
    // p.sca has id 5 and gives the page order "005"; q.sca has id 7, which is the go-to page value
    // used in later tests.
    QVERIFY(testsupport::writeFile(m_folder + "/p.sca", pageText(5, "p.sca", 0)));
    QVERIFY(testsupport::writeFile(m_folder + "/q.sca", pageText(7, "Second", 0)));
    // Written beside the plant folder, not inside it, so this page opens without a project.
    QVERIFY(testsupport::writeFile(m_dir.filePath("loose.sca"), pageText(-1, "loose.sca", 0)));

    m_window = new Core::MainWindow;
    m_window->addHostObject(new ProjectDeck::ZentriplexManager);
    m_window->loadPlugins({QStringLiteral(WORKBENCH_PLUGIN), QStringLiteral(PAGESMITH_PLUGIN)});
    QVERIFY2(m_window->pluginManager()->errors().isEmpty(),
             qPrintable(m_window->pluginManager()->errors().join('\n')));
    QString why;
    QVERIFY2(m_window->openProject(m_folder, &why), qPrintable(why));
    m_project = qobject_cast<ProjectDeck::ZentriplexProject *>(ProjectExplorer::SessionManager::startupProject());
    QVERIFY(m_project);
    QVERIFY(m_project->tchModel());
    // Proves the tag file was read through the project's model: B_T1 resolves to id 3.
    QCOMPARE(m_project->tchModel()->getTagIDWithName("B_T1"), int(B_T1));

    // A component with three images.
    auto *valve = new ScadaComponentData;
    // "u-valve" is the uid addObject passes; "u-gone" is never registered.
    valve->setUid(QStringLiteral("u-valve"));
    valve->setName(QStringLiteral("Valve"));
    // The default size 40x20 is what widthSpin shows for a fresh valve.
    valve->setDefaultSize(QSize(40, 20));
    QList<ImageData *> images;
    for (Qt::GlobalColor c : {Qt::red, Qt::green, Qt::blue})
        images << new ImageData(png(c));
    valve->setImages(images);
    // Three images, so only the first three image previews hold a picture.
    QVERIFY(m_project->componentLoader()->addComponent(valve));
}

void tst_EditorProps::init()
{
    // The ranges are read off a widget of their own, without a page.
    if (QByteArray(QTest::currentTestFunction()) == "ranges")
        return;
    // Tag boxes write only in edit mode, so every test starts in it; tagBoxesAndEditMode switches
    // away and back.
    Core::ModeManager::activateMode(Core::Id(Core::Constants::MODE_EDIT));
    // The page is opened afresh for each test and closed by cleanup.
    m_editor = Core::EditorManager::openEditor(m_folder + "/p.sca");
    QVERIFY(m_editor);
    m_main = qobject_cast<PageSmith *>(m_editor)->pageWidget()->mainWidget();
    m_doc = qobject_cast<ScadaFile *>(m_editor->document());
    QVERIFY(m_doc->project());
    // The page must share the project's tag model; tagModelSwap puts this model back at its end.
    QCOMPARE(m_main->getTgchModel(), m_project->tchModel());
}

void tst_EditorProps::cleanup()
{
    // Null when init returned early, which is the case for ranges.
    if (m_editor)
        Core::EditorManager::closeEditor(m_editor, false);
    m_editor = nullptr;
    m_main = nullptr;
    // The next test starts from the page as the file has it.
    if (m_project)
        m_project->dataOfFilename(m_folder + "/p.sca")->sceneData.pageType = ScadaTab;
}

void tst_EditorProps::cleanupTestCase()
{
    // The stand-alone widget is destroyed before the window that owns the plug-ins.
    m_plain.reset();
    delete m_window;
}

ScadaObject *tst_EditorProps::addObject(const QString &uid, qreal z)
{
    // The object is built for the scene with the component uid, then added to the scene.
    auto *object = new ScadaObject(m_main->scene(), uid);
    m_main->scene()->addItem(object);
    object->setZValue(z);
    return object;
}

TextItem *tst_EditorProps::addNote(const QString &family, int weight, int pixelSize)
{
    auto *note = new TextItem(m_main->scene());
    m_main->scene()->addItem(note);
    QFont f(family);
    f.setWeight(weight);
    if (pixelSize > 0)
        f.setPixelSize(pixelSize);
    else
        f.setPointSize(12);
    // itemChanged is called after the font is set, as the font tests expect the note to carry its
    // font before any selection.
    note->setNoteFont(f);
    note->itemChanged();
    return note;
}

// As a click does: the selection, then the scene's release hands it to the panels.
void tst_EditorProps::select(const QList<QGraphicsItem *> &items)
{
    // An empty list therefore just clears the selection and leaves the panels empty.
    m_main->scene()->clearSelection();
    for (QGraphicsItem *item : items)
        item->setSelected(true);
    QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
    release.setButton(Qt::LeftButton);
    // The release lands at a point beyond every item these tests place, so only the selection
    // handling runs.
    release.setScenePos(QPointF(4000, 3000));
    QCoreApplication::sendEvent(m_main->scene(), &release);
}

// Showing an object fills every row from its record and writes nothing back.
void tst_EditorProps::fillsWithoutWriting()
{
    ScadaObject *object = addObject("u-valve");
    ScadaObjectLoadData_t *r = object->bLoadData();
    r->rootData->name = QStringLiteral("FV-101");
    object->setPos(120, 80);
    r->tagID_image = A_T1;
    // Id 999 is in no tag file, so the label box has no matching row.
    r->tagID_label = 999; // not in the project
    r->tagID_eventTarget = B_T1;
    r->lofx = -12;
    r->lofy = 7;
    r->labelText = QStringLiteral("%.1f bar");
    r->labelStyleSheet = QStringLiteral("color:green;");
    r->userConst1 = 7;
    r->userConst2 = 55;
    r->eventType = 2;
    r->eventAction = 6;
    r->macro = QStringLiteral("o1 = i1 + 1;");
    r->weblinkActive = true;
    r->weblink = QStringLiteral("http://plant/valve");
    r->limitsActive = true;
    r->highLimit = 80;
    r->lowLimit = 5;
    // HTML tooltip; the rich edit must show only its plain text, "Feed valve".
    r->tooltip = QStringLiteral("<p>Feed <b>valve</b></p>");
    const QString before = recordText(r);
    // Filling the panel must not emit modified, so the count has to stay at zero.
    QSignalSpy modified(m_main, &ScadaMainWidget::modified);

    select({object});
    QCOMPARE(modified.count(), 0);
    QCOMPARE(recordText(r), before);
    QVERIFY(control<QWidget>("ObjectPropTable")->isEnabled());
    QCOMPARE(control<QLineEdit>("objectNameEdit")->text(), QStringLiteral("FV-101"));
    QCOMPARE(control<QLineEdit>("objectTypeEdit")->text(), QStringLiteral("Valve"));
    QCOMPARE(control<QSpinBox>("xSpin")->value(), 120);
    QCOMPARE(control<QSpinBox>("ySpin")->value(), 80);
    // 40 is the component's default width, since the object was never resized.
    QCOMPARE(control<QSpinBox>("widthSpin")->value(), 40);
    QCOMPARE(control<QSpinBox>("labelOffsetXSpin")->value(), -12);
    QCOMPARE(control<QSpinBox>("labelOffsetYSpin")->value(), 7);
    QCOMPARE(control<QLineEdit>("labelTextEdit")->text(), QStringLiteral("%.1f bar"));
    // The text width spin shows userConst2, here 55.
    QCOMPARE(control<QSpinBox>("textWidthSpin")->value(), 55);
    QCOMPARE(control<QComboBox>("eventTypeCombo")->currentIndex(), 2);
    QCOMPARE(control<QComboBox>("eventActionCombo")->currentIndex(), 6);
    // userConst1 holds 7, the id of q.sca, so the combo selects that page.
    QCOMPARE(control<PageSelectComboBox>("goPageCombo")->value(), 7);
    QCOMPARE(control<QTextEdit>("macroEdit")->toPlainText(), QStringLiteral("o1 = i1 + 1;"));
    QCOMPARE(control<MRichTextEdit>("tooltipEdit")->toPlainText(), QStringLiteral("Feed valve"));
    // tagBox0 shows the image tag and tagBox17 the event target tag.
    QCOMPARE(control<TagSelectBox>("tagBox0")->text(), QStringLiteral("A_T1"));
    QCOMPARE(control<TagSelectBox>("tagBox17")->text(), QStringLiteral("B_T1"));
    // An unknown id shows the model's "-1" row, if it has one, else nothing.
    const int placeholder = m_project->tchModel()->getTagIndexWithID(-1);
    // tagBox1 is the label tag, set above to the unknown id 999.
    QCOMPARE(control<TagSelectBox>("tagBox1")->currentIndex(), placeholder);
    // Ten previews: 0 to 2 show the component's images and 3 to 9 stay empty.
    for (int i = 0; i < 10; ++i)
        QCOMPARE(control<QLabel>(qPrintable(QStringLiteral("imageLabel%1").arg(i)))->pixmap(Qt::ReturnByValue).isNull(), i >= 3);

    // A go-to page no page has leaves the combo without a choice.
    r->userConst1 = 4242;
    // Clearing and reselecting forces a fresh fill from the changed record.
    select({});
    select({object});
    QVERIFY(control<PageSelectComboBox>("goPageCombo")->value() != 4242);
    // The combo finds no page with id 4242, yet the record keeps its value.
    QCOMPARE(r->userConst1, 4242);
    QCOMPARE(modified.count(), 0);

    // Without its component the type reads "NULL".
    ScadaObject *orphan = addObject("u-gone");
    select({orphan});
    QCOMPARE(control<QLineEdit>("objectTypeEdit")->text(), QStringLiteral("NULL"));
    QCOMPARE(modified.count(), 0);
}

// Notes, other kinds and several items switch the controls; the image
// previews stay until the next object.
void tst_EditorProps::itemKindsAndSelections()
{
    // The valve is selected first, so its image previews are filled before the note takes over.
    ScadaObject *object = addObject("u-valve");
    select({object});
    auto *note = new TextItem(m_main->scene());
    m_main->scene()->addItem(note);
    note->setNoteText(QStringLiteral("Boiler 2"));
    note->setPos(30, 40);
    QSignalSpy modified(m_main, &ScadaMainWidget::modified);
    // Switching to a note must also leave modified untouched.
    select({note});
    QCOMPARE(modified.count(), 0);
    // For a note, the name field shows its text.
    QCOMPARE(control<QLineEdit>("objectNameEdit")->text(), QStringLiteral("Boiler 2"));
    QVERIFY(!control<QSpinBox>("widthSpin")->isEnabled());
    QVERIFY(!control<QSpinBox>("heightSpin")->isEnabled());
    QVERIFY(control<QSpinBox>("xSpin")->isEnabled());
    QVERIFY(!control<QWidget>("tagBox0")->isEnabled());
    // The previews are disabled for a note but still show the valve's three images.
    for (int i = 0; i < 10; ++i) {
        auto *label = control<QLabel>(qPrintable(QStringLiteral("imageLabel%1").arg(i)));
        QVERIFY(!label->isEnabled());
        QCOMPARE(label->pixmap(Qt::ReturnByValue).isNull(), i >= 3);
    }
    // The position spins move the note itself and its stored X.
    control<QSpinBox>("xSpin")->setValue(250);
    control<QSpinBox>("ySpin")->setValue(90);
    QCOMPARE(note->pos(), QPointF(250, 90));
    QCOMPARE(note->scadaItemX(), 250);

    auto *schedule = new ScheduleItem(m_main->scene());
    m_main->scene()->addItem(schedule);
    select({schedule});
    // A schedule can be resized but has no label.
    QVERIFY(control<QSpinBox>("widthSpin")->isEnabled());
    QVERIFY(!control<QWidget>("labelTextEdit")->isEnabled());

    // With two items selected, every per-item control is disabled.
    select({object, note});
    for (const char *name : {"objectNameEdit", "xSpin", "ySpin", "widthSpin", "heightSpin", "rotationSpin",
                             "labelTextEdit", "goPageCombo", "tagBox5", "macroEdit", "valueLimiter"})
        QVERIFY2(!control<QWidget>(name)->isEnabled(), name);
}

namespace {
// Each value selects one branch of the switch in panelsFollowSelection.
enum SelectionAction {
    ClickEmptyPage,
    SelectTwo,
    SelectTable,
    SelectGroup,
    SelectAllItems,
    DeleteShown,
    DeleteNote,
    UndoMove,
    RedoMove,
    ArrowOnOne,
    ArrowOnTwo,
};
} // namespace

// What the panels show after each way of changing the selection or the
// selected items, and which item a value typed into the panel reaches.
void tst_EditorProps::panelsFollowSelection_data()
{
    QTest::addColumn<int>("action");
    // "x" is checked only when an item is shown.
    QTest::addColumn<QString>("shown"); // the item the panel edits: "a", "b" or none
    QTest::addColumn<int>("x");         // X the panel shows
    QTest::addColumn<bool>("fontPane");
    QTest::newRow("click on empty page") << int(ClickEmptyPage) << "" << 0 << false;
    QTest::newRow("two objects") << int(SelectTwo) << "" << 0 << false;
    QTest::newRow("a table") << int(SelectTable) << "" << 0 << false;
    QTest::newRow("a group") << int(SelectGroup) << "" << 0 << false;
    QTest::newRow("select all") << int(SelectAllItems) << "" << 0 << true;
    QTest::newRow("delete the shown object") << int(DeleteShown) << "" << 0 << false;
    QTest::newRow("delete a selected note") << int(DeleteNote) << "" << 0 << false;
    // Object a starts at 350 and is moved to 550, so undo shows 350 and redo shows 550.
    QTest::newRow("undo a move") << int(UndoMove) << "a" << 350 << false;
    QTest::newRow("redo a move") << int(RedoMove) << "a" << 550 << false;
    // One right-arrow step moves a from 350 to 360.
    QTest::newRow("arrow on one") << int(ArrowOnOne) << "a" << 360 << false;
    QTest::newRow("arrow on two") << int(ArrowOnTwo) << "" << 0 << false;
}

void tst_EditorProps::panelsFollowSelection()
{
    // Layout: a at 350,100, b at 500,100, a table, and a note at 100,400. Only "select all"
    // reaches the note, so only that row enables the font pane.
    QFETCH(int, action);
    QFETCH(QString, shown);
    QFETCH(int, x);
    QFETCH(bool, fontPane);
    ScadaScene *scene = m_main->scene();
    auto *bar = m_main->findChild<ScadaToolBar *>("editorToolBar");
    // Checked before anything is added or selected.
    QVERIFY(!bar->pane(FontPane)->isEnabled()); // nothing selected on a fresh page
    ScadaObject *a = addObject("u-valve");
    ScadaObject *b = addObject("u-valve");
    a->setPos(350, 100);
    b->setPos(500, 100);
    auto *table = new TableItem(scene);
    scene->addItem(table);
    table->setPos(700, 300);
    TextItem *note = addNote("Alpha Sans", 50, 14);
    note->setPos(100, 400);
    QUndoStack *stack = m_main->widgetData()->undoStack;
    QVERIFY(stack);
    // Sends a key press to the scene, as typing on the page would.
    auto key = [scene](int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(scene, &press);
    };

    // Every action starts from a being shown in the panel.
    select({a});
    QCOMPARE(m_main->shownItem(), static_cast<RootItem *>(a));
    switch (action) {
    case ClickEmptyPage: {
        // A press and release at 1200,900 lie inside the page but away from all items, which
        // empties the selection.
        QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
        press.setButton(Qt::LeftButton);
        press.setButtons(Qt::LeftButton);
        press.setScenePos(QPointF(1200, 900));
        QCoreApplication::sendEvent(scene, &press);
        QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
        release.setButton(Qt::LeftButton);
        release.setScenePos(QPointF(1200, 900));
        QCoreApplication::sendEvent(scene, &release);
        QVERIFY(scene->selectedItems().isEmpty());
        break;
    }
    case SelectTwo:
        select({a, b});
        break;
    case SelectTable:
        select({table});
        break;
    case SelectGroup: {
        select({a, b});
        // Groups the two selected objects; the group is then found by its item type and selected
        // alone.
        m_main->on_actionGroupItems_triggered();
        ScadaItemGroup *group = nullptr;
        for (QGraphicsItem *item : scene->items())
            if (item->type() == ScadaItemGroup::Type)
                group = static_cast<ScadaItemGroup *>(item);
        QVERIFY(group);
        select({group});
        break;
    }
    case SelectAllItems:
        m_main->selectAll();
        break;
    case DeleteShown:
        m_main->on_deleteAction_triggered();
        break;
    case DeleteNote:
        select({note});
        QVERIFY(bar->pane(FontPane)->isEnabled());
        // Delete is pressed while the note is the selection.
        key(Qt::Key_Delete);
        break;
    case UndoMove:
    case RedoMove:
        a->setPos(550, 100);
        // Passing a's old position records the move on the undo stack, so undo and redo below have
        // a step to work on.
        m_main->itemMoved({a}, {QPointF(350, 100)});
        // The panel shows the move only once the event loop has run.
        QCoreApplication::processEvents();
        QCOMPARE(control<QSpinBox>("xSpin")->value(), 550);
        stack->undo();
        QCOMPARE(a->pos(), QPointF(350, 100));
        if (action == RedoMove) {
            QCoreApplication::processEvents();
            stack->redo();
        }
        break;
    case ArrowOnOne:
        key(Qt::Key_Right);
        break;
    case ArrowOnTwo:
        select({a, b});
        key(Qt::Key_Right);
        break;
    }
    // Undo steps and selection changes are shown once the event loop runs.
    QCoreApplication::processEvents();

    // Null when the row expects an empty panel.
    ScadaObject *expected = shown == "a" ? a : shown == "b" ? b : nullptr;
    QCOMPARE(m_main->shownItem(), static_cast<RootItem *>(expected));
    QCOMPARE(control<QWidget>("ObjectPropTable")->isEnabled(), expected != nullptr);
    QCOMPARE(bar->pane(FontPane)->isEnabled(), fontPane);
    if (expected)
        QCOMPARE(control<QSpinBox>("xSpin")->value(), x);

    // Typed values reach the shown object alone.
    const QPointF aAt = a->pos();
    const QPointF bAt = b->pos();
    control<QSpinBox>("xSpin")->setValue(77);
    control<MRichTextEdit>("tooltipEdit")->setText(QStringLiteral("typed"));
    for (ScadaObject *object : {a, b}) {
        const bool target = object == expected;
        QCOMPARE(object->pos().x(), target ? 77.0 : (object == a ? aAt : bAt).x());
        QCOMPARE(object->bLoadData()->tooltip.contains("typed"), target);
    }
}

// A new tag model (the tag file changed) reaches every picker and drops the
// selection; nothing is written into the shown object.
void tst_EditorProps::tagModelSwap()
{
    ScadaObject *object = addObject("u-valve");
    object->bLoadData()->tagID_image = A_T1;
    select({object});
    const QString before = recordText(object->bLoadData());
    QSignalSpy modified(m_main, &ScadaMainWidget::modified);
    // Two new models, each holding only A_T1.
    auto first = std::make_unique<TagChannelItemModel>();
    auto second = std::make_unique<TagChannelItemModel>();
    for (TagChannelItemModel *model : {first.get(), second.get()}) {
        pEtiketDef_t tag;
        tag.Id = A_T1;
        tag.Name = QStringLiteral("A_T1");
        model->addTag(tag);
    }
    // The first model is installed and the object selected, then the second replaces it and the
    // first is destroyed, so the pickers must no longer refer to it.
    m_main->updateTgchData(first.get());
    select({object});
    m_main->updateTgchData(second.get());
    first.reset();
    QVERIFY(m_main->scene()->selectedItems().isEmpty());
    QVERIFY(!m_main->shownItem());
    // The panel has 18 tag boxes, tagBox0 to tagBox17.
    for (int i = 0; i < 18; ++i)
        QCOMPARE(control<TagSelectBox>(qPrintable(QStringLiteral("tagBox%1").arg(i)))->model(),
                 second->getTagModel());
    select({object});
    QCOMPARE(control<TagSelectBox>("tagBox0")->text(), QStringLiteral("A_T1"));
    QCOMPARE(recordText(object->bLoadData()), before);
    QCOMPARE(modified.count(), 0);
    // The project's model is restored for the tests that follow.
    m_main->updateTgchData(m_project->tchModel());
}

void tst_EditorProps::writesObjectFields_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // The typed text holds a backslash and an n, which is stored as a line feed.
    QTest::newRow("label: backslash n is a line feed") << "labelTextEdit" << "Flow\\n%.1f" << "Flow\n%.1f";
    // A backslash that is not followed by n is kept as typed.
    QTest::newRow("label: lone backslash stays") << "labelTextEdit" << "C:\\t" << "C:\\t";
    QTest::newRow("tooltip: emptied") << "tooltipEdit" << "" << "";
    // "html" stands for the editor's own HTML output, which is compared in the test body.
    QTest::newRow("tooltip: html") << "tooltipEdit" << "Feed pump" << "html";
    QTest::newRow("macro: plain text") << "macroEdit" << "o3 = 1;" << "o3 = 1;";
    QTest::newRow("name") << "objectNameEdit" << "P-7" << "P-7";
}

void tst_EditorProps::writesObjectFields()
{
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    ScadaObject *object = addObject("u-valve");
    ScadaObjectLoadData_t *r = object->bLoadData();
    r->tooltip = QStringLiteral("<b>old</b>");
    select({object});
    QSignalSpy modified(m_main, &ScadaMainWidget::modified);
    QString result;
    // Each control type is filled through its own setter, and the record field it writes is read
    // back.
    if (control == "labelTextEdit" || control == "objectNameEdit") {
        m_main->findChild<QLineEdit *>(control)->setText(typed);
        result = control == "labelTextEdit" ? r->labelText : r->rootData->name;
    } else if (control == "macroEdit") {
        m_main->findChild<QTextEdit *>(control)->setPlainText(typed);
        result = r->macro;
    } else {
        auto *edit = m_main->findChild<MRichTextEdit *>(control);
        edit->setPlainText(typed);
        result = r->tooltip;
        // The item's Qt tooltip must mirror the stored record.
        QCOMPARE(object->toolTip(), r->tooltip);
        if (stored == "html") {
            QCOMPARE(result, edit->toHtml());
            QVERIFY(result.contains("Feed pump"));
            result = "html";
        }
    }
    QCOMPARE(result, stored);
    QVERIFY(modified.count() > 0);
}

// A tag box stores the id of its row; outside the host's edit mode it
// empties the panel instead and writes nothing.
void tst_EditorProps::tagBoxesAndEditMode()
{
    ScadaObject *object = addObject("u-valve");
    ScadaObjectLoadData_t *r = object->bLoadData();
    select({object});
    TagChannelItemModel *model = m_project->tchModel();
    // tagBox2 writes tagID_posx.
    auto *posx = control<TagSelectBox>("tagBox2");
    const int row = model->getTagIndexWithID(A_AREA_A);
    QSignalSpy modified(m_main, &ScadaMainWidget::modified);
    posx->setCurrentIndex(row);
    // The signal is also emitted by hand, so the handler runs even if setCurrentIndex leaves the
    // row unchanged. The record gets that row's id, and modified fires once.
    emit posx->currentIndexChanged(row);
    QCOMPARE(r->tagID_posx, int(A_AREA_A));
    QCOMPARE(modified.count(), 1);

    Core::ModeManager::activateMode(Core::Id(Core::Constants::MODE_BROWSE));
    // tagBox16 writes tagID_cusProp7, which must stay -1 while the host is in browse mode.
    auto *custom7 = control<TagSelectBox>("tagBox16");
    emit custom7->currentIndexChanged(model->getTagIndexWithID(Level));
    Core::ModeManager::activateMode(Core::Id(Core::Constants::MODE_EDIT));
    QCOMPARE(r->tagID_cusProp7, -1);
    QCOMPARE(modified.count(), 1);
    QVERIFY(!object->isSelected());
    QVERIFY(!control<QWidget>("ObjectPropTable")->isEnabled());
}

// In a project: to a dialog and back to a tab, with the page order kept.
void tst_EditorProps::pageTypeAndOrder()
{
    QGraphicsScene *scene = m_main->scene();
    auto *type = control<QComboBox>("pageTypeCombo");
    QCOMPARE(type->currentIndex(), int(ScadaTab));
    // A tab page takes the project size, 1280x1024, and its own size spins are off.
    QCOMPARE(scene->sceneRect(), QRectF(0, 0, 1280, 1024));
    QVERIFY(!control<QSpinBox>("pageWidthSpin")->isEnabled());

    // As a dialog, the page uses the 200x100 stored in its file, and the tab-only controls are
    // disabled.
    type->setCurrentIndex(ScadaDialog);
    QCOMPARE(m_doc->fileData()->sceneData.pageType, ScadaDialog);
    for (const char *name : {"scaleCombo", "customSizeCheck", "scrollTextCheck"})
        QVERIFY2(!control<QWidget>(name)->isEnabled(), name);
    QVERIFY(control<QSpinBox>("pageWidthSpin")->isEnabled());
    QVERIFY(control<QSpinBox>("pageHeightSpin")->isEnabled());
    QCOMPARE(scene->sceneRect(), QRectF(0, 0, 200, 100));

    QStringList calls;
    ProjectDeck::UniqueIDManager *orders = m_project->blockNumberManager();
    // The four connections record the order of signals when the page returns to a tab.
    QMetaObject::Connection c1 = connect(orders, &ProjectDeck::UniqueIDManager::pageOrderChanged, this,
                                         [&](const QString &t) { calls << "assigned " + t; });
    QMetaObject::Connection c2 = connect(m_project, &ProjectDeck::ZentriplexProject::pageOrderWritten, this,
                                         [&](const QString &t) { calls << "written " + t + " tree " + m_project->projectTree()->pageOrder; });
    QMetaObject::Connection c3 = connect(m_project, &ProjectDeck::ZentriplexProject::pageOrderUpdated, this,
                                         [&] { calls << "updated"; });
    QMetaObject::Connection c4 = connect(m_main, &ScadaMainWidget::modified, this, [&] { calls << "modified"; });
    type->setCurrentIndex(ScadaTab);
    for (const auto &c : {c1, c2, c3, c4})
        disconnect(c);
    // Page 5 is given order "005"; the order is written with the project tree already matching,
    // then updated, and the page is marked modified last.
    QCOMPARE(calls, (QStringList{"assigned 005", "written 005 tree 005", "updated", "modified"}));
    QCOMPARE(orders->pageOrder(), QList<int>{5});
    QCOMPARE(scene->sceneRect(), QRectF(0, 0, 1280, 1024));
    QVERIFY(control<QWidget>("scaleCombo")->isEnabled());
    QVERIFY(!control<QSpinBox>("pageWidthSpin")->isEnabled());
}

void tst_EditorProps::pageSizeCaptionRights()
{
    SceneLoadData_t &page = m_doc->fileData()->sceneData;
    QGraphicsScene *scene = m_main->scene();
    auto *custom = control<QCheckBox>("customSizeCheck");
    // A custom size takes the 200x100 from the file; unchecking it returns the page to the
    // project's 1280x1024.
    custom->click();
    QVERIFY(page.customPageSize);
    QCOMPARE(scene->sceneRect(), QRectF(0, 0, 200, 100));
    QVERIFY(control<QSpinBox>("pageWidthSpin")->isEnabled());
    control<QSpinBox>("pageWidthSpin")->setValue(640);
    QCOMPARE(page.pageGeometry.width(), 640);
    QCOMPARE(scene->sceneRect(), QRectF(0, 0, 640, 100));
    custom->click();
    QVERIFY(!page.customPageSize);
    QCOMPARE(scene->sceneRect(), QRectF(0, 0, 1280, 1024));
    QVERIFY(!control<QSpinBox>("pageWidthSpin")->isEnabled());
    QVERIFY(!control<QSpinBox>("pageHeightSpin")->isEnabled());

    auto *caption = m_main->findChild<ScrollText *>();
    // The scrolling caption stays hidden until scrollTextCheck turns it on.
    QVERIFY(caption && !caption->isVisibleTo(m_main));
    control<QCheckBox>("scrollTextCheck")->click();
    QVERIFY(page.addScrollingText);
    QVERIFY(caption->isVisibleTo(m_main));
    control<QCheckBox>("scrollTextCheck")->click();
    QVERIFY(!page.addScrollingText);
    QVERIFY(!caption->isVisibleTo(m_main));

    QSignalSpy modified(m_main, &ScadaMainWidget::modified);
    // 0x100000000 needs more than 32 bits, so this check shows that rights2 keeps all 64 bits.
    emit control<UserRightsWidget>("userRightsWidget")->valueChanged(Q_INT64_C(0x5), Q_INT64_C(0x100000000));
    QCOMPARE(page.rights, Q_INT64_C(0x5));
    QCOMPARE(page.rights2, Q_INT64_C(0x100000000));
    QCOMPARE(modified.count(), 1);
}

// Outside a project only the type is stored, and the page is still modified.
void tst_EditorProps::pageTypeOutsideProject()
{
    Core::IEditor *loose = Core::EditorManager::openEditor(m_dir.filePath("loose.sca"));
    QVERIFY(loose);
    // The guard closes the loose page even when a check fails.
    auto cleanup = qScopeGuard([&] { Core::EditorManager::closeEditor(loose, false); });
    auto *doc = qobject_cast<ScadaFile *>(loose->document());
    QVERIFY(!doc->project());
    ScadaMainWidget *w = qobject_cast<PageSmith *>(loose)->pageWidget()->mainWidget();
    // Page images go beside the page file, where its background is looked up.
    for (const char *name : {"bgImageChooser", "pageIconChooser"})
        QCOMPARE(w->findChild<ImageChooser *>(name)->imageFolder(), m_dir.path() + "/images");
    const QList<int> order = m_project->blockNumberManager()->pageOrder();
    w->findChild<QComboBox *>("pageTypeCombo")->setCurrentIndex(ScadaPageLink);
    QCOMPARE(doc->fileData()->sceneData.pageType, ScadaPageLink);
    // A page outside a project leaves the project's page order alone.
    QCOMPARE(m_project->blockNumberManager()->pageOrder(), order);
    QVERIFY(doc->isModified());

    // A dialog page opened again can be resized, as after switching to it.
    QVERIFY(testsupport::writeFile(m_dir.filePath("dialog.sca"), pageText(-1, "dialog.sca", ScadaDialog)));
    Core::IEditor *dialog = Core::EditorManager::openEditor(m_dir.filePath("dialog.sca"));
    QVERIFY(dialog);
    auto closeDialog = qScopeGuard([&] { Core::EditorManager::closeEditor(dialog, false); });
    ScadaMainWidget *d = qobject_cast<PageSmith *>(dialog)->pageWidget()->mainWidget();
    for (const char *name : {"pageWidthSpin", "pageHeightSpin"})
        QVERIFY2(d->findChild<QSpinBox *>(name)->isEnabled(), name);
    for (const char *name : {"scaleCombo", "customSizeCheck", "scrollTextCheck"})
        QVERIFY2(!d->findChild<QWidget *>(name)->isEnabled(), name);
    QCOMPARE(d->scene()->sceneRect(), QRectF(0, 0, 200, 100));
}

void tst_EditorProps::ranges_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::newRow("rotation") << "rotationSpin" << 0 << 360;
    QTest::newRow("x") << "xSpin" << 0 << 4096;
    QTest::newRow("width") << "widthSpin" << 0 << 4096;
    QTest::newRow("y") << "ySpin" << 0 << 3112;
    QTest::newRow("height") << "heightSpin" << 0 << 3112;
    QTest::newRow("page width") << "pageWidthSpin" << 0 << 4096;
    QTest::newRow("page height") << "pageHeightSpin" << 0 << 7500;
    QTest::newRow("label offset x") << "labelOffsetXSpin" << -4096 << 4096;
    QTest::newRow("label offset y") << "labelOffsetYSpin" << -4096 << 4096;
}

void tst_EditorProps::ranges()
{
    QFETCH(QString, name);
    QFETCH(int, min);
    QFETCH(int, max);
    // Built once and reused by every row.
    if (!m_plain)
        m_plain = std::make_unique<ScadaMainWidget>();
    auto *spin = m_plain->findChild<QSpinBox *>(name);
    QVERIFY(spin);
    // The minimum and maximum are fixed by the widget itself, since this widget has no page.
    QCOMPARE(spin->minimum(), min);
    QCOMPARE(spin->maximum(), max);
}

void tst_EditorProps::everyChangeMarksModified_data()
{
    QTest::addColumn<QString>("change");
    for (const char *c : {"go to page", "note x", "schedule width", "chart height", "db text rotation", "bold",
                          "italic", "underline", "size", "family", "align right"})
        QTest::newRow(c) << c;
}

// Each of these changes the page file, so the document must count as changed.
void tst_EditorProps::everyChangeMarksModified()
{
    QFETCH(QString, change);
    ScadaScene *scene = m_main->scene();
    // A note is added in every row, and the page must not be modified before the single change is
    // made.
    TextItem *note = addNote("Alpha Sans", 50, 14);
    QVERIFY(!m_doc->isModified());
    QSignalSpy modified(m_main, &ScadaMainWidget::modified);
    if (change == "go to page") {
        ScadaObject *object = addObject("u-valve");
        select({object});
        // The combo's signal is emitted directly with page id 7, the id of q.sca.
        emit control<PageSelectComboBox>("goPageCombo")->valueChanged(7);
        QCOMPARE(object->bLoadData()->userConst1, 7);
    } else if (change == "note x") {
        select({note});
        control<QSpinBox>("xSpin")->setValue(310);
    } else if (change.startsWith("schedule") || change.startsWith("chart") || change.startsWith("db")) {
        // The item kind comes from the first word of the row name, and the spin from the last
        // word; "db text rotation" drives rotationSpin.
        RootScadaItem *item = change.startsWith("schedule") ? static_cast<RootScadaItem *>(new ScheduleItem(scene))
            : change.startsWith("chart")                    ? static_cast<RootScadaItem *>(new RealTimeChartItem(scene))
                                                            : static_cast<RootScadaItem *>(new DbQueryTextItem(scene));
        scene->addItem(item);
        select({item});
        const char *spin = change.endsWith("width") ? "widthSpin" : change.endsWith("height") ? "heightSpin" : "rotationSpin";
        control<QSpinBox>(spin)->setValue(90);
        const int stored = change.endsWith("width") ? item->scadaItemW()
            : change.endsWith("height")             ? item->scadaItemH()
                                                    : item->scadaItemRotation();
        QCOMPARE(stored, 90);
    } else {
        select({note});
        if (change == "bold")
            control<QToolButton>("boldButton")->click();
        else if (change == "italic")
            control<QToolButton>("italicButton")->click();
        else if (change == "underline")
            control<QToolButton>("underlineButton")->click();
        else if (change == "size")
            control<QSpinBox>("fontSizeSpin")->setValue(30);
        else if (change == "family")
            emit control<QFontComboBox>("fontCombo")->currentFontChanged(QFont(QStringLiteral("Gamma Mono")));
        else
            control<QToolButton>("alignRightButton")->click();
    }
    QVERIFY(modified.count() > 0);
    QVERIFY(m_doc->isModified());
}

void tst_EditorProps::fontPaneFollowsSelection_data()
{
    QTest::addColumn<int>("weight");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("shownSize");
    // These rows put the bold threshold between weights 57 and 63.
    QTest::newRow("weight 63 is bold") << 63 << 18 << true << 18;
    QTest::newRow("weight 57 is not") << 57 << 18 << false << 18;
    // A note sized in points has no pixel size, and the spin shows 0.
    QTest::newRow("point size shows 0") << 50 << -1 << false << 0;
}

void tst_EditorProps::fontPaneFollowsSelection()
{
    QFETCH(int, weight);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(int, shownSize);
    auto *bar = m_main->findChild<ScadaToolBar *>("editorToolBar");
    auto *schedule = new ScheduleItem(m_main->scene());
    m_main->scene()->addItem(schedule);
    TextItem *note = addNote("Alpha Sans", weight, pixelSize);
    note->setAlignment(Qt::AlignLeft);
    const QString record = noteText(note->tLoadData());
    const QFont font = note->noteFont();
    QSignalSpy modified(m_main, &ScadaMainWidget::modified);

    // With only the schedule selected, the font pane is off and the align pane is on; the align
    // click must not reach the unselected note.
    select({schedule});
    QVERIFY(!bar->pane(FontPane)->isEnabled());
    QVERIFY(bar->pane(AlignPane)->isEnabled());
    control<QToolButton>("alignCenterButton")->click();
    QCOMPARE(note->tLoadData()->textAlign, Qt::Alignment(Qt::AlignLeft));

    // Showing the note's font in the pane writes nothing to the note or its record.
    select({note, schedule});
    QVERIFY(bar->pane(FontPane)->isEnabled());
    QCOMPARE(control<QToolButton>("boldButton")->isChecked(), bold);
    QCOMPARE(control<QSpinBox>("fontSizeSpin")->value(), shownSize);
    QCOMPARE(note->noteFont(), font);
    QCOMPARE(noteText(note->tLoadData()), record);
    QCOMPARE(modified.count(), 0);
}

void tst_EditorProps::formattingTools()
{
    TextItem *first = addNote("Alpha Sans", 50, 14);
    TextItem *second = addNote("Beta Serif", 75, 22);
    QFont italic = second->noteFont();
    italic.setItalic(true);
    second->setNoteFont(italic);
    select({first, second});
    // The first note in selectedTexts is the lead note whose font the size tool copies.
    const QList<TextItem *> order = m_main->selectedTexts();
    TextItem *lead = order.first();
    TextItem *other = order.last();
    const QFont leadFont = lead->noteFont();

    // Size: every note takes the first one's font with the new size.
    control<QSpinBox>("fontSizeSpin")->setValue(31);
    for (TextItem *t : order) {
        QCOMPARE(t->noteFont().family(), leadFont.family());
        QCOMPARE(t->noteFont().style(), leadFont.style());
        QCOMPARE(t->noteFont().pixelSize(), 31);
        QCOMPARE(t->tLoadData()->family, leadFont.family());
        QCOMPARE(t->tLoadData()->txtPixelSize, 31);
    }

    // Bold, italic and underline change each note's own font.
    QFont own = other->noteFont();
    own.setFamily(QStringLiteral("Gamma Mono"));
    own.setPixelSize(9);
    other->setNoteFont(own);
    control<QToolButton>("boldButton")->click();
    control<QToolButton>("italicButton")->click();
    control<QToolButton>("underlineButton")->click();
    QCOMPARE(other->noteFont().family(), QStringLiteral("Gamma Mono"));
    QCOMPARE(other->noteFont().pixelSize(), 9);
    // The expected weight is read from the button after the click, because the click toggles from
    // whatever state the pane showed.
    const bool on = control<QToolButton>("boldButton")->isChecked();
    for (TextItem *t : order) {
        QCOMPARE(t->noteFont().weight(), on ? int(QFont::Bold) : int(QFont::Normal));
        QCOMPARE(t->tLoadData()->isBold, on);
        QCOMPARE(t->tLoadData()->isItalic, control<QToolButton>("italicButton")->isChecked());
        QCOMPARE(t->tLoadData()->isUnderlined, control<QToolButton>("underlineButton")->isChecked());
    }
    control<QToolButton>("alignCenterButton")->click();
    for (TextItem *t : order)
        QCOMPARE(t->tLoadData()->textAlign, Qt::Alignment(Qt::AlignCenter));
}

void tst_EditorProps::colourDialogs()
{
    TextItem *a = addNote("Alpha Sans", 50, 14);
    TextItem *b = addNote("Alpha Sans", 50, 14);
    a->setNoteTextColor(Qt::black);
    b->setNoteTextColor(Qt::black);
    select({a, b});
    const QString before = noteText(a->tLoadData()) + noteText(b->tLoadData());
    QSignalSpy modified(m_main, &ScadaMainWidget::modified);
    {
        // Rejects both colour dialogs; nothing may change and modified must not fire.
        ModalAnswerer cancel([](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); });
        control<QToolButton>("fontColorButton")->click();
        control<QToolButton>("bgColorButton")->click();
        QCOMPARE(cancel.answered, 2);
    }
    QCOMPARE(noteText(a->tLoadData()) + noteText(b->tLoadData()), before);
    QCOMPARE(modified.count(), 0);

    // Returns an answer that sets colour c in the dialog and accepts it.
    const auto choose = [](const QColor &c) {
        return [c](QWidget *w) {
            auto *dialog = qobject_cast<QColorDialog *>(w);
            QVERIFY(dialog);
            dialog->setCurrentColor(c);
            dialog->accept();
        };
    };
    {
        // The answers are used in the order the dialogs open: text colour first, then background.
        ModalAnswerer accept({choose(QColor("#3366cc")), choose(QColor("#ffee00"))});
        control<QToolButton>("fontColorButton")->click();
        control<QToolButton>("bgColorButton")->click();
        QCOMPARE(accept.answered, 2);
    }
    for (TextItem *t : {a, b}) {
        QCOMPARE(t->tLoadData()->txtColor, QStringLiteral("#3366cc"));
        QCOMPARE(t->tLoadData()->bgColor, QStringLiteral("#ffee00"));
        // Choosing a background colour also turns on the paper and gives the note a solid brush.
        QVERIFY(t->tLoadData()->drawPaper);
        QCOMPARE(t->getBgColor().style(), Qt::SolidPattern);
    }
    // Modified fires once for each accepted dialog.
    QCOMPARE(modified.count(), 2);
}

// A note removed after the last refresh is never reached by a tool.
void tst_EditorProps::deletedNoteIsLeftAlone()
{
    TextItem *kept = addNote("Alpha Sans", 50, 14);
    TextItem *gone = addNote("Alpha Sans", 50, 14);
    select({kept, gone});
    // The note is removed and deleted after the selection that filled the pane, so the tools must
    // skip it.
    m_main->scene()->removeItem(gone);
    delete gone;
    control<QToolButton>("boldButton")->click();
    QVERIFY(kept->tLoadData()->isBold);
    control<QToolButton>("alignRightButton")->click();
    QCOMPARE(kept->tLoadData()->textAlign, Qt::Alignment(Qt::AlignRight));
}

void tst_EditorProps::replaceTags()
{
    // The z values 3, 2 and 1 give the report order Pump, DBQTextItem, Area.
    ScadaObject *pump = addObject("u-valve", 3);
    pump->bLoadData()->rootData->name = QStringLiteral("Pump");
    pump->bLoadData()->tagID_image = A_T1;
    pump->bLoadData()->tagID_cusProp4 = A_T2;
    pump->bLoadData()->tagID_eventTarget = Level;
    auto *report = new DbQueryTextItem(m_main->scene());
    m_main->scene()->addItem(report);
    report->setZValue(2);
    report->dbqdata()->reportTag = A_T1;
    ScadaObject *area = addObject("u-valve", 1);
    area->bLoadData()->rootData->name = QStringLiteral("Area");
    area->bLoadData()->tagID_label = A_AREA_A;
    auto *note = new TextItem(m_main->scene());
    m_main->scene()->addItem(note);
    QUndoStack *stack = m_doc->undoStack();
    const int steps = stack->count();
    QSignalSpy modified(m_main, &ScadaMainWidget::modified);

    // A_T1 becomes B_T1, which exists, and is replaced. B_T2 and B_AREB_A do not exist, so those
    // fields keep their ids. Level holds no "A_" and is never logged.
    m_main->replaceTags("A_", "B_");
    QCOMPARE(pump->bLoadData()->tagID_image, int(B_T1));
    QCOMPARE(pump->bLoadData()->tagID_cusProp4, int(A_T2));
    QCOMPARE(pump->bLoadData()->tagID_eventTarget, int(Level));
    QCOMPARE(report->dbqdata()->reportTag, int(B_T1));
    QCOMPARE(area->bLoadData()->tagID_label, int(A_AREA_A));
    const QString out = outputText();
    QVERIFY2(out.contains(" Replacing tags...\n   > Processing widget : Pump\n"
                          " TagName : A_T1 , PossibleTagName : B_T1 , IsReplaced? : Yes\n"
                          " TagName : A_T2 , PossibleTagName : B_T2 , IsReplaced? : No\n"
                          "   > Processing widget : DBQTextItem\n"
                          " TagName : A_T1 , PossibleTagName : B_T1 , IsReplaced? : Yes\n"
                          "   > Processing widget : Area\n"
                          " TagName : A_AREA_A , PossibleTagName : B_AREB_A , IsReplaced? : No"),
             qPrintable(out));
    QVERIFY(!out.contains("Level"));
    // The processed items end up selected and the note does not. There is one modified signal and
    // no new undo step.
    QVERIFY(pump->isSelected() && report->isSelected() && area->isSelected());
    QVERIFY(!note->isSelected());
    QCOMPARE(modified.count(), 1);
    QCOMPARE(stack->count(), steps);

    // Every occurrence is replaced, not only the leading one.
    m_main->replaceTags("A", "B");
    QVERIFY(outputText().contains(" TagName : A_AREA_A , PossibleTagName : B_BREB_B , IsReplaced? : No"));
}

void tst_EditorProps::clearBrokenTags()
{
    TagChannelItemModel *model = m_project->tchModel();
    ScadaObject *unbound = addObject("u-valve", 2);
    unbound->bLoadData()->rootData->name = QStringLiteral("Spare");
    ScadaObject *bound = addObject("u-valve", 1);
    bound->bLoadData()->rootData->name = QStringLiteral("Dosing");
    ScadaObjectLoadData_t *r = bound->bLoadData();
    // Pointers into the record's 18 tag fields. Even indexes get Level and odd ones A_T1.
    const QList<int *> fields = ScadaMainWidget::tagFields(r);
    for (int i = 0; i < fields.size(); ++i)
        *fields.at(i) = i % 2 ? int(A_T1) : int(Level);
    QUndoStack *stack = m_doc->undoStack();
    const int steps = stack->count();
    QSignalSpy modified(m_main, &ScadaMainWidget::modified);

    // Once Level is removed from the model, every field holding it counts as broken.
    model->removeTag(Level);
    // The guard puts Level back even if a check fails, so later tests still find it.
    auto restore = qScopeGuard([&] {
        pEtiketDef_t t;
        t.Id = Level;
        t.Name = QStringLiteral("Level");
        t.Kanal_Id = 1;
        model->addTag(t);
    });
    m_main->clearBrokenTags();
    for (int i = 0; i < fields.size(); ++i)
        QCOMPARE(*fields.at(i), i % 2 ? int(A_T1) : -1);
    const QString out = outputText();
    // Spare, with no tags set, reports all 18 fields, and Dosing reports the 9 fields that held
    // Level.
    QVERIFY2(out.contains(" Clearing boken tags from objects...\n   > Cleaning widget : Spare\n"
                          "   > Clean count : 18\n   > Cleaning widget : Dosing\n   > Clean count : 9"),
             qPrintable(out));
    QVERIFY(unbound->isSelected() && bound->isSelected());
    // One modified signal and no new undo step, as with replaceTags.
    QCOMPARE(modified.count(), 1);
    QCOMPARE(stack->count(), steps);
}

QTEST_MAIN(tst_EditorProps)
#include "tst_editorprops.moc"
