/*
 * Tests the editor's side panels: the tool bar's panes, the object and page property trees, the
 * 128-right access dialog and its cell widget, the page order editor and display, the image
 * chooser, the limits and link editors, and the resource images named in the sources. Dialogs are
 * answered from inside exec through testsupport::ModalAnswerer, while FileChoices answers the
 * image chooser's file question through the static setFileChoice. ProjectFixture writes
 * project.ini and .sca files into a temporary folder and opens them as a ZentriplexProject.
 * Page-order reads and writes therefore go through real files that the tests read back.
 */
#include "imagechooser.h"
#include "objectproptable.h"
#include "pageorderdisplay.h"
#include "pageordereditor.h"
#include "pageproptable.h"
#include "pageselectcombobox.h"
#include "scadatoolbar.h"
#include "stylechooser.h"
#include "userrightsdialog.h"
#include "userrightswidget.h"
#include "valuelimiter.h"
#include "weblinkselection.h"

#include "core/documentmanager.h"
#include "customcombobox.h"
#include "modalanswerer.h"
#include "projectdata.h"
#include "projectdbfixture.h"
#include "scafileprocessor.h"
#include "zentriplexproject.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <limits>
#include <memory>

#include <sys/stat.h>

// initTestCase runs once before the other slots, and each slot with a _data partner runs once per
// row.
class TestEditorPanels : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void emitRules();
    void toolBarPanesAndPropertyTrees();
    void rightsMasks_data();
    void rightsMasks();
    void rightsLinksAndBadText();
    void rightsNames_data();
    void rightsNames();
    void rightsWidgetEditing();
    void pageOrder_data();
    void pageOrder();
    void pageOrderWithoutProject();
    void imageChooser();
    void imageChooserSameName_data();
    void imageChooserSameName();
    void imageChooserOutsideProject();
    void pagePanel();
    void objectPanelRows();
    void limiterAndWeblink();
    void pluginImages();
};

namespace {

// A page tree of two pages; the tree frees them.
struct TwoPages
{
    // Each page's name is the first letter of its file name, upper-cased. So a.sca becomes page A
    // with id 7, and b.sca becomes page B with id 12.
    TwoPages()
    {
        for (const auto &page : {qMakePair(QStringLiteral("a.sca"), 7), qMakePair(QStringLiteral("b.sca"), 12)}) {
            auto *data = new ScaFileData;
            data->sceneData.pageName = page.first.left(1).toUpper();
            data->sceneData.pageID = page.second;
            tree.data.insert(page.first, data);
        }
    }
    // The destructor calls selfDestruct on the tree, so the ScaFileData allocated above are freed
    // together with the fixture.
    ~TwoPages() { tree.selfDestruct(); }
    ProjectDataTree tree;
};

// Clicks the first QCheckBox among owner's descendants. emitRules uses it for the rows marked as
// done by the user.
void clickBox(QWidget *owner)
{
    auto *box = owner->findChild<QCheckBox *>();
    QVERIFY(box);
    box->click(); // what a mouse click runs, without a shown window
}


// A project folder with real page files (id, name, type) and its order text;
// with `database` the project opens a copy of that SQLite project database.
struct ProjectFixture
{
    struct Page
    {
        int id;
        QString name;
    };

    // Returns false at the first step that fails: the folder, the database copy, the ini write,
    // any page save, or the project open. A given database is copied as project.db and named in
    // the ini. The order text is written as PageOrder.
    bool open(const QList<Page> &pages, const QString &order, const QString &database = QString())
    {
        if (!dir.isValid())
            return false;
        QString ini = QStringLiteral("[General]\nName=plant\nDbType=0\nPageOrder=%1\n").arg(order);
        if (!database.isEmpty()) {
            if (!QFile::copy(database, dir.filePath("project.db")))
                return false;
            ini += QStringLiteral("DbName=project.db\n");
        }
        if (!testsupport::writeFile(dir.filePath("project.ini"), ini.toUtf8()))
            return false;
        for (const Page &p : pages) {
            ScaFileData page;
            page.sceneData.pageID = p.id;
            page.sceneData.pageName = p.name;
            // Every page is saved with pageOrder -1, so each page's place comes only from the
            // PageOrder text.
            page.sceneData.pageOrder = -1;
            if (!ScaFileProcessor::saveFileData(&page, dir.filePath(p.name + ".sca")))
                return false;
        }
        return project.open(dir.path());
    }

    // A linear search of the opened project's tree by page id. It returns null for an id no page
    // has, such as one that appears only in the order text.
    ScaFileData *page(int id) const
    {
        for (ScaFileData *p : qAsConst(project.projectTree()->data))
            if (p->sceneData.pageID == id)
                return p;
        return nullptr;
    }

    // Reads PageOrder straight from project.ini on disk, so it shows what was written rather than
    // the project's copy in memory.
    QString storedOrder() const
    {
        return QSettings(dir.filePath("project.ini"), QSettings::IniFormat).value("PageOrder").toString();
    }

    // dir is declared before project, so the project is destroyed first and the folder is removed
    // after it.
    QTemporaryDir dir;
    ProjectDeck::ZentriplexProject project;
};

// The ids of the checked boxes in ascending order, over the full range 1 to 128.
QList<int> checkedIds(const UserRightsDialog &dialog)
{
    QList<int> ids;
    for (int id = 1; id <= 128; ++id)
        if (dialog.rightBox(id)->isChecked())
            ids << id;
    return ids;
}

// The caption of every right box, starting with id 1.
QStringList boxTexts(const UserRightsDialog &dialog)
{
    QStringList texts;
    for (int id = 1; id <= 128; ++id)
        texts << dialog.rightBox(id)->text();
    return texts;
}

// Clicks the given standard button in the dialog's first QDialogButtonBox, failing if the dialog
// has no button box.
void clickButton(QDialog *dialog, QDialogButtonBox::StandardButton which)
{
    auto *box = dialog->findChild<QDialogButtonBox *>();
    QVERIFY(box);
    box->button(which)->click();
}

// Stands in for the image chooser's open-file dialog: answers with the given
// paths in turn (an empty one cancels) and keeps what the chooser asked.
struct FileChoices
{
    // Installs a callback through the static setFileChoice for as long as this object lives. Each
    // call records the title and folder and takes the next answer, and returns an empty string
    // once the answers run out. The destructor installs an empty function, so a scope around one
    // click limits the replacement to that click.
    explicit FileChoices(QStringList paths)
        : answers(std::move(paths))
    {
        ImageChooser::setFileChoice([this](QWidget *, const QString &title, const QString &folder, const QString &) {
            titles << title;
            folders << folder;
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
    }
    ~FileChoices() { ImageChooser::setFileChoice({}); }
    // Copying is deleted because the installed callback captures this.
    FileChoices(const FileChoices &) = delete;
    FileChoices &operator=(const FileChoices &) = delete;

    QStringList answers;
    QStringList titles;
    QStringList folders;
};

// Builds an answer that clicks the given standard button, failing if the modal is no QMessageBox.
// ModalAnswerer takes several answers and uses them in order, as the replace-then-warn case shows.
testsupport::ModalAnswerer::Answer answerBox(QMessageBox::StandardButton which)
{
    return [which](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        box->button(which)->click();
    };
}

// The file's inode number from POSIX stat, or 0 when stat fails. The image chooser test compares
// it before and after a choice to tell a file left alone from one replaced by another file.
ino_t inodeOf(const QString &path)
{
    struct stat st{};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

// Setters called by the editing widget while it fills a panel must not echo
// back as edits, except where a value's own change is the signal.
void TestEditorPanels::emitRules()
{
    // Each case builds a fresh widget, spies on one signal given as a SIGNAL() string, runs act,
    // and expects exactly emits signals.
    struct Case
    {
        const char *name;
        std::function<QWidget *()> make;
        const char *signal;
        std::function<void(QWidget *)> act;
        int emits;
    };
    auto limiter = [] { return new ValueLimiter; };
    auto weblink = [] { return new WeblinkSelection; };
    // The limit-value setters emit by code, while the active setters and the style and rights
    // setters stay silent. User clicks emit, and typed text emits once per key, so ab gives 2.
    const Case cases[] = {
        {"limiter high by code", limiter, SIGNAL(highValChanged(float)),
         [](QWidget *w) { static_cast<ValueLimiter *>(w)->setHighLimit(42.5f); }, 1},
        {"limiter low by code", limiter, SIGNAL(lowValChanged(float)),
         [](QWidget *w) { static_cast<ValueLimiter *>(w)->setLowLimit(3.25f); }, 1},
        {"limiter active by code", limiter, SIGNAL(clicked(bool)),
         [](QWidget *w) { static_cast<ValueLimiter *>(w)->setLimitsActive(true); }, 0},
        {"limiter box by user", limiter, SIGNAL(clicked(bool)), clickBox, 1},
        {"weblink address by code", weblink, SIGNAL(textChanged(QString)),
         [](QWidget *w) { static_cast<WeblinkSelection *>(w)->setLinkAddress("http://plant/"); }, 1},
        {"weblink active by code", weblink, SIGNAL(clicked(bool)),
         [](QWidget *w) { static_cast<WeblinkSelection *>(w)->setLinkActive(true); }, 0},
        {"weblink box by user", weblink, SIGNAL(clicked(bool)), clickBox, 1},
        {"style by code", [] { return new StyleChooser; }, SIGNAL(textChanged(QString)),
         [](QWidget *w) { static_cast<StyleChooser *>(w)->setStyleSheet("color: red;"); }, 0},
        {"style typed", [] { return new StyleChooser; }, SIGNAL(textChanged(QString)),
         [](QWidget *w) { QTest::keyClicks(w->findChild<QLineEdit *>(), "ab"); }, 2},
        {"rights by code", [] { return new UserRightsWidget; }, SIGNAL(valueChanged(qint64, qint64)),
         [](QWidget *w) {
             auto *rights = static_cast<UserRightsWidget *>(w);
             // qint64 min is the mask with only the top bit set. The getters must return it and
             // the 5 exactly, sign bit included.
             rights->setRights(std::numeric_limits<qint64>::min());
             rights->setRights2(5);
             QCOMPARE(rights->rights(), std::numeric_limits<qint64>::min());
             QCOMPARE(rights->rights2(), qint64(5));
         }, 0},
    };
    for (const Case &c : cases) {
        std::unique_ptr<QWidget> widget(c.make());
        // The signal is named by string, so a signature change leaves the spy invalid with a count
        // of 0. That fails every case expecting an emission.
        QSignalSpy spy(widget.get(), c.signal);
        c.act(widget.get());
        QVERIFY2(spy.count() == c.emits, c.name);
    }

    // The user's choice from code is read back as a page id; setValue selects
    // silently and shows nothing for an unknown id.
    TwoPages pages;
    PageSelectComboBox pageBox;
    pageBox.setProject(&pages.tree);
    QSignalSpy chosen(&pageBox, &PageSelectComboBox::valueChanged);
    // Id 12 is page B. setValue picks the entry by page id, and the combo shows the page name.
    pageBox.setValue(12);
    QCOMPARE(pageBox.comboBox()->currentText(), QStringLiteral("B"));
    // An unknown id, 99, leaves no entry selected (index -1), and neither setValue call emits.
    pageBox.setValue(99);
    QCOMPARE(pageBox.comboBox()->currentIndex(), -1);
    QCOMPARE(chosen.count(), 0);
    // A change of index, as a user makes it, emits once with the page id of row 0, which is 7, not
    // the index.
    pageBox.comboBox()->setCurrentIndex(0);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toInt(), 7);
}

// Adds widgets to each pane and to two out-of-range values. It checks the font row's order, zero
// spacing and zero margins, each widget's parent, and that pane() returns null for 0 and 4.
void TestEditorPanels::toolBarPanesAndPropertyTrees()
{
    ScadaToolBar bar;
    QLabel first("1"), second("2"), align("a"), insert("i"), stray0("0"), stray4("4");
    bar.addWidget(&first, FontPane);
    bar.addWidget(&second, FontPane);
    bar.addWidget(&align, AlignPane);
    bar.addWidget(&insert, StandardPane);
    bar.addWidget(&stray0, PaneName(0));
    bar.addWidget(&stray4, PaneName(4));
    QLayout *fontRow = bar.pane(FontPane)->layout();
    QVERIFY(fontRow);
    QCOMPARE(fontRow->count(), 2);
    QCOMPARE(fontRow->itemAt(0)->widget(), &first);
    QCOMPARE(fontRow->itemAt(1)->widget(), &second);
    QCOMPARE(fontRow->spacing(), 0);
    QCOMPARE(fontRow->contentsMargins(), QMargins());
    QCOMPARE(align.parentWidget(), bar.pane(AlignPane));
    QCOMPARE(insert.parentWidget(), bar.pane(StandardPane));
    QVERIFY(!stray0.parentWidget());
    QVERIFY(!stray4.parentWidget());
    QVERIFY(!bar.pane(0) && !bar.pane(4));

    bar.enableFontBar(false);
    QVERIFY(!first.isEnabled() && !second.isEnabled());
    QVERIFY(align.isEnabled() && insert.isEnabled());
    bar.enableFontBar(true);
    QVERIFY(first.isEnabled());

    ObjectPropTable table(nullptr);
    auto *tabs = table.findChild<QTabWidget *>();
    QVERIFY(tabs);
    const QStringList titles = {"Object Properties", "Tags", "Other"};
    // tree(n) counts the three tabs from 1. Each tree's itemModelIndex maps a row into that tree's
    // own model, titled in the tab order given.
    for (int n = 1; n <= 3; ++n) {
        QTreeWidget *tree = table.tree(n);
        QVERIFY(tree);
        QCOMPARE(tabs->tabText(tabs->indexOf(tree)), titles.at(n - 1));
        auto *row = new QTreeWidgetItem(tree, QStringList("row"));
        const QModelIndex index = table.itemModelIndex(row, n);
        QCOMPARE(index.model(), tree->model());
        QCOMPARE(index.data().toString(), QStringLiteral("row"));
    }
    // For n outside 1 to 3, tree() returns null.
    for (int n : {-1, 0, 4})
        QVERIFY2(!table.tree(n), qPrintable(QString::number(n)));
}

void TestEditorPanels::initTestCase()
{
    // File dialogs keep their history in the settings: not the user's.
    QStandardPaths::setTestModeEnabled(true);
}

// Masks from the boxes, and the same boxes back from the masks' decimal text.
void TestEditorPanels::rightsMasks_data()
{
    // Right id n is bit n-1 of rights for ids 1 to 64, and bit n-65 of rights2 for ids 65 to 128.
    // So id 3 is 4, id 64 is the sign bit (qint64 min), id 65 is 1 in rights2, id 100 is bit 35
    // and id 128 is the sign bit of rights2.
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<qint64>("rights");
    QTest::addColumn<qint64>("rights2");
    QList<int> all;
    for (int id = 1; id <= 128; ++id)
        all << id;
    const qint64 top = std::numeric_limits<qint64>::min();
    QTest::newRow("none") << QList<int>() << qint64(0) << qint64(0);
    QTest::newRow("id 1") << QList<int>{1} << qint64(1) << qint64(0);
    QTest::newRow("id 64") << QList<int>{64} << top << qint64(0);
    QTest::newRow("id 65") << QList<int>{65} << qint64(0) << qint64(1);
    QTest::newRow("ids 3 64 100 128") << QList<int>{3, 64, 100, 128} << (top | 4) << (top | (qint64(1) << 35));
    // With every box checked, both masks have all 64 bits set, which is -1.
    QTest::newRow("all") << all << qint64(-1) << qint64(-1);
}

// A round trip: masks built from checked boxes must reload the same boxes on a fresh dialog. This
// is checked once through the decimal-text overloads and once through the qint64 overloads.
void TestEditorPanels::rightsMasks()
{
    QFETCH(QList<int>, ids);
    QFETCH(qint64, rights);
    QFETCH(qint64, rights2);
    UserRightsDialog dialog(nullptr);
    for (int id : ids)
        dialog.rightBox(id)->setChecked(true);
    QCOMPARE(dialog.rights(), rights);
    QCOMPARE(dialog.rights2(), rights2);

    UserRightsDialog reloaded(nullptr);
    reloaded.updateRights(QString::number(rights));
    reloaded.updateRights2(QString::number(rights2));
    QCOMPARE(checkedIds(reloaded), ids);
    UserRightsDialog fromMasks(nullptr);
    fromMasks.updateRights(rights);
    fromMasks.updateRights2(rights2);
    QCOMPARE(checkedIds(fromMasks), ids);
}

// Fires the invert, all and none links by emitting linkActivated directly, with the link each
// label carries. The dialog only needs the signal.
void TestEditorPanels::rightsLinksAndBadText()
{
    UserRightsDialog dialog(nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Access Rights Selection"));
    // There are 128 rows, the last labelled 128, so row i shows i + 1.
    QCOMPARE(dialog.rightsTree()->topLevelItemCount(), 128);
    QCOMPARE(dialog.rightsTree()->topLevelItem(127)->text(0), QStringLiteral("128"));
    auto *invert = dialog.findChild<QLabel *>("label_invert");
    auto *all = dialog.findChild<QLabel *>("label_all");
    auto *none = dialog.findChild<QLabel *>("label_none");
    QVERIFY(invert && all && none);
    QVERIFY(invert->text().contains("#browse_output"));

    dialog.updateRights(5);
    dialog.updateRights2(std::numeric_limits<qint64>::min());
    // Inverting rights 5 and rights2 min gives ~5 and qint64 max, the bitwise flip of min.
    // Inverting again restores ids 1 and 3 (the two bits of 5) and id 128 (the sign bit of
    // rights2).
    emit invert->linkActivated("#browse_output");
    QCOMPARE(dialog.rights(), ~qint64(5));
    QCOMPARE(dialog.rights2(), std::numeric_limits<qint64>::max());
    emit invert->linkActivated("#browse_output");
    QCOMPARE(checkedIds(dialog), (QList<int>{1, 3, 128}));

    emit all->linkActivated("#browse_output");
    QCOMPARE(checkedIds(dialog).size(), 128);
    emit none->linkActivated("#browse_output");
    QCOMPARE(checkedIds(dialog), QList<int>());

    // Text that is no decimal 64-bit number loads as no rights.
    for (const QString &bad : {QStringLiteral("12abc"), QStringLiteral(""), QStringLiteral("99999999999999999999"),
                               QStringLiteral("0x10")}) {
        // Each bad text is loaded after -1, which sets every right. If the text were skipped, -1
        // would remain instead of 0. The bad texts are trailing letters, an empty string, a value
        // past the qint64 range, and hex.
        dialog.updateRights(-1);
        dialog.updateRights(bad);
        QVERIFY2(dialog.rights() == 0, qPrintable(bad));
    }
}

// Names come from access_rights only when it names all 128 rights.
void TestEditorPanels::rightsNames_data()
{
    QTest::addColumn<int>("rows"); // -1: no project
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("no project") << -1 << QString() << QString();
    QTest::newRow("128 seeded") << 128 << "Right1" << "Right128";
    QTest::newRow("127 after a delete") << 127 << QString() << QString();
    QTest::newRow("130 after two inserts") << 130 << "Right1" << "Right128";
}

// Builds a database with testsupport::ProjectDb, trims or extends access_rights to the row's
// count, and opens a project on a copy of that database. With no project, or with fewer than 128
// rows, every caption is empty.
void TestEditorPanels::rightsNames()
{
    QFETCH(int, rows);
    QFETCH(QString, first);
    QFETCH(QString, last);
    ProjectFixture fixture;
    ProjectDeck::ZentriplexProject *project = nullptr;
    if (rows >= 0) {
        testsupport::ProjectDb db(DB_SQLITE);
        QString why;
        QVERIFY2(db.open(&why), qPrintable(why));
        // Deleting right 128 leaves 127 rows.
        if (rows < 128)
            QVERIFY(db.pdb->executeQuery("DELETE FROM access_rights WHERE right_id = 128"));
        // Rights from 129 up are extras. With 130 rows the boxes still take the names Right1 to
        // Right128.
        for (int n = 129; n <= rows; ++n) {
            RightInfo extra;
            extra.id = n;
            extra.rightname = QStringLiteral("Extra%1").arg(n);
            QVERIFY(db.pdb->insertRight(extra));
        }
        QCOMPARE(db.count("access_rights"), rows);
        // The database object is destroyed before fixture.open copies the database file into the
        // project folder.
        db.pdb.reset();
        QVERIFY(fixture.open({}, QString(), db.name()));
        QVERIFY(fixture.project.projectDatabase());
        project = &fixture.project;
    }
    UserRightsDialog dialog(project);
    const QStringList texts = boxTexts(dialog);
    QCOMPARE(texts.first(), first);
    QCOMPARE(texts.last(), last);
    // Either every caption is empty or none is: 128 empty captions when first is empty, otherwise
    // 0.
    QCOMPARE(texts.count(QString()), first.isEmpty() ? 128 : 0);
}

// The cell edits through the dialog: Cancel keeps the masks, OK takes them.
void TestEditorPanels::rightsWidgetEditing()
{
    UserRightsWidget widget;
    // The masks min and 1 stand for ids 64 and 65, which the dialog must show as checked when it
    // opens.
    widget.setRights(std::numeric_limits<qint64>::min());
    widget.setRights2(1);
    auto *text1 = widget.findChild<QLineEdit *>("lineEdit_rightsValue");
    auto *text2 = widget.findChild<QLineEdit *>("lineEdit_rightsValue2");
    auto *edit = widget.findChild<QToolButton *>("toolButton_rightEdit");
    QVERIFY(text1 && text2 && edit);
    QSignalSpy changed(&widget, &UserRightsWidget::valueChanged);

    QList<int> seen;
    // Builds an answer that records the checked ids, ticks 2, unticks 65, then presses the given
    // button.
    auto tickAndAnswer = [&seen](QDialogButtonBox::StandardButton which) {
        return [&seen, which](QWidget *modal) {
            auto *dialog = qobject_cast<UserRightsDialog *>(modal);
            QVERIFY(dialog);
            seen = checkedIds(*dialog);
            dialog->rightBox(2)->setChecked(true);
            dialog->rightBox(65)->setChecked(false);
            clickButton(dialog, which);
        };
    };
    {
        testsupport::ModalAnswerer answer{tickAndAnswer(QDialogButtonBox::Cancel)};
        edit->click();
        QCOMPARE(answer.answered, 1);
    }
    // After Cancel, both text fields still show min and 1, and valueChanged is not emitted.
    QCOMPARE(seen, (QList<int>{64, 65}));
    QCOMPARE(text1->text(), QStringLiteral("-9223372036854775808"));
    QCOMPARE(text2->text(), QStringLiteral("1"));
    QCOMPARE(changed.count(), 0);
    {
        testsupport::ModalAnswerer answer{tickAndAnswer(QDialogButtonBox::Ok)};
        edit->click();
        QCOMPARE(answer.answered, 1);
    }
    // seen is again 64 and 65, so the ticks made before Cancel did not reach the widget.
    QCOMPARE(seen, (QList<int>{64, 65}));
    // OK: id 2 adds bit 1 to min, and unticking 65 takes rights2 from 1 to 0. One valueChanged
    // carries both masks.
    const qint64 expected = std::numeric_limits<qint64>::min() | 2;
    QCOMPARE(text1->text(), QString::number(expected));
    QCOMPARE(text2->text(), QStringLiteral("0"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toLongLong(), expected);
    QCOMPARE(changed.at(0).at(1).toLongLong(), qint64(0));
}

// Rows from the project's order text, moves, and what accepting writes.
void TestEditorPanels::pageOrder_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QList<int>>("outOfOrder"); // pages whose place is -1
    QTest::addColumn<QList<int>>("moves");      // row < 0: up on -row-1; else down on row
    QTest::addColumn<QStringList>("rowIds");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QList<int>>("places"); // of pages 1, 2, 3

    // Row ids are shown padded to three digits and written joined by '-'. places is each page's
    // pageOrder after OK, with -1 for a page that gets no place.
    QTest::newRow("1-2-3 as it is") << "1-2-3" << QList<int>() << QList<int>() << QStringList{"001", "002", "003"}
                                    << "001-002-003" << QList<int>{0, 1, 2};
    QTest::newRow("3-1, second up") << "3-1" << QList<int>() << QList<int>{-2} << QStringList{"003", "001"}
                                    << "001-003" << QList<int>{0, -1, 1};
    // Up on the first row and down on the last row change nothing.
    QTest::newRow("up on first, down on last") << "1-2-3" << QList<int>() << QList<int>{-1, 2}
                                               << QStringList{"001", "002", "003"} << "001-002-003" << QList<int>{0, 1, 2};
    // Down on row 0 and then down on row 1 move page 1 from the top to the bottom: 2-3-1, so page
    // 1 gets place 2.
    QTest::newRow("down then up again") << "1-2-3" << QList<int>() << QList<int>{0, 1} << QStringList{"001", "002", "003"}
                                        << "002-003-001" << QList<int>{2, 0, 1};
    // Page 2 is marked -1 after opening and then moved first. It is written first but keeps -1,
    // while page 1 takes place 1.
    QTest::newRow("a page out of the order keeps -1") << "1-2" << QList<int>{2} << QList<int>{-2}
                                                      << QStringList{"001", "002"} << "002-001" << QList<int>{1, -1, -1};
    QTest::newRow("empty order") << "" << QList<int>() << QList<int>() << QStringList() << "" << QList<int>{-1, -1, -1};
    // Id 7 has no page, and the empty part between the two dashes lists as 000. Moving row 2 up
    // gives 007-001-000, and only page 1 gets a place.
    QTest::newRow("unknown id and empty part") << "7--1" << QList<int>() << QList<int>{-3}
                                               << QStringList{"007", "000", "001"} << "007-001-000"
                                               << QList<int>{1, -1, -1};
}

// Opens three pages and optionally marks some as out of order. It then fills the list, checks each
// row's text, applies the moves, and presses OK while spies wait for one write and one
// announcement.
void TestEditorPanels::pageOrder()
{
    QFETCH(QString, order);
    QFETCH(QList<int>, outOfOrder);
    QFETCH(QList<int>, moves);
    QFETCH(QStringList, rowIds);
    QFETCH(QString, written);
    QFETCH(QList<int>, places);

    ProjectFixture fixture;
    QVERIFY(fixture.open({{1, "Boiler"}, {2, "Pumps"}, {3, "An overly long page name"}}, order));
    for (int id : outOfOrder)
        fixture.page(id)->sceneData.pageOrder = -1;

    PageOrderEditor editor;
    editor.setProject(&fixture.project);
    QCOMPARE(editor.pageList()->count(), 0); // filled on updateList only
    editor.updateList();
    QListWidget *list = editor.pageList();
    QCOMPARE(list->count(), rowIds.size());
    for (int r = 0; r < list->count(); ++r) {
        const QString text = list->item(r)->text();
        // Each row shows the padded id, then the page name left-justified to 15 characters, then
        // the file name. leftJustified does not truncate, so the long name keeps every character.
        // A page out of the order, or an id with no page, shows no name.
        QVERIFY2(text.startsWith(" PageID: " + rowIds.at(r) + " > "), qPrintable(text));
        const int id = rowIds.at(r).toInt();
        const ScaFileData *page = fixture.page(id);
        const bool named = page && !outOfOrder.contains(id);
        const QString name = named ? page->sceneData.pageName : QString();
        const QString file = page ? page->sceneData.fileName : QString();
        QCOMPARE(text, " PageID: " + rowIds.at(r) + " >  PageName: " + name.leftJustified(15) + " FileName: " + file);
    }

    auto *up = editor.findChild<QPushButton *>("pushButton_up");
    auto *down = editor.findChild<QPushButton *>("pushButton_down");
    QVERIFY(up && down);
    for (int move : moves) {
        // Decodes a move: -2 means up on row 1, and 0 means down on row 0.
        list->setCurrentRow(move < 0 ? -move - 1 : move);
        (move < 0 ? up : down)->click();
    }

    QSignalSpy writes(&fixture.project, &ProjectDeck::ZentriplexProject::pageOrderWritten);
    QSignalSpy announced(&fixture.project, &ProjectDeck::ZentriplexProject::pageOrderUpdated);
    QString storedWhenAnnounced;
    // Reads project.ini at the moment pageOrderUpdated fires. The file must already hold the new
    // order when the announcement goes out.
    connect(&fixture.project, &ProjectDeck::ZentriplexProject::pageOrderUpdated, this,
            [&] { storedWhenAnnounced = fixture.storedOrder(); });
    clickButton(&editor, QDialogButtonBox::Ok);

    QCOMPARE(writes.count(), 1);
    QCOMPARE(announced.count(), 1);
    QCOMPARE(storedWhenAnnounced, written);
    QCOMPARE(fixture.project.projectTree()->pageOrder, written);
    for (int id = 1; id <= 3; ++id)
        QVERIFY2(fixture.page(id)->sceneData.pageOrder == places.at(id - 1), qPrintable(QString::number(id)));
    // pageOrder() has one entry per listed row, including ids that match no page.
    QCOMPARE(editor.pageOrder().size(), rowIds.size());
}

// Without a project the list stays empty and nothing is written or announced.
void TestEditorPanels::pageOrderWithoutProject()
{
    PageOrderEditor editor;
    editor.updateList();
    QCOMPARE(editor.pageList()->count(), 0);
    // Down on an empty list, then OK with no project, must leave pageOrder empty.
    editor.findChild<QPushButton *>("pushButton_down")->click();
    clickButton(&editor, QDialogButtonBox::Ok);
    QVERIFY(editor.pageOrder().isEmpty());

    ProjectFixture fixture;
    QVERIFY(fixture.open({{1, "Boiler"}}, "1"));
    // The display is given the editor, and its sort button is what opens the dialog in the check
    // below.
    PageOrderDisplay display(&editor);
    editor.setProject(&fixture.project);
    QSignalSpy announced(&fixture.project, &ProjectDeck::ZentriplexProject::pageOrderUpdated);
    int rowsWhenShown = -1;
    {
        // The sort button refreshes the list before it runs the dialog.
        testsupport::ModalAnswerer answer{[&](QWidget *modal) {
            // The modal being run is the editor itself. By the time it shows, it already lists the
            // project's single page.
            QCOMPARE(modal, &editor);
            rowsWhenShown = editor.pageList()->count();
            clickButton(&editor, QDialogButtonBox::Cancel);
        }};
        display.findChild<QPushButton *>("pushButton_sortPages")->click();
        QCOMPARE(answer.answered, 1);
    }
    // Cancel neither announces nor rewrites, so the ini still holds 1.
    QCOMPARE(rowsWhenShown, 1);
    QCOMPARE(announced.count(), 0);
    QCOMPARE(fixture.storedOrder(), QStringLiteral("1"));
}

// Choosing page images: copied into the project's images folder through a
// temporary file, asked before a different image of the same name goes.
void TestEditorPanels::imageChooser()
{
    Core::DocumentManager documents;
    QTemporaryDir project;
    QTemporaryDir outside;
    const QString images = project.filePath("images");
    ImageChooser chooser;
    chooser.setFilePath(project.path());
    // imageFolder is the base path, the native separator, and images.
    QCOMPARE(chooser.imageFolder(), project.path() + QDir::separator() + "images");
    auto *line = chooser.findChild<QLineEdit *>("lineEdit_imagePath");
    auto *select = chooser.findChild<QToolButton *>("toolButton_imageSelect");
    auto *clear = chooser.findChild<QPushButton *>("pushButton_clear");
    QVERIFY(line && select && clear);
    QVERIFY(line->isReadOnly());
    QSignalSpy changed(&chooser, &ImageChooser::textChanged);

    const QString logo = outside.filePath("logo.png");
    QVERIFY(testsupport::writeFile(logo, "new logo"));
    // The starting folder that the file question must be offered.
    Core::DocumentManager::setFileDialogLastVisitedDirectory(project.path());

    // A cancelled dialog changes nothing, not even the last folder.
    {
        FileChoices ask{{QString()}};
        select->click();
        // The file question is asked once, with this title and with the last-visited folder as its
        // start.
        QCOMPARE(ask.titles, QStringList{"Select background image file"});
        QCOMPARE(ask.folders, QStringList{project.path()});
    }
    QCOMPARE(Core::DocumentManager::fileDialogLastVisitedDirectory(), project.path());
    QCOMPARE(changed.count(), 0);
    // A cancelled choice does not even create the images folder.
    QVERIFY(!QFileInfo::exists(images));

    // From outside the project: copied, shown relative, emitted; the last folder follows.
    {
        FileChoices ask{{logo}};
        select->click();
        QVERIFY(ask.answers.isEmpty());
    }
    // The chosen file lands as images/logo.png with the same bytes, and the field and the signal
    // carry the path relative to the base. The last-visited folder becomes the source file's
    // folder.
    QCOMPARE(testsupport::readFile(images + "/logo.png"), QByteArray("new logo"));
    QCOMPARE(chooser.text(), QStringLiteral("images/logo.png"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("images/logo.png"));
    QCOMPARE(Core::DocumentManager::fileDialogLastVisitedDirectory(), outside.path());

    // Already in the images folder: nothing is copied (the file stays the same inode).
    QVERIFY(testsupport::writeFile(images + "/tank.png", "tank"));
    const ino_t before = inodeOf(images + "/tank.png");
    {
        FileChoices ask{{images + "/tank.png"}};
        select->click();
        QVERIFY(ask.answers.isEmpty());
    }
    QCOMPARE(inodeOf(images + "/tank.png"), before);
    QCOMPARE(chooser.text(), QStringLiteral("images/tank.png"));

    // The program's own changes are signalled too: the editing widget stores on them.
    chooser.setText("images/other.png");
    // setText emits textChanged just as a choice does, so the stored value follows code too.
    QCOMPARE(changed.last().at(0).toString(), QStringLiteral("images/other.png"));

    // Clear empties the field and keeps the file.
    clear->click();
    QCOMPARE(chooser.text(), QString());
    QCOMPARE(changed.last().at(0).toString(), QString());
    QVERIFY(QFileInfo::exists(images + "/tank.png"));
}

void TestEditorPanels::imageChooserSameName_data()
{
    QTest::addColumn<int>("answer"); // to the question; 0 when none is asked
    QTest::addColumn<qint64>("fileLimit"); // 0: no limit
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("warned");
    // With a different file of the same name already in images, the chooser asks Replace Image.
    // Yes copies the chosen bytes over it, while No keeps the old bytes and the earlier text.
    QTest::newRow("replaced after Yes") << int(QMessageBox::Yes) << qint64(0) << QByteArray("chosen bytes")
                                        << "images/pump.png" << false;
    QTest::newRow("kept after No") << int(QMessageBox::No) << qint64(0) << QByteArray("old") << "earlier" << false;
    // Only 4 bytes may be written during the click, so the 12-byte copy fails after Yes. A second
    // box then starts with Cannot write and the target path, and the old file and text remain.
    QTest::newRow("failed copy keeps the old image") << int(QMessageBox::Yes) << qint64(4) << QByteArray("old")
                                                     << "earlier" << true;
}

void TestEditorPanels::imageChooserSameName()
{
    QFETCH(int, answer);
    QFETCH(qint64, fileLimit);
    QFETCH(QByteArray, stored);
    QFETCH(QString, text);
    QFETCH(bool, warned);
    Core::DocumentManager documents;
    QTemporaryDir project;
    QTemporaryDir outside;
    const QString images = project.filePath("images");
    QVERIFY(QDir().mkpath(images));
    QVERIFY(testsupport::writeFile(images + "/pump.png", "old"));
    QVERIFY(testsupport::writeFile(outside.filePath("pump.png"), "chosen bytes"));
    ImageChooser chooser;
    chooser.setFilePath(project.path());
    chooser.setText("earlier");

    FileChoices ask{{outside.filePath("pump.png")}};
    // The two answers are used in order: the replace question first, then OK on a warning. The
    // second is reached only in the failed-copy row.
    testsupport::ModalAnswerer boxes{answerBox(QMessageBox::StandardButton(answer)), answerBox(QMessageBox::Ok)};
    {
        // The limit lives only while the click runs, and its scope ends before the files are read
        // back.
        std::unique_ptr<testsupport::FileSizeLimit> limit;
        if (fileLimit)
            limit = std::make_unique<testsupport::FileSizeLimit>(fileLimit);
        chooser.findChild<QToolButton *>("toolButton_imageSelect")->click();
    }
    QCOMPARE(boxes.answered, warned ? 2 : 1);
    QCOMPARE(boxes.titles.at(0), QStringLiteral("Replace Image"));
    if (warned)
        QVERIFY2(boxes.texts.at(1).startsWith("Cannot write " + images + "/pump.png"), qPrintable(boxes.texts.at(1)));
    QCOMPARE(testsupport::readFile(images + "/pump.png"), stored);
    QCOMPARE(chooser.text(), text);
    // In every row, images holds only pump.png afterwards, whether the copy succeeded, was
    // declined, or failed.
    QCOMPARE(QDir(images).entryList(QDir::Files), QStringList{"pump.png"}); // no temporary left
}

// Outside a project the base is the page's folder: the image goes into its
// images folder, where the page's background is looked up. Without a base
// there is no folder to copy into, and the engineer is told.
void TestEditorPanels::imageChooserOutsideProject()
{
    Core::DocumentManager documents;
    QTemporaryDir dir;
    QTemporaryDir outside;
    QVERIFY(testsupport::writeFile(outside.filePath("logo.png"), "logo"));
    ImageChooser chooser;
    chooser.setFilePath(dir.path());
    {
        FileChoices ask{{outside.filePath("logo.png")}};
        chooser.findChild<QToolButton *>("toolButton_imageSelect")->click();
    }
    QCOMPARE(testsupport::readFile(dir.filePath("images/logo.png")), QByteArray("logo"));
    QCOMPARE(chooser.text(), QStringLiteral("images/logo.png"));

    ImageChooser unsaved;
    // An empty base gives an empty imageFolder. Choosing a file then shows one Page Image box and
    // leaves the text empty.
    unsaved.setFilePath(QString());
    QVERIFY(unsaved.imageFolder().isEmpty());
    FileChoices ask{{outside.filePath("logo.png")}};
    testsupport::ModalAnswerer boxes{answerBox(QMessageBox::Ok)};
    unsaved.findChild<QToolButton *>("toolButton_imageSelect")->click();
    QCOMPARE(boxes.answered, 1);
    QCOMPARE(boxes.titles.at(0), QStringLiteral("Page Image"));
    QCOMPARE(unsaved.text(), QString());
}

// Checks the two-column page table: its row labels in order, its alternate row colour, and the
// bold first row with its ObjectName tooltip. It also checks that itemModelIndex maps row 3 to
// column 0 of the table's own model.
void TestEditorPanels::pagePanel()
{
    PagePropTable table;
    QCOMPARE(table.columnCount(), 2);
    QCOMPARE(table.headerItem()->text(0), QStringLiteral("Property"));
    QCOMPARE(table.headerItem()->text(1), QStringLiteral("Value"));
    QStringList labels;
    for (int i = 0; i < table.topLevelItemCount(); ++i)
        labels << table.topLevelItem(i)->text(0);
    QCOMPARE(labels, (QStringList{"PageName", "PageID", "PageOrder", "PageType", "ScaleOnStart", "CustomPageSize",
                                  "PageWidth", "PageHeight", "BgImage", "PageIcon", "Add Scroll Text", "Access Rights"}));
    QVERIFY(table.styleSheet().contains("alternate-background-color: #eabfff;"));
    QVERIFY(table.alternatingRowColors());
    QTreeWidgetItem *first = table.topLevelItem(0);
    // Weight 75 marks the first row as bold, and the second row must be lighter.
    QCOMPARE(first->font(0).weight(), 75);
    QCOMPARE(first->toolTip(0), QStringLiteral("ObjectName"));
    QVERIFY(table.topLevelItem(1)->font(0).weight() < 75);
    const QModelIndex index = table.itemModelIndex(table.topLevelItem(3));
    QCOMPARE(index.row(), 3);
    QCOMPARE(index.column(), 0);
    QCOMPARE(index.data().toString(), QStringLiteral("PageType"));
}

void TestEditorPanels::objectPanelRows()
{
    ObjectPropTable table(nullptr);
    QCOMPARE(table.findChild<QTabWidget *>()->currentIndex(), 0);
    // There is no tree 4, so the index comes back invalid.
    QVERIFY(!table.itemModelIndex(table.tree(1)->topLevelItem(0), 4).isValid());
    // Summarises each top-level group as its text, then '*' when its weight is 75, then its child
    // labels in brackets. One list comparison then covers order, boldness and children together.
    auto outline = [](QTreeWidget *tree) {
        QStringList out;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem *group = tree->topLevelItem(i);
            QStringList rows;
            for (int j = 0; j < group->childCount(); ++j)
                rows << group->child(j)->text(0);
            out << group->text(0) + (group->font(0).weight() == 75 ? "*" : "") + "[" + rows.join(',') + "]";
        }
        return out;
    };
    QCOMPARE(outline(table.tree(1)),
             (QStringList{"objectName*[]", "objectType*[]", "geometry*[X,Y,Width,Height,Rotation]",
                          "static*[Label Offset X,Label Offset Y,Label Text,Label Stylesheet,Text Width]",
                          "events*[Event Type,Event Action,Event Target Tag,Go to Page]"}));
    QCOMPARE(outline(table.tree(2)),
             (QStringList{"property tags*[Image Index Tag,Label Tag,Position X,Position Y,Width,Height,Rotation Angle,"
                          "Text Color,Mask Color,Mask Opacity]",
                          "custom tags*[Custom Property1,Custom Property2,Custom Property3,Custom Property4,"
                          "Custom Property5,Custom Property6,Custom Property7]"}));
    QCOMPARE(outline(table.tree(3)), (QStringList{"limits*[Values]", "tooltip*[Text]", "macro*[Macro]", "weblink*[Link]",
                                                  "images*[Im0,Im1,Im2,Im3,Im4,Im5,Im6,Im7,Im8,Im9]"}));
    // All three trees share the same alternate row colour and have alternating rows turned on.
    for (int n = 1; n <= 3; ++n) {
        QVERIFY(table.tree(n)->styleSheet().contains("alternate-background-color: #bfffbf;"));
        QVERIFY(table.tree(n)->alternatingRowColors());
    }
}

// The limits and link editors: ranges, signals by code, and the sub-widgets
// following their boxes.
void TestEditorPanels::limiterAndWeblink()
{
    ValueLimiter limiter;
    auto *low = limiter.findChild<QDoubleSpinBox *>("doubleSpinBox_minimum");
    auto *high = limiter.findChild<QDoubleSpinBox *>("doubleSpinBox_maximum");
    QVERIFY(low && high);
    QVERIFY(low->isEnabled() && high->isEnabled() && !limiter.limitsActive());
    QSignalSpy lows(&limiter, &ValueLimiter::lowValChanged);
    QSignalSpy highs(&limiter, &ValueLimiter::highValChanged);
    // Setting -5 reads back as 0. The next check shows that no lowValChanged was emitted for it.
    limiter.setLowLimit(-5.0f);
    QCOMPARE(limiter.lowLimit(), 0.0f);
    QCOMPARE(lows.count(), 0); // still 0: nothing changed
    // A low of 500 above a high of 20.5 is accepted, because the two limits are not checked
    // against each other. Each setter emits once.
    limiter.setLowLimit(500.0f);
    limiter.setHighLimit(20.5f);
    QCOMPARE(limiter.lowLimit(), 500.0f);
    QCOMPARE(limiter.highLimit(), 20.5f);
    QCOMPARE(lows.count(), 1);
    QCOMPARE(lows.at(0).at(0).toFloat(), 500.0f);
    QCOMPARE(highs.count(), 1);
    // 1e16 is held at 1e15. A float cannot hold 1e15 exactly, so both sides are compared as that
    // value after rounding to float.
    limiter.setHighLimit(1e16f);
    QCOMPARE(double(limiter.highLimit()), double(float(1e15)));
    // Turning limits off by code disables both spin boxes. Clicking the box turns them back on and
    // emits clicked(true) once.
    limiter.setLimitsActive(false);
    QVERIFY(!low->isEnabled() && !high->isEnabled());
    QSignalSpy limitClicks(&limiter, &ValueLimiter::clicked);
    limiter.findChild<QCheckBox *>("checkBox_setLimits")->click();
    QVERIFY(low->isEnabled() && high->isEnabled() && limiter.limitsActive());
    QCOMPARE(limitClicks.count(), 1);
    QCOMPARE(limitClicks.at(0).at(0).toBool(), true);

    WeblinkSelection link;
    auto *address = link.findChild<QLineEdit *>("lineEdit_link");
    QVERIFY(address);
    QCOMPARE(address->placeholderText(), QStringLiteral("link address"));
    QSignalSpy linkClicks(&link, &WeblinkSelection::clicked);
    // Setting the address and disabling by code emit no clicked. The address is kept while the
    // field is disabled, and a click re-enables it with one signal.
    link.setLinkAddress("http://plant/boiler");
    link.setLinkActive(false);
    QVERIFY(!address->isEnabled());
    QCOMPARE(link.linkAdress(), QStringLiteral("http://plant/boiler"));
    QCOMPARE(linkClicks.count(), 0);
    link.findChild<QCheckBox *>("checkBox_link")->click();
    QVERIFY(address->isEnabled() && link.linkActive());
    QCOMPARE(linkClicks.count(), 1);
}

// Every image the plug-in (or the host under it) shows by a ":/images/" path
// is there: a missing one leaves its button blank.
void TestEditorPanels::pluginImages()
{
    // Collects every :/images/ png path written in the .cpp, .h and .ui files directly in
    // PAGESMITH_SOURCE_DIR. Subfolders are not searched.
    const QRegularExpression pattern(QStringLiteral(":/images/[A-Za-z0-9_.-]+\\.png"));
    QStringList names;
    const QDir sources(QStringLiteral(PAGESMITH_SOURCE_DIR));
    for (const QFileInfo &file : sources.entryInfoList({"*.cpp", "*.h", "*.ui"}, QDir::Files)) {
        QFile in(file.filePath());
        QVERIFY(in.open(QIODevice::ReadOnly));
        auto found = pattern.globalMatch(QString::fromUtf8(in.readAll()));
        while (found.hasNext())
            names << found.next().captured();
    }
    names.removeDuplicates();
    // These six paths must be among those found, which shows the scan itself matched something.
    for (const char *used : {":/images/font-color-icon.png", ":/images/fill-icon.png", ":/images/text_align_left.png",
                             ":/images/text_align_center.png", ":/images/text_align_right.png", ":/images/io.png"})
        QVERIFY2(names.contains(QLatin1String(used)), used);
    // A path whose QImage does not load is collected. The test passes only when the list stays
    // empty.
    QStringList missing;
    for (const QString &name : qAsConst(names))
        if (QImage(name).isNull())
            missing << name;
    QCOMPARE(missing, QStringList());
}

QTEST_MAIN(TestEditorPanels)
#include "tst_editorpanels.moc"
