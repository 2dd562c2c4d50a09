#include "objectproptable.h"
#include "pageselectcombobox.h"
#include "scadatoolbar.h"
#include "stylechooser.h"
#include "userrightswidget.h"
#include "valuelimiter.h"
#include "weblinkselection.h"

#include "customcombobox.h"
#include "projectdata.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <limits>
#include <memory>

class TestEditorPanels : public QObject
{
    Q_OBJECT
private slots:
    void emitRules();
    void toolBarPanesAndPropertyTrees();
};

namespace {

// A page tree of two pages; the tree frees them.
struct TwoPages
{
    TwoPages()
    {
        for (const auto &page : {qMakePair(QStringLiteral("a.sca"), 7), qMakePair(QStringLiteral("b.sca"), 12)}) {
            auto *data = new ScaFileData;
            data->sceneData.pageName = page.first.left(1).toUpper();
            data->sceneData.pageID = page.second;
            tree.data.insert(page.first, data);
        }
    }
    ~TwoPages() { tree.selfDestruct(); }
    ProjectDataTree tree;
};

void clickBox(QWidget *owner)
{
    auto *box = owner->findChild<QCheckBox *>();
    QVERIFY(box);
    box->click(); // what a mouse click runs, without a shown window
}

} // namespace

// Setters called by the editing widget while it fills a panel must not echo
// back as edits, except where a value's own change is the signal.
void TestEditorPanels::emitRules()
{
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
             rights->setRights(std::numeric_limits<qint64>::min());
             rights->setRights2(5);
             QCOMPARE(rights->rights(), std::numeric_limits<qint64>::min());
             QCOMPARE(rights->rights2(), qint64(5));
         }, 0},
    };
    for (const Case &c : cases) {
        std::unique_ptr<QWidget> widget(c.make());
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
    pageBox.setValue(12);
    QCOMPARE(pageBox.comboBox()->currentText(), QStringLiteral("B"));
    pageBox.setValue(99);
    QCOMPARE(pageBox.comboBox()->currentIndex(), -1);
    QCOMPARE(chosen.count(), 0);
    pageBox.comboBox()->setCurrentIndex(0);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toInt(), 7);
}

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
    for (int n = 1; n <= 3; ++n) {
        QTreeWidget *tree = table.tree(n);
        QVERIFY(tree);
        QCOMPARE(tabs->tabText(tabs->indexOf(tree)), titles.at(n - 1));
        auto *row = new QTreeWidgetItem(tree, QStringList("row"));
        const QModelIndex index = table.itemModelIndex(row, n);
        QCOMPARE(index.model(), tree->model());
        QCOMPARE(index.data().toString(), QStringLiteral("row"));
    }
    for (int n : {-1, 0, 4})
        QVERIFY2(!table.tree(n), qPrintable(QString::number(n)));
}

QTEST_MAIN(TestEditorPanels)
#include "tst_editorpanels.moc"
