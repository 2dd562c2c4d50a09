// The page editor's tag and page pickers with their search dialogs, the
// drop-down list they share, and the macro text highlighter.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include "customcombobox.h"
#include "highlighter.h"
#include "modalanswerer.h"
#include "pageselectcombobox.h"
#include "pageselector.h"
#include "projectdata.h"
#include "projectdbfixture.h"
#include "tagchannelitemmodel.h"
#include "tagcombobox.h"
#include "tagselectbox.h"
#include "tagselector.h"
#include "testsupport.h"

using testsupport::ModalAnswerer;

namespace {

// The tags of the fixture project, by id; the database adds the placeholder -1.
const QList<QPair<int, QString>> kTags = {{1, "Temp1"}, {2, "ROOMTEMP"}, {3, "A.1"}, {4, "AB1"},
                                           {5, "Pump"},  {6, "Pump"},     {7, "Valve"}};

// Scans column 1 from the top and returns the first row whose text equals name, or -1 if none.
// With the two tags named "Pump" (ids 5 and 6), it returns the row of whichever comes first in the
// model.
int rowNamed(const QAbstractItemModel *m, const QString &name)
{
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 1).data().toString() == name)
            return r;
    return -1;
}

// Compares column 0 as text against the decimal form of id, so id 7 matches the cell "7"; gives
// the first such row or -1.
int rowOfId(const QAbstractItemModel *m, int id)
{
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 0).data().toString() == QString::number(id))
            return r;
    return -1;
}

// What a list view shows, in its order.
QStringList shown(const QListView *view)
{
    QStringList names;
    const QAbstractItemModel *m = view->model();
    // The m && guard lets a view without a model yield an empty list. The column is the view's own
    // modelColumn, so a view showing names returns names.
    for (int r = 0; m && r < m->rowCount(); ++r)
        names << m->index(r, view->modelColumn()).data().toString();
    return names;
}

QListView *listOf(QWidget *dialog)
{
    // Returns the first QListView found under the widget, or null if there is none; the dialogs
    // here are searched for their single list.
    return dialog->findChild<QListView *>();
}

// A double click on the list row that shows `name`, as a person makes it.
void doubleClickOn(QWidget *dialog, const QString &name)
{
    QListView *view = listOf(dialog);
    const QStringList names = shown(view);
    const int row = names.indexOf(name);
    // On a miss, the failure message lists every shown name. QVERIFY2 returns from this helper
    // only, so the caller goes on running after the failure is recorded.
    QVERIFY2(row >= 0, qPrintable(names.join(',')));
    // The row is a position in the view's own model, which may be filtered, so the index is built
    // there and not in the source model.
    const QModelIndex index = view->model()->index(row, view->modelColumn());
    // Without scrolling, a row below the visible area would have a visualRect outside the
    // viewport, and the clicks would land on nothing.
    view->scrollTo(index);
    // as the window system delivers it: a click, then the double click
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

void cancel(QWidget *dialog)
{
    // Finds the dialog's cancel button by its object name and clicks it.
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButton_cancel")), Qt::LeftButton);
}

void clickSearch(QWidget *picker, const char *name = "toolButton_tagSearch")
{
    // The default is the tag pickers' search button; the page picker passes
    // "toolButton_pageSearch" instead.
    QTest::mouseClick(picker->findChild<QToolButton *>(QLatin1String(name)), Qt::LeftButton);
}

// The same columns as the flat tag model, without the placeholder row.
void fillPlain(QStandardItemModel &m)
{
    // Only columns 0 (id) and 1 (name) are filled. Rows follow kTags, so row r holds id r+1: row 0
    // is "1"/"Temp1", and the two "Pump" tags sit at rows 4 and 5.
    m.setColumnCount(25);
    for (const auto &tag : kTags)
        m.appendRow({new QStandardItem(QString::number(tag.first)), new QStandardItem(tag.second)});
}

// One page record of a project tree; the tree's test owns it.
ScaFileData *page(ProjectDataTree &tree, const QString &file, const QString &name, int id)
{
    // Pages are keyed by file name in tree.data, so two pages may share one id if their files
    // differ; pageValue relies on this.
    auto *p = new ScaFileData;
    p->sceneData.pageName = name;
    p->sceneData.pageID = id;
    tree.data.insert(file, p);
    return p;
}

// One code per character for the formats the highlighter gives.
QChar code(const QTextCharFormat &f)
{
    // Maps a format to one letter. Any unexpected mix gives '?', so a stray colour or emphasis
    // shows up in the comparison instead of passing.
    const bool bold = f.fontWeight() == QFont::Bold;
    const QString fg = f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name() : QString();
    // A background is accepted only as white bold on black ('W'); any other background gives '?'.
    if (f.hasProperty(QTextFormat::BackgroundBrush))
        return fg == "#ffffff" && f.background().color() == Qt::black && bold ? 'W' : '?';
    // Without a foreground the character counts as uncoloured ('.'), unless it is bold or italic.
    if (fg.isEmpty())
        return f.fontWeight() > QFont::Normal || f.fontItalic() ? '?' : '.';
    static const QHash<QString, QChar> boldCodes = {
        {"#800000", 'R'}, {"#000080", 'B'}, {"#808000", 'Y'}, {"#800080", 'M'}};
    static const QHash<QString, QChar> plainCodes = {{"#ff0000", 'r'}, {"#008000", 'g'}};
    // Italic is accepted only as non-bold blue ('i').
    if (f.fontItalic())
        return fg == "#0000ff" && !bold ? 'i' : '?';
    // Bold picks from the dark set and plain from the light set. For example, #800000 bold gives
    // 'R', but #800000 not bold is absent from plainCodes and gives '?'.
    return (bold ? boldCodes : plainCodes).value(fg, '?');
}

QString codesOf(const QTextBlock &block)
{
    // A block's length counts its closing separator, hence the -1. Characters that no format range
    // covers stay '.', and ranges are clipped at the text's end; where ranges overlap, the later
    // range wins.
    QString codes(block.length() - 1, '.');
    for (const QTextLayout::FormatRange &range : block.layout()->formats())
        for (int i = range.start; i < range.start + range.length && i < codes.size(); ++i)
            codes[i] = code(range.format);
    return codes;
}

} // namespace

// Every private slot is a test function, and each _data slot feeds table rows to the slot of the
// same name. QtTest calls initTestCase before them and cleanupTestCase after them.
class tst_EditorPickers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void tagSearchFilter_data();
    void tagSearchFilter();
    void tagSearchPrefill();
    void tagSearchChoosesSourceRow_data();
    void tagSearchChoosesSourceRow();
    void tagSearchCancelKeepsPicker();
    void unknownTagIdChangesNothing();
    void tagIdSelects();
    void tagBoxMapsItsText();
    void tagRowsFollowModel();
    void clearButton_data();
    void clearButton();

    void comboBoxLeavesWheelAndFocus();

    void pageValue();
    void pageSearch();
    void pageFilterAndRefresh();

    void highlighter_data();
    void highlighter();

private:
    // A single project database shared by all tag tests; it is opened in initTestCase.
    testsupport::ProjectDb m_db{DB_SQLITE};
    QStandardItemModel *m_tags = nullptr; // the database's flat tag model
};

void tst_EditorPickers::initTestCase()
{
    QString why;
    // open reports its reason through why; if it fails, the message is printed and the whole run
    // stops there.
    QVERIFY2(m_db.open(&why), qPrintable(why));
    testsupport::addChannelTags(m_db.pdb.get(), kTags);
    m_tags = m_db.pdb->tagChannelItemModel()->getTagModel();
    // Seven tags plus the placeholder that the database adds gives 8 rows.
    QCOMPARE(m_tags->rowCount(), kTags.size() + 1);
    QVERIFY(rowNamed(m_tags, "-1") >= 0);
}

void tst_EditorPickers::cleanupTestCase()
{
    // Drops the project database once every test has run.
    m_db.pdb.reset();
}

// ---------------------------------------------------------------------------
// Tag pickers

void tst_EditorPickers::tagSearchFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("names");
    // The filter is a case-insensitive pattern that matches anywhere in the name: "." matches any
    // character, so "A.1" also finds "AB1", and "[" does not compile and shows nothing.
    QTest::newRow("anywhere, any case") << "temp" << QStringList{"Temp1", "ROOMTEMP"};
    QTest::newRow("empty: every tag") << "" << QStringList{"-1", "Temp1", "ROOMTEMP", "A.1", "AB1", "Pump", "Pump", "Valve"};
    QTest::newRow("pattern characters") << "A.1" << QStringList{"A.1", "AB1"};
    QTest::newRow("alternation") << "^pump|valve" << QStringList{"Pump", "Pump", "Valve"};
    QTest::newRow("invalid pattern") << "[" << QStringList{};
    QTest::newRow("nothing matches") << "zz" << QStringList{};
}

void tst_EditorPickers::tagSearchFilter()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, names);
    TagSelector selector;
    selector.setModel(m_tags);
    // Checks the list's model for consistency during every change the typed filter causes;
    // violations are reported as QtTest failures.
    QAbstractItemModelTester tester(listOf(&selector)->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Types one character at a time, so the list is refiltered after each keystroke.
    QTest::keyClicks(selector.findChild<QLineEdit *>(QStringLiteral("lineEdit")), filter);
    QStringList got = shown(listOf(&selector));
    // Only the set of names is checked, not their order; both "Pump" entries must still appear.
    got.sort();
    names.sort();
    QCOMPARE(got, names);
}

// The box's text fills the filter line as a pattern.
void tst_EditorPickers::tagSearchPrefill()
{
    TagSelectBox box;
    box.setModel(m_tags);
    // Tag 3 is "A.1". Used as a pattern, its dot matches "B", so the dialog shows "AB1" as well.
    box.setCurrentTagId(3); // A.1
    QStringList seen;
    {
        // Runs the lambda on the modal dialog once it opens; here it records the list and then
        // cancels.
        ModalAnswerer answer([&](QWidget *dialog) {
            seen = shown(listOf(dialog));
            cancel(dialog);
        });
        clickSearch(&box);
        // Exactly one dialog opened, titled "Select Tag".
        QCOMPARE(answer.titles, QStringList{"Select Tag"});
    }
    seen.sort();
    QCOMPARE(seen, (QStringList{"A.1", "AB1"}));
}

void tst_EditorPickers::tagSearchChoosesSourceRow_data()
{
    QTest::addColumn<bool>("comboBox");
    QTest::newRow("tag box") << false;
    QTest::newRow("tag combo box") << true;
}

// A double click in the filtered list picks the source model's row.
void tst_EditorPickers::tagSearchChoosesSourceRow()
{
    QFETCH(bool, comboBox);
    TagSelectBox box;
    TagComboBox combo;
    // Both pickers are built, but only the one the row names is searched; the cast gives both
    // branches the type QWidget*.
    QWidget *picker = comboBox ? static_cast<QWidget *>(&combo) : &box;
    box.setModel(m_tags);
    combo.setModel(m_tags);
    combo.setModelColumn(1);
    // A string-based signal is used because picker is only known as a QWidget.
    QSignalSpy changed(picker, SIGNAL(currentIndexChanged(int)));

    const int room = rowNamed(m_tags, "ROOMTEMP");
    {
        ModalAnswerer answer([](QWidget *dialog) {
            dialog->findChild<QLineEdit *>()->setText("temp");
            // Filtering on "temp" leaves Temp1 and ROOMTEMP, with ROOMTEMP at shown row 1.
            QCOMPARE(shown(listOf(dialog)).indexOf("ROOMTEMP"), 1); // not its source row
            doubleClickOn(dialog, "ROOMTEMP");
        });
        clickSearch(picker);
        QCOMPARE(answer.answered, 1);
    }
    // The source row differs from the shown row 1, so a picker that reported the shown row would
    // fail the next check.
    QVERIFY(room != 1);
    QCOMPARE(changed.count(), 1);
    // The signal carries ROOMTEMP's source row.
    QCOMPARE(changed.first().first().toInt(), room);
    QCOMPARE(comboBox ? combo.currentText() : box.currentText(), QStringLiteral("ROOMTEMP"));
    QCOMPARE(comboBox ? combo.getCurrentTagId() : box.getCurrentTagId(), 2);
}

// A cancelled search leaves the picker as it was, also after an accepted one.
void tst_EditorPickers::tagSearchCancelKeepsPicker()
{
    TagSelectBox box;
    box.setModel(m_tags);
    TagComboBox combo;
    combo.setModel(m_tags);
    combo.setModelColumn(1);
    for (QWidget *picker : {static_cast<QWidget *>(&box), static_cast<QWidget *>(&combo)}) {
        {
            ModalAnswerer answer([](QWidget *dialog) {
                dialog->findChild<QLineEdit *>()->setText("valve");
                doubleClickOn(dialog, "Valve");
            });
            clickSearch(picker);
        }
        // The spy is created after the accepted search, so it counts only what the cancelled
        // search emits.
        QSignalSpy changed(picker, SIGNAL(currentIndexChanged(int)));
        {
            ModalAnswerer answer([](QWidget *dialog) {
                dialog->findChild<QLineEdit *>()->setText("temp");
                cancel(dialog);
            });
            clickSearch(picker);
            QCOMPARE(answer.answered, 1);
        }
        // Cancelling after refiltering to "temp" emits nothing.
        QCOMPARE(changed.count(), 0);
    }
    QCOMPARE(box.currentText(), QStringLiteral("Valve"));
    QCOMPARE(box.getCurrentTagId(), 7);
    QCOMPARE(combo.currentText(), QStringLiteral("Valve"));
    QCOMPARE(combo.getCurrentTagId(), 7);
}

void tst_EditorPickers::unknownTagIdChangesNothing()
{
    TagSelectBox box;
    box.setModel(m_tags);
    box.setCurrentTagId(1);
    TagComboBox combo;
    combo.setModel(m_tags);
    combo.setModelColumn(1);
    combo.setCurrentTagId(1);
    QSignalSpy boxChanged(&box, &TagSelectBox::currentIndexChanged);
    QSignalSpy comboChanged(&combo, &TagComboBox::currentIndexChanged);

    // Id 999 is in neither model; both pickers keep "Temp1" and emit nothing.
    box.setCurrentTagId(999);
    combo.setCurrentTagId(999);
    QCOMPARE(box.currentText(), QStringLiteral("Temp1"));
    QCOMPARE(combo.currentText(), QStringLiteral("Temp1"));
    QCOMPARE(boxChanged.count() + comboChanged.count(), 0);
}

// The combo box reports a found id, the box stays silent.
void tst_EditorPickers::tagIdSelects()
{
    TagSelectBox box;
    box.setModel(m_tags);
    TagComboBox combo;
    combo.setModel(m_tags);
    combo.setModelColumn(1);
    QSignalSpy boxChanged(&box, &TagSelectBox::currentIndexChanged);
    QSignalSpy comboChanged(&combo, &TagComboBox::currentIndexChanged);

    box.setCurrentTagId(7);
    combo.setCurrentTagId(7);
    const int valve = rowNamed(m_tags, "Valve");
    QCOMPARE(box.currentText(), QStringLiteral("Valve"));
    // The box moves to Valve's source row even though it emits no signal.
    QCOMPARE(box.currentIndex(), valve);
    QCOMPARE(boxChanged.count(), 0);
    QCOMPARE(combo.currentIndex(), valve);
    // The combo box emits exactly once, carrying Valve's row.
    QCOMPARE(comboChanged.count(), 1);
    QCOMPARE(comboChanged.first().first().toInt(), valve);
    QCOMPARE(combo.getCurrentTagId(), 7);
}

void tst_EditorPickers::tagBoxMapsItsText()
{
    TagSelectBox box;
    box.setModel(m_tags);
    // A fresh box has no row, and reads id -1, the same id as the placeholder.
    QCOMPARE(box.currentIndex(), -1);
    QCOMPARE(box.getCurrentTagId(), -1);

    box.setCurrentTagId(4);
    QCOMPARE(box.getCurrentTagId(), 4);
    box.setCurrentIndex(-1);
    QCOMPARE(box.currentText(), QString());
    QCOMPARE(box.getCurrentTagId(), -1);
    // One past the last row is out of range and leaves the text empty.
    box.setCurrentIndex(m_tags->rowCount());
    QCOMPARE(box.currentText(), QString());

    // the second of two tags named alike reads back as the first
    box.setCurrentTagId(6);
    QCOMPARE(box.currentText(), QStringLiteral("Pump"));
    // Id 6 shows "Pump" and then reads back as id 5, the first row named "Pump"; the id is looked
    // up again from the shown text.
    QCOMPARE(box.currentIndex(), rowOfId(m_tags, 5));
    QCOMPARE(box.getCurrentTagId(), 5);
}

// Ids and names are found where the rows stand after the model changed.
void tst_EditorPickers::tagRowsFollowModel()
{
    // A separate model, so the row edits below leave the shared database model untouched.
    QStandardItemModel m;
    fillPlain(m);
    TagSelectBox box;
    box.setModel(&m);
    TagComboBox combo;
    combo.setModel(&m);
    combo.setModelColumn(1);
    box.setCurrentTagId(7);
    QCOMPARE(box.getCurrentTagId(), 7);

    // A row appended after setModel is found by id at once.
    m.appendRow({new QStandardItem("8"), new QStandardItem("Fan")});
    box.setCurrentTagId(8);
    QCOMPARE(box.currentText(), QStringLiteral("Fan"));
    QCOMPARE(box.getCurrentTagId(), 8);

    m.removeRow(0); // every row moves up
    combo.setCurrentTagId(8);
    QCOMPARE(combo.currentText(), QStringLiteral("Fan"));
    QCOMPARE(combo.getCurrentTagId(), 8);

    // With no call on the box, it now reads 9, because the first row named "Fan" is the new one.
    m.insertRow(0, {new QStandardItem("9"), new QStandardItem("Fan")}); // a first "Fan"
    QCOMPARE(box.getCurrentTagId(), 9);

    m.item(0, 1)->setText("Heater"); // renamed
    // Once row 0 is renamed, "Fan" is left only on id 8.
    QCOMPARE(box.getCurrentTagId(), 8);
    m.item(0, 0)->setText("10"); // renumbered
    box.setCurrentTagId(10);
    QCOMPARE(box.currentText(), QStringLiteral("Heater"));
    QCOMPARE(box.getCurrentTagId(), 10);
    // Id 9 no longer exists, so the box keeps "Heater".
    box.setCurrentTagId(9);
    QCOMPARE(box.currentText(), QStringLiteral("Heater"));

    // clear removes every row and column; both pickers then read -1, and looking up id 10 finds
    // nothing.
    m.clear(); // a reset
    QCOMPARE(box.getCurrentTagId(), -1);
    combo.setCurrentTagId(10);
    QCOMPARE(combo.getCurrentTagId(), -1);
}

void tst_EditorPickers::clearButton_data()
{
    QTest::addColumn<bool>("placeholder");
    QTest::newRow("database model: the placeholder tag") << true;
    QTest::newRow("plain model: nothing to clear to") << false;
}

void tst_EditorPickers::clearButton()
{
    QFETCH(bool, placeholder);
    QStandardItemModel plain;
    fillPlain(plain);
    QStandardItemModel *m = placeholder ? m_tags : &plain;
    TagSelectBox box;
    box.setModel(m);
    box.setCurrentTagId(7);
    QSignalSpy changed(&box, &TagSelectBox::currentIndexChanged);

    // The clear button, found by its object name "toolButton".
    QTest::mouseClick(box.findChild<QToolButton *>(QStringLiteral("toolButton")), Qt::LeftButton);
    if (placeholder) {
        // With the placeholder row present, clearing selects "-1" and emits once with that row.
        QCOMPARE(box.currentText(), QStringLiteral("-1"));
        QCOMPARE(box.getCurrentTagId(), -1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toInt(), rowNamed(m, "-1"));
    } else {
        // With no "-1" row, the click changes neither the text nor the id and emits nothing.
        QCOMPARE(box.currentText(), QStringLiteral("Valve"));
        QCOMPARE(box.getCurrentTagId(), 7);
        QCOMPARE(changed.count(), 0);
    }
}

// ---------------------------------------------------------------------------
// The drop-down list of the panels

// Scrolling a panel over a list never changes its entry; Tab passes it by.
void tst_EditorPickers::comboBoxLeavesWheelAndFocus()
{
    QScrollArea area;
    area.resize(200, 120);
    // After setWidget, the scroll area owns the panel and through it every widget below.
    auto *panel = new QWidget;
    auto *column = new QVBoxLayout(panel);
    auto *before = new QLineEdit;
    auto *box = new CustomComboBox(nullptr);
    auto *after = new QLineEdit;
    box->addItems({"one", "two", "three"});
    box->setCurrentIndex(1);
    column->addWidget(before);
    column->addWidget(box);
    column->addWidget(after);
    // The spacing makes the panel taller than the 120-pixel area, so the vertical bar has room to
    // move.
    column->addSpacing(1000);
    area.setWidget(panel);
    area.show();
    // The window must be active for the focus checks below to take effect.
    QApplication::setActiveWindow(&area);
    QVERIFY(QTest::qWaitForWindowActive(&area, testsupport::HangMs));

    QScrollBar *bar = area.verticalScrollBar();
    QCOMPARE(bar->value(), 0);
    const QPoint at = box->rect().center();
    // An angle delta of (0, -120) is one notch toward the user, which scrolls the area down and
    // raises the bar's value.
    QWheelEvent turn(at, box->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    // from the window system, as a mouse gives it: only such turns travel to the parents
    QSpontaneKeyEvent::setSpontaneous(&turn);
    // The event goes straight to the list; the area can only scroll if the list passes it on.
    qApp->notify(box, &turn);
    QVERIFY(bar->value() > 0);
    // Index 1 ("two") is unchanged: the turn scrolled the area but did not step the list.
    QCOMPARE(box->currentIndex(), 1);

    before->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(before->hasFocus(), testsupport::HangMs);
    QTest::keyClick(before, Qt::Key_Tab);
    // Focus changes arrive through the window system, so the checks retry until the timeout.
    QTRY_VERIFY_WITH_TIMEOUT(after->hasFocus(), testsupport::HangMs);
    QVERIFY(!box->hasFocus());
}

// ---------------------------------------------------------------------------
// Page picker

void tst_EditorPickers::pageValue()
{
    ProjectDataTree tree;
    page(tree, "a.sca", "Alarms", 1);
    page(tree, "b.sca", "Dup A", 5);
    // Two files share id 5, for the duplicate case below.
    page(tree, "c.sca", "Dup B", 5);
    page(tree, "d.sca", "Overview", 2);
    PageSelectComboBox picker;
    picker.setProject(&tree);
    QSignalSpy changed(&picker, &PageSelectComboBox::valueChanged);
    QCOMPARE(changed.count(), 0);

    picker.setValue(2);
    QCOMPARE(picker.currentText(), QStringLiteral("Overview"));
    QCOMPARE(picker.currentPageId(), 2);

    // An unknown id empties the text and reads back as 0.
    picker.setValue(77);
    QCOMPARE(picker.currentText(), QString());
    QCOMPARE(picker.currentPageId(), 0);

    // two pages with one id: the first in the list's order
    picker.setValue(5);
    // Which "Dup" page comes first depends on the list's order, so the expected text is taken from
    // the list itself.
    QComboBox *list = picker.comboBox();
    QString first;
    for (int i = 0; i < list->count() && first.isEmpty(); ++i)
        if (list->itemText(i).startsWith("Dup"))
            first = list->itemText(i);
    QCOMPARE(picker.currentText(), first);
    // setValue never emitted valueChanged, not even for a match.
    QCOMPARE(changed.count(), 0);
    tree.selfDestruct();
}

void tst_EditorPickers::pageSearch()
{
    ProjectDataTree tree;
    page(tree, "a.sca", "Alarms", 1);
    page(tree, "b.sca", "Scala", 2);
    page(tree, "c.sca", "Pumps", 3);
    PageSelectComboBox picker;
    picker.setProject(&tree);
    // Page 3 is "Pumps"; the dialog shows it as its starting filter.
    picker.setValue(3);
    QSignalSpy changed(&picker, &PageSelectComboBox::valueChanged);

    {
        ModalAnswerer answer([](QWidget *dialog) {
            QCOMPARE(dialog->findChild<QLineEdit *>()->text(), QStringLiteral("Pumps"));
            // "ala" matches "Alarms" and "Scala".
            dialog->findChild<QLineEdit *>()->setText("ala");
            doubleClickOn(dialog, "Scala");
        });
        clickSearch(&picker, "toolButton_pageSearch");
        QCOMPARE(answer.titles, QStringList{"Select Page"});
    }
    QCOMPARE(changed.count(), 1);
    // valueChanged carries the page id (2), not a row.
    QCOMPARE(changed.first().first().toInt(), 2);
    QCOMPARE(picker.currentText(), QStringLiteral("Scala"));

    changed.clear();
    {
        ModalAnswerer answer([](QWidget *dialog) {
            dialog->findChild<QLineEdit *>()->setText("");
            cancel(dialog);
        });
        clickSearch(&picker, "toolButton_pageSearch");
        QCOMPARE(answer.answered, 1);
    }
    QCOMPARE(changed.count(), 0);
    // A cancelled search keeps the page that was picked before.
    QCOMPARE(picker.currentPageId(), 2);
    tree.selfDestruct();
}

void tst_EditorPickers::pageFilterAndRefresh()
{
    ProjectDataTree tree;
    PageSelectComboBox picker;
    picker.setProject(&tree);
    // An empty project gives no entries, page id 0 and an empty search list.
    QCOMPARE(picker.comboBox()->count(), 0);
    QCOMPARE(picker.currentPageId(), 0);
    QCOMPARE(shown(listOf(picker.selector())), QStringList{});

    page(tree, "a.sca", "Alarms", 1);
    page(tree, "b.sca", "Scala", 2);
    page(tree, "c.sca", "Pumps", 3);
    // Pages added after setProject appear only once the refresh button reloads them.
    QTest::mouseClick(picker.findChild<QToolButton *>(QStringLiteral("toolButton_refresh")), Qt::LeftButton);
    QCOMPARE(picker.comboBox()->count(), 3);

    PageSelector *selector = picker.selector();
    QAbstractItemModelTester tester(listOf(selector)->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Filtering the selector directly with "ala" leaves "Alarms" and "Scala".
    selector->setCurrentText("ala");
    QStringList names = shown(listOf(selector));
    names.sort();
    QCOMPARE(names, (QStringList{"Alarms", "Scala"}));
    tree.selfDestruct();
}

// ---------------------------------------------------------------------------
// Macro text highlighter

void tst_EditorPickers::highlighter_data()
{
    // Codes per character: R dark red bold, B dark blue bold, Y dark yellow
    // bold, M dark magenta bold, W white on black bold, r red, g dark green,
    // i blue italic, . uncoloured. Lines and their block states joined by '|'.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("codes");
    // The states column holds each block's userState after highlighting.
    QTest::addColumn<QString>("states");
    // Per the expected codes, the brackets are dark red bold, and "=", "b" and "+" are dark blue
    // bold, while "a" and "c" stay plain.
    QTest::newRow("assignment") << "[a = b + c]" << "R..B.B.B..R" << "0";
    // The letters e, n and b are marked dark blue bold even inside a word.
    QTest::newRow("comparison letters in a word") << "enable" << "BB.B.B" << "0";
    // "IF" and "if" are dark yellow bold; the mixed-case "If" is not.
    QTest::newRow("conditions") << "IF if If" << "YY.YY..." << "0";
    // Only "$" followed by digits is marked; a lone "$" and "?" stay plain.
    QTest::newRow("tag operands") << "$12 $ ?" << "MMM...." << "0";
    // Only a lone "E" is white on black; "E1" and "END" are not.
    QTest::newRow("end mark alone") << "E E1 END" << "W......." << "0";
    // Each quoted text, quotes included, is dark green, and highlighting resumes after it, as the
    // final "e" shows.
    QTest::newRow("two quoted texts") << "\"ab\" x \"c\" e" << "gggggggggg.B" << "0";
    // Inside a line comment, the call name "foo" is blue italic, and the rest of the line, bracket
    // included, is red.
    QTest::newRow("call in a line comment") << "// x foo(1)" << "rrrrriiirrr" << "0";
    QTest::newRow("open comment runs on") << "x /* a|b = c|d */ e + f|g"
                                          << "..rrrr|rrrrr|rrrr.B.B..|." << "1|1|0|0";
    QTest::newRow("slash star slash") << "/*/ x|y" << "rrr..|." << "0|0";
}

void tst_EditorPickers::highlighter()
{
    QFETCH(QString, text);
    QFETCH(QString, codes);
    QFETCH(QString, states);
    QTextDocument document;
    // Each "|" becomes a line break, so each part is one text block.
    document.setPlainText(QString(text).replace('|', '\n'));
    Highlighter highlighter(&document);
    highlighter.rehighlight(); // at once, not from the event loop
    QStringList gotCodes;
    QStringList gotStates;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        gotCodes << codesOf(block);
        // userState is the state the highlighter left on the block.
        gotStates << QString::number(block.userState());
    }
    QCOMPARE(gotCodes.join('|'), codes);
    QCOMPARE(gotStates.join('|'), states);
}

// Creates the application object and runs every test slot in declaration order.
QTEST_MAIN(tst_EditorPickers)
#include "tst_editorpickers.moc"
