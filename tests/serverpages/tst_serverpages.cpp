// The server window's control tab, tag monitor and table widgets, driven
// through their own widgets offscreen.
#include "appsettings.h"
#include "copyabletablewidget.h"
#include "generaltab.h"
#include "mstringgrid.h"
#include "mtreeview.h"
#include "tagfiltermodel.h"
#include "tagmonitortab.h"
#include "tagviewmodel.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <algorithm>
#include <limits>

using namespace plantserver;

namespace {

// Builds a tag definition whose other fields come from the id: keywords "kw<id>", device address
// "1" and variable address 4000+id. For id 7 that gives "kw7" and "4007", which tagMonitorRows
// expects in columns 2 and 6.
pEtiketDef_t tag(int id, const QString &name, const QString &channel = QStringLiteral("PLC1"))
{
    pEtiketDef_t t;
    t.Id = id;
    t.Name = name;
    t.KanalName = channel;
    t.Keywords = QStringLiteral("kw%1").arg(id);
    t.DeviceAddress = QStringLiteral("1");
    t.VariableAddress = QString::number(4000 + id);
    return t;
}

// Builds a channel definition with only a name and a station set; tagMonitorRows passes two with
// the same name to see which station a row shows.
pKanalDef_t channel(const QString &name, const QString &station)
{
    pKanalDef_t c;
    c.Name = name;
    c.Station = station;
    return c;
}

// The names of the rows the table shows, top to bottom.
QStringList shownNames(const TagMonitorTab &tab)
{
    // Reads the view's own model rather than TagViewModel's, so the list reflects the tab's
    // filtering and sorting, not the order in which tags were added.
    QStringList names;
    const QAbstractItemModel *m = tab.tagTable()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        names << m->index(r, TagViewModel::ColTagName).data().toString();
    return names;
}

// Chooses the first entry whose text matches in the next popup menu.
void chooseInNextMenu(const QString &text)
{
    // A zero timer is used because the menu's exec() runs its own event loop and does not return
    // until the menu closes; the timer fires inside that loop once the popup is up. Call this
    // before whatever opens the menu. With no active popup it does nothing; with no matching entry
    // it closes the menu so the test does not hang.
    QTimer::singleShot(0, [text] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *a : menu->actions()) {
            if (a->text() == text) {
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        menu->close();
    });
}

} // namespace

// Qt Test fixture: each private slot is one test, run in declaration order after initTestCase,
// with _data slots supplying rows to the slot of the same name.
class TestServerPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void controlTabFresh();
    void controlTabConsoleLimits();
    void controlTabSignalsAndCount();

    void tagMonitorRows();
    void tagMonitorFilter_data();
    void tagMonitorFilter();
    void tagMonitorFilterKeptForTimeAndCounter();
    void tagMonitorSortKeepsModelOrder();
    void tagMonitorLiveColumnsSortAsNumbers_data();
    void tagMonitorLiveColumnsSortAsNumbers();
    void tagMonitorPassMovesSortedRows_data();
    void tagMonitorPassMovesSortedRows();
    void tagMonitorColumnsStored();
    void tagMonitorLookups();

    void treeViewHeaderMenu();
    void treeViewDelete();
    void tableCopy_data();
    void tableCopy();
    void stringGrid();

private:
    // Home directory for the whole run, so any settings file written by the tests lands in a
    // directory removed at exit.
    QTemporaryDir m_home;
};

void TestServerPages::initTestCase()
{
    QVERIFY(m_home.isValid());
    // HOME and XDG_CONFIG_HOME must point into the temporary directory before any test touches
    // settings; otherwise tagMonitorColumnsStored would read and write the real user's files.
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toUtf8());
    AppSettings::setProjectName(QStringLiteral("pages"));
}

// ---------------------------------------------------------------------------
// Control tab

void TestServerPages::controlTabFresh()
{
    // A new tab has only Start enabled, the debug box off and disabled, no load progress shown, a
    // connection count of "0" and an empty read-only console.
    GeneralTab tab;
    QVERIFY(tab.startBut()->isEnabled());
    QVERIFY(!tab.stopBut()->isEnabled());
    QVERIFY(!tab.restartBut()->isEnabled());
    QVERIFY(!tab.dbgVerbose()->isEnabled());
    QVERIFY(!tab.dbgVerbose()->isChecked());
    // The tab is never shown here, so isVisible() would be false regardless; isVisibleTo() checks
    // that the debug pane would stay hidden once the tab is shown.
    QVERIFY(!tab.verbose()->isVisibleTo(&tab));
    QVERIFY(tab.chLoadProgress()->isHidden());
    QCOMPARE(tab.chLoadProgress()->value(), 0);
    QCOMPARE(tab.findChild<QLabel *>(QStringLiteral("label_activeConnections"))->text(), QStringLiteral("0"));
    QVERIFY(tab.console()->isReadOnly());
    QVERIFY(tab.console()->toPlainText().isEmpty());
}

void TestServerPages::controlTabConsoleLimits()
{
    GeneralTab tab;
    for (int i = 1; i <= 501; ++i) {
        tab.console()->appendPlainText(QStringLiteral("line %1").arg(i));
        tab.verbose()->appendPlainText(QStringLiteral("debug %1").arg(i));
    }
    QCOMPARE(tab.console()->blockCount(), 500);
    QCOMPARE(tab.console()->document()->firstBlock().text(), QStringLiteral("line 2"));
    QCOMPARE(tab.verbose()->blockCount(), 501);

    // each clear button empties its own pane only
    QTest::mouseClick(tab.findChild<QPushButton *>(QStringLiteral("pushButton_clear")), Qt::LeftButton);
    // The console is empty, while the debug pane still has its 501 lines.
    QVERIFY(tab.console()->toPlainText().isEmpty());
    QCOMPARE(tab.verbose()->blockCount(), 501);

    // the box (enabled here by hand) shows and hides the debug pane, which keeps its lines
    tab.show();
    tab.dbgVerbose()->setEnabled(true);
    // The first click shows the debug pane and the second hides it again; hiding does not clear
    // its text.
    QTest::mouseClick(tab.dbgVerbose(), Qt::LeftButton);
    QVERIFY(tab.verbose()->isVisible());
    QTest::mouseClick(tab.dbgVerbose(), Qt::LeftButton);
    QVERIFY(!tab.verbose()->isVisible());
    QCOMPARE(tab.verbose()->blockCount(), 501);
}

void TestServerPages::controlTabSignalsAndCount()
{
    GeneralTab tab;
    tab.show();
    // Spies count each emission of the three button signals.
    QSignalSpy start(&tab, &GeneralTab::startClicked);
    QSignalSpy stop(&tab, &GeneralTab::stopClicked);
    QSignalSpy restart(&tab, &GeneralTab::restartClicked);
    QTest::mouseClick(tab.startBut(), Qt::LeftButton);
    // A second click still emits, so clicking Start does not disable Start within the tab itself.
    QTest::mouseClick(tab.startBut(), Qt::LeftButton);
    QTest::mouseClick(tab.stopBut(), Qt::LeftButton); // disabled: nothing
    QCOMPARE(start.count(), 2);
    QCOMPARE(stop.count(), 0);
    // The tab does not enable Stop or Restart when Start is clicked, so the test enables them to
    // check their signals.
    tab.stopBut()->setEnabled(true);
    tab.restartBut()->setEnabled(true);
    QTest::mouseClick(tab.stopBut(), Qt::LeftButton);
    QTest::mouseClick(tab.restartBut(), Qt::LeftButton);
    QCOMPARE(stop.count(), 1);
    QCOMPARE(restart.count(), 1);

    auto *count = tab.findChild<QLabel *>(QStringLiteral("label_activeConnections"));
    // The label shows the number as given, with no clamping, so -1 appears as "-1".
    tab.setActiveConnectionsCount(12);
    QCOMPARE(count->text(), QStringLiteral("12"));
    tab.setActiveConnectionsCount(-1);
    QCOMPARE(count->text(), QStringLiteral("-1"));
}

// ---------------------------------------------------------------------------
// Tag monitor

void TestServerPages::tagMonitorRows()
{
    TagViewModel model;
    // Both channels are named PLC1; the row shows "South", so when names repeat, the later
    // channel's station is the one used.
    model.setChannelList({channel(QStringLiteral("PLC1"), QStringLiteral("North")),
                          channel(QStringLiteral("PLC1"), QStringLiteral("South"))});
    model.addTag(tag(7, QStringLiteral("Pump")));
    // A tag whose channel is not in the list gets a station of a single space, which the last
    // check expects.
    model.addTag(tag(8, QStringLiteral("Valve"), QStringLiteral("Nowhere")));
    QStandardItemModel *m = model.model();
    // Ten columns in a fixed order: station, channel, keywords, id, name, device address, variable
    // address, then three live cells that read "0" until written.
    QCOMPARE(m->columnCount(), 10);
    QCOMPARE(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Tag ID"));
    const QStringList row0{QStringLiteral("South"), QStringLiteral("PLC1"), QStringLiteral("kw7"),
                           QStringLiteral("7"),     QStringLiteral("Pump"), QStringLiteral("1"),
                           QStringLiteral("4007"),  QStringLiteral("0"),    QStringLiteral("0"),
                           QStringLiteral("0")};
    for (int c = 0; c < 10; ++c) {
        QCOMPARE(m->index(0, c).data().toString(), row0.at(c));
        // No cell is editable, so the monitor can only be changed through the model's own methods.
        QVERIFY(!(m->item(0, c)->flags() & Qt::ItemIsEditable));
    }
    // The id is stored as an int rather than text, which is why sorting by id is numeric in
    // tagMonitorSortKeepsModelOrder.
    QCOMPARE(m->index(0, TagViewModel::ColTagId).data().type(), QVariant::Int);
    QCOMPARE(m->index(0, TagViewModel::ColTagName).data(Qt::ToolTipRole).toString(), QStringLiteral("Pump"));
    // Row 1 is the tag on channel "Nowhere", which matches no channel in the list.
    QCOMPARE(m->index(1, TagViewModel::ColStation).data().toString(), QStringLiteral(" "));
}

void TestServerPages::tagMonitorFilter_data()
{
    // Each filter type is an index in the filter-type box. The rows use 4 for names, 3 for ids and
    // 1 for channels, the same numbers as those columns in the row layout.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");

    // Expected lists keep the order in which tags are added, since no sort is enabled.
    const QStringList all{"Pump", "PUMP2", "xpumpx", "pimp", "Valve", "T112", "T1200"};
    QTest::newRow("empty shows all") << 4 << "" << all;
    // Matching is case-insensitive and unanchored, so "pump" finds "PUMP2" and "xpumpx" but not
    // "pimp".
    QTest::newRow("name, any case, anywhere") << 4 << "pump" << QStringList{"Pump", "PUMP2", "xpumpx"};
    // The text is a regular expression: "^p.mp$" accepts "Pump" and "pimp" but rejects "PUMP2" and
    // "xpumpx".
    QTest::newRow("name, anchored") << 4 << "^p.mp$" << QStringList{"Pump", "pimp"};
    // Ids 12, 112 and 1200 contain "12"; id 2 of "PUMP2" does not, even though its name ends in 2.
    QTest::newRow("id anywhere") << 3 << "12" << QStringList{"Pump", "T112", "T1200"};
    // Only Valve is on channel "Line A", and "line" matches it regardless of case.
    QTest::newRow("channel") << 1 << "line" << QStringList{"Valve"};
    // An unparsable expression hides every row instead of showing all of them.
    QTest::newRow("invalid expression") << 4 << "pu[mp" << QStringList{};
}

void TestServerPages::tagMonitorFilter()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(QStringList, shown);

    TagViewModel model;
    const QList<QPair<int, QString>> tags{{12, "Pump"}, {2, "PUMP2"}, {3, "xpumpx"}, {4, "pimp"},
                                          {5, "Valve"}, {112, "T112"}, {1200, "T1200"}};
    for (const auto &t : tags)
        model.addTag(tag(t.first, t.second, t.second == "Valve" ? QStringLiteral("Line A") : QStringLiteral("PLC1")));
    TagMonitorTab tab;
    tab.setModel(model.model());
    auto *type_ = tab.findChild<QComboBox *>(QStringLiteral("comboBox_filterType"));
    auto *edit = tab.findChild<QLineEdit *>(QStringLiteral("lineEdit_filter"));
    QCOMPARE(type_->currentText(), QStringLiteral("Tag Name"));
    type_->setCurrentIndex(type);
    // The line edit emits textChanged only when the text differs. Writing "zzz" first makes sure
    // that setting "" in the empty row still triggers a refilter, and that the newly chosen type
    // is applied.
    edit->setText(QStringLiteral("zzz")); // a text change always passes through
    edit->setText(text);
    QCOMPARE(shownNames(tab), shown);
}

void TestServerPages::tagMonitorFilterKeptForTimeAndCounter()
{
    TagViewModel model;
    model.addTag(tag(1, QStringLiteral("Pump")));
    model.addTag(tag(2, QStringLiteral("Valve")));
    TagMonitorTab tab;
    tab.setModel(model.model());
    auto *type_ = tab.findChild<QComboBox *>(QStringLiteral("comboBox_filterType"));
    auto *edit = tab.findChild<QLineEdit *>(QStringLiteral("lineEdit_filter"));
    edit->setText(QStringLiteral("pu"));
    QCOMPARE(shownNames(tab), QStringList{QStringLiteral("Pump")});
    // With types 7 and 8 selected, typing "va" leaves the earlier "pu" filter in force, so Pump
    // stays the only row.
    for (int type : {7, 8}) {
        type_->setCurrentIndex(type);
        edit->setText(QStringLiteral("va"));
        QCOMPARE(shownNames(tab), QStringList{QStringLiteral("Pump")});
    }
    // a new type takes effect with the next edit
    type_->setCurrentIndex(4);
    QCOMPARE(shownNames(tab), QStringList{QStringLiteral("Pump")});
    edit->setText(QStringLiteral("val"));
    QCOMPARE(shownNames(tab), QStringList{QStringLiteral("Valve")});
}

void TestServerPages::tagMonitorSortKeepsModelOrder()
{
    TagViewModel model;
    for (int id : {100, 9, 20})
        model.addTag(tag(id, QStringLiteral("T%1").arg(id)));
    TagMonitorTab tab;
    tab.setModel(model.model());
    tab.tagTable()->setSortingEnabled(true);
    tab.tagTable()->sortByColumn(TagViewModel::ColTagId, Qt::AscendingOrder);
    // Ids sort as numbers (9, 20, 100). As text, the order would be 100, 20, 9.
    QCOMPARE(shownNames(tab), (QStringList{"T9", "T20", "T100"}));
    // the refresh cycle writes row i for tag i: the model keeps list order
    QCOMPARE(model.model()->index(0, TagViewModel::ColTagId).data().toInt(), 100);
    model.model()->item(0, TagViewModel::ColValue)->setText(QStringLiteral("3.5"));
    QCOMPARE(tab.tagTable()->model()->index(2, TagViewModel::ColValue).data().toString(), QStringLiteral("3.5"));
}

void TestServerPages::tagMonitorLiveColumnsSortAsNumbers_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QList<double>>("keys"); // of tags A, B, C in the sorted column
    QTest::addColumn<QStringList>("ascending");

    // Converts a day, hour and minute in one fixed month to seconds since the epoch, in local
    // time, for use as a time sort key.
    const auto at = [](int day, int hour, int minute) {
        return double(QDateTime(QDate(2024, 3, day), QTime(hour, minute)).toSecsSinceEpoch());
    };
    // each row is one that text order gets wrong
    QTest::newRow("time across midnight") << int(TagViewModel::ColTime)
                                          << QList<double>{at(6, 0, 1), at(5, 23, 59), at(5, 12, 0)}
                                          << QStringList{"C", "B", "A"};
    // Counters 100, 9, 10 sort as text to A, C, B, but as numbers to B, C, A.
    QTest::newRow("counter") << int(TagViewModel::ColCounter) << QList<double>{100, 9, 10}
                             << QStringList{"B", "C", "A"};
    // As text, "-5" < "12.5" < "3" gives B, A, C; as numbers, -5 < 3 < 12.5 gives B, C, A.
    QTest::newRow("value, negative and fractional") << int(TagViewModel::ColValue) << QList<double>{12.5, -5, 3}
                                                    << QStringList{"B", "C", "A"};
    // NaN has to sort below -5 and come first ascending; ordinary comparisons with NaN are all
    // false and would leave its place undefined.
    QTest::newRow("value, NaN below every number")
        << int(TagViewModel::ColValue) << QList<double>{3, std::numeric_limits<double>::quiet_NaN(), -5}
        << QStringList{"B", "C", "A"};
}

void TestServerPages::tagMonitorLiveColumnsSortAsNumbers()
{
    QFETCH(int, column);
    QFETCH(QList<double>, keys);
    QFETCH(QStringList, ascending);

    TagViewModel model;
    const QStringList names{"A", "B", "C"};
    for (int i = 0; i < names.size(); ++i)
        model.addTag(tag(i + 1, names.at(i)));
    TagMonitorTab tab;
    tab.setModel(model.model());
    // Gives the filter model access to the numeric keys held by TagViewModel; the numeric rows
    // rely on these keys because the displayed cell texts would sort as strings.
    tab.filterModel()->setSortKeys(&model);
    tab.tagTable()->setSortingEnabled(true);
    tab.tagTable()->sortByColumn(column, Qt::AscendingOrder);

    QSignalSpy changes(model.model(), &QAbstractItemModel::dataChanged);
    for (int row = 0; row < names.size(); ++row) {
        const double k = keys.at(row);
        // Only the column under test varies between rows; the others get the same time, counter 1
        // or value 0, so ties there don't affect the order.
        const quint32 readTime = column == TagViewModel::ColTime ? quint32(k) : 1709647629u;
        const quint32 counter = column == TagViewModel::ColCounter ? quint32(k) : 1u;
        const double value = column == TagViewModel::ColValue ? k : 0.0;
        // Each call stores the display text and the numeric key for one row, but emits no signal
        // yet, as the zero count below shows.
        model.setLiveCells(row, QDateTime::fromSecsSinceEpoch(readTime).toString(QStringLiteral("hh:mm:ss dd.MM.yy")),
                           readTime, counter, QString::number(value), value);
    }
    // the rows written are announced together, once
    QCOMPARE(changes.count(), 0);
    // The flush announces every pending write in a single dataChanged, from row 0 at ColTime to
    // row 2 at ColValue. A second flush with nothing pending emits nothing.
    model.flushLiveCells();
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().at(0).toModelIndex(), model.model()->index(0, TagViewModel::ColTime));
    QCOMPARE(changes.first().at(1).toModelIndex(), model.model()->index(2, TagViewModel::ColValue));
    model.flushLiveCells();
    QCOMPARE(changes.count(), 1);

    QCOMPARE(shownNames(tab), ascending);
    // the cells keep their texts
    QCOMPARE(model.model()->index(0, TagViewModel::ColCounter).data().toString(),
             column == TagViewModel::ColCounter ? QStringLiteral("100") : QStringLiteral("1"));
}

// Every check in tagMonitorPassMovesSortedRows runs once in each sort direction.
void TestServerPages::tagMonitorPassMovesSortedRows_data()
{
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::newRow("ascending") << Qt::AscendingOrder;
    QTest::newRow("descending") << Qt::DescendingOrder;
}

// A refresh pass over a view sorted by value: rows written while the view is
// held take their places when it resumes, the selected tag stays selected, a
// filter keeps the order, and rows removed or added while sorted keep it whole.
void TestServerPages::tagMonitorPassMovesSortedRows()
{
    QFETCH(Qt::SortOrder, order);
    // Expected lists are written in ascending order; for descending, inOrder reverses them.
    const auto inOrder = [order](QStringList names) {
        if (order == Qt::DescendingOrder)
            std::reverse(names.begin(), names.end());
        return names;
    };

    TagViewModel model;
    TagMonitorTab tab;
    tab.setModel(model.model());
    TagFilterModel *filter = tab.filterModel();
    filter->setSortKeys(&model);
    QTreeView *view = tab.tagTable();
    // an empty monitor has its titles too
    QCOMPARE(view->model()->headerData(TagViewModel::ColValue, Qt::Horizontal).toString(), QStringLiteral("Value"));
    const QStringList names{"A", "B", "C", "D", "E"};
    for (int i = 0; i < names.size(); ++i)
        model.addTag(tag(i + 1, names.at(i)));
    view->setSortingEnabled(true);
    const auto write = [&model](const QList<double> &values) {
        for (int row = 0; row < values.size(); ++row)
            model.setLiveCells(row, QStringLiteral("12:00:00 05.03.24"), 1709636400u, 1u,
                               QString::number(values.at(row)), values.at(row));
        model.flushLiveCells();
    };
    // Values 1 to 5 for A to E make the value order the same as the name order.
    write({1, 2, 3, 4, 5});
    view->sortByColumn(TagViewModel::ColValue, order);
    QCOMPARE(shownNames(tab), inOrder({"A", "B", "C", "D", "E"}));
    const auto selectedName = [view] {
        const QModelIndexList rows = view->selectionModel()->selectedRows(TagViewModel::ColTagName);
        return rows.size() == 1 ? rows.first().data().toString() : QString();
    };
    // C is in the middle of five rows, so it sits at view row 2 in either direction.
    const QModelIndex c = view->model()->index(2, TagViewModel::ColTagName);
    QCOMPARE(c.data().toString(), QStringLiteral("C"));
    view->selectionModel()->setCurrentIndex(c, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

    // While updates are held, the view keeps its old order even though the values below have
    // changed.
    filter->holdUpdates();
    // New values A=9, B=2, C=0, D=4, E=-1 give the ascending order E, C, B, D, A once the view
    // re-sorts.
    write({9, 2, 0, 4, -1});
    QCOMPARE(shownNames(tab), inOrder({"A", "B", "C", "D", "E"})); // held during the pass
    // On resume the rows move to their new places, and the selection and current index follow tag
    // C rather than staying at view row 2.
    filter->resumeUpdates(false);
    QCOMPARE(shownNames(tab), inOrder({"E", "C", "B", "D", "A"}));
    QCOMPARE(selectedName(), QStringLiteral("C"));
    QCOMPARE(view->currentIndex().data().toString(), QStringLiteral("C"));

    // A name filter on [BCD] keeps only those rows, still in value order: C(0), B(2), D(4).
    filter->setFilterKeyColumn(TagViewModel::ColTagName);
    filter->setFilterRegularExpression(QStringLiteral("[BCD]"));
    QCOMPARE(shownNames(tab), inOrder({"C", "B", "D"}));
    filter->setFilterRegularExpression(QString());

    // a new tag's value is 0: after C, whose value is the same, as in the tag list
    model.removeTag(4);
    QCOMPARE(shownNames(tab), inOrder({"E", "C", "B", "A"}));
    // F has value 0, tying with C. It follows C in both directions, as in the tag list, so the
    // descending list is not just the ascending one reversed.
    model.addTag(tag(6, QStringLiteral("F")));
    const QStringList withF = order == Qt::AscendingOrder ? QStringList{"E", "C", "F", "B", "A"}
                                                          : QStringList{"A", "B", "C", "F", "E"};
    // The new row may be placed after a queued event, so the list is polled until it matches or
    // the hang timeout runs out.
    QTRY_COMPARE_WITH_TIMEOUT(shownNames(tab), withF, testsupport::HangMs);
    QCOMPARE(selectedName(), QStringLiteral("C"));

    // another column sorts through the filter model again, and back
    view->sortByColumn(TagViewModel::ColTagName, order);
    QCOMPARE(shownNames(tab), inOrder({"A", "B", "C", "E", "F"}));
    view->sortByColumn(TagViewModel::ColValue, order);
    QCOMPARE(shownNames(tab), withF);
    QCOMPARE(selectedName(), QStringLiteral("C"));
}

void TestServerPages::tagMonitorColumnsStored()
{
    {
        // a settings file without the array: ten visible columns
        AppSettings::readSettings();
        TagMonitorTab tab;
        tab.setColVisibility(AppSettings::data()->colvisibility);
        for (int c = 0; c < 10; ++c)
            QVERIFY(!tab.tagTable()->isColumnHidden(c));
    }
    {
        TagViewModel model;
        TagMonitorTab tab;
        tab.setModel(model.model());
        tab.setColVisibility(AppSettings::data()->colvisibility);
        tab.show();
        // unchecking "Keywords" in the column menu hides column 2
        chooseInNextMenu(QStringLiteral("Keywords"));
        // A context menu event on the tab opens its column menu; choosing "Keywords" there
        // unchecks it and hides column 2.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), tab.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&tab, &event);
        QVERIFY(tab.tagTable()->isColumnHidden(2));
        QVERIFY(!tab.findChild<QAction *>(QStringLiteral("actionShowHide_Keywords"))->isChecked());
        // The visibility map, now with column 2 off, is saved along with the other settings.
        QVERIFY(AppSettings::writeSettings());
    }
    QSettings stored(AppSettings::fileName(), QSettings::IniFormat);
    TagViewModel model;
    // Ten entries are written, one per column, and the value read at "3/2" is false for the hidden
    // Keywords column.
    QCOMPARE(stored.value(QStringLiteral("TagMonitor.VisibleColumns/size")).toInt(), 10);
    QCOMPARE(stored.value(QStringLiteral("TagMonitor.VisibleColumns/3/2")).toBool(), false);

    // the next start reads it back
    AppSettings::data()->colvisibility.clear();
    AppSettings::readSettings();
    TagMonitorTab again;
    again.setModel(model.model());
    again.setColVisibility(AppSettings::data()->colvisibility);
    QVERIFY(again.tagTable()->isColumnHidden(2));
    QVERIFY(!again.tagTable()->isColumnHidden(3));
    QVERIFY(!again.findChild<QAction *>(QStringLiteral("actionShowHide_Keywords"))->isChecked());

    // a map that lacks a column hides it
    again.setColVisibility({{0, true}});
    QVERIFY(!again.tagTable()->isColumnHidden(0));
    QVERIFY(again.tagTable()->isColumnHidden(9));
    QCOMPARE(AppSettings::data()->colvisibility.value(9, true), false);
}

void TestServerPages::tagMonitorLookups()
{
    TagViewModel model;
    // A tag with id -1 in row 0 acts as the placeholder row that lookups of unknown ids fall back
    // to.
    model.addTag(tag(-1, QStringLiteral("none")));
    model.addTag(tag(5, QStringLiteral("Pump")));
    QCOMPARE(model.getTagIndexWithID(5), 1);
    QCOMPARE(model.getTagIndexWithID(77), 0); // falls back to the placeholder row
    QCOMPARE(model.getTagIDWithName(QStringLiteral("Pump")), 5);
    // Name lookup is case-sensitive and returns -1 when no tag matches.
    QCOMPARE(model.getTagIDWithName(QStringLiteral("pump")), -1);
    // An unknown id gives the fixed name "None", not the placeholder row's name "none".
    QCOMPARE(model.getTagNameWithID(9), QStringLiteral("None"));
    QCOMPARE(model.getTagIDWithIndex(3), -1);
    // updateTagData finds the row by tag id, here row 1 for id 5, and writes the cell there.
    model.updateTagData(5, TagViewModel::ColValue, 4.5);
    QCOMPARE(model.model()->index(1, TagViewModel::ColValue).data().toDouble(), 4.5);
    model.removeTag(5);
    QCOMPARE(model.model()->rowCount(), 1);
    // clear() removes the columns as well as the rows, leaving a model without headers.
    model.clear();
    QCOMPARE(model.model()->columnCount(), 0);
}

// ---------------------------------------------------------------------------
// Table widgets

void TestServerPages::treeViewHeaderMenu()
{
    QStandardItemModel model(2, 5);
    model.setHorizontalHeaderLabels({"A", "B", "C", "D", "E"});
    MTreeView view;
    view.setModel(&model);
    view.show();

    QStringList entries;
    // Runs inside the header menu's event loop: it records each entry, expects every entry to be
    // checked because all columns are visible, then picks the third entry to hide column C.
    QTimer::singleShot(0, [&entries] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction *a : menu->actions()) {
            QVERIFY(a->isChecked());
            entries << a->text();
        }
        menu->setActiveAction(menu->actions().at(2));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // Called directly instead of through a right click on the header; it returns once the menu
    // closes.
    view.customHeaderMenuRequested(QPoint(3, 3));
    QCOMPARE(entries, (QStringList{"A", "B", "C", "D", "E"}));
    QVERIFY(view.isColumnHidden(2));
    // The same per-column actions back both the menu and columnActions(), so triggering one shows
    // column C again.
    view.columnActions().at(2)->trigger();
    QVERIFY(!view.isColumnHidden(2));

    // no model yet: an empty menu, and the entries come with the model
    MTreeView bare;
    // createPopupMenu returns a new menu owned by the caller, hence the deletes; without a model
    // it has no entries.
    QMenu *empty = bare.createPopupMenu();
    QVERIFY(empty->actions().isEmpty());
    delete empty;
    bare.setModel(&model);
    QMenu *full = bare.createPopupMenu();
    QCOMPARE(full->actions().size(), 5);
    delete full;
}

void TestServerPages::treeViewDelete()
{
    for (bool enabled : {false, true}) {
        QStandardItemModel model;
        for (int r = 0; r < 6; ++r)
            model.appendRow(new QStandardItem(QString::number(r)));
        QStringList removed;
        // Records the first row of each removal before it disappears, so the list shows the order
        // of deletion.
        connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, [&](const QModelIndex &, int first, int) {
            removed << model.index(first, 0).data().toString();
        });
        MTreeView view;
        view.setModel(&model);
        view.setDeleteEnabled(enabled);
        // Selects rows 3, 1 and 4, in that order.
        for (int r : {3, 1, 4})
            view.selectionModel()->select(model.index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        view.show();
        // The view must be the active window for the Delete key to reach it.
        QApplication::setActiveWindow(&view);
        QVERIFY(QTest::qWaitForWindowActive(&view, testsupport::HangMs));
        QTest::keyClick(&view, Qt::Key_Delete);
        // With delete enabled, the selected rows go from the bottom up (4, 3, 1), so each removal
        // leaves the rows above it where they were; with it disabled, nothing is removed.
        QCOMPARE(removed, enabled ? (QStringList{"4", "3", "1"}) : QStringList{});
        QCOMPARE(model.rowCount(), enabled ? 3 : 6);
    }
}

void TestServerPages::tableCopy_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QRect>("selection");
    QTest::addColumn<QByteArray>("copied");
    // Every cell is followed by a tab, including the last one in a row; rows are joined by a
    // newline, with none after the final row.
    QTest::newRow("Ctrl+C, two rows") << int(Qt::ControlModifier) << QRect(0, 0, 2, 2)
                                      << QByteArray("A1\tB1\t\nA2\tB2\t");
    QTest::newRow("Ctrl+Shift+C") << int(Qt::ControlModifier | Qt::ShiftModifier) << QRect(0, 0, 2, 2)
                                  << QByteArray("A1\tB1\t\nA2\tB2\t");
    // QRect(1, 1, 1, 1) is column 1, row 1, which holds "B2".
    QTest::newRow("one cell") << int(Qt::ControlModifier) << QRect(1, 1, 1, 1) << QByteArray("B2\t");
}

void TestServerPages::tableCopy()
{
    QFETCH(int, modifiers);
    QFETCH(QRect, selection);
    QFETCH(QByteArray, copied);

    CopyableTableWidget table;
    table.setRowCount(2);
    table.setColumnCount(2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            table.setItem(r, c, new QTableWidgetItem(QStringLiteral("%1%2").arg(QChar('A' + c)).arg(r + 1)));
    table.setRangeSelected(QTableWidgetSelectionRange(selection.top(), selection.left(), selection.bottom(),
                                                      selection.right()),
                           true);
    // Clearing the clipboard first ensures the comparison below sees only what this key press
    // copied.
    QApplication::clipboard()->clear();
    QTest::keyClick(&table, Qt::Key_C, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(table.copiedBytes(), copied);
    // The bytes the table reports having copied and the clipboard's plain text must be the same.
    QCOMPARE(QApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain")), copied);
}

void TestServerPages::stringGrid()
{
    QTableWidget table;
    MStringGrid grid(&table);
    grid.set_row_count(3);
    grid.set_col_count(2);
    // A cell that has never been written reads as an empty string.
    QCOMPARE(grid.cell_text_get(0, 0), QString());
    grid.cell_text_set(0, 0, QStringLiteral("xABCy"));
    // With this text the cell is bold; with plain "12.5" below, it is not.
    grid.cell_text_set(1, 0, QStringLiteral("12.5 dced"));
    QVERIFY(table.item(1, 0)->font().bold());
    grid.cell_text_set(1, 0, QStringLiteral("12.5"));
    QVERIFY(!table.item(1, 0)->font().bold());
    grid.header_text_set(1, QStringLiteral("Id"));
    QCOMPARE(grid.header_text_get(1), QStringLiteral("Id"));
    // The name filter matches column 0 without regard to case, so "abc" keeps "xABCy" and hides
    // "12.5".
    grid.setNameFilter(QStringLiteral("abc"));
    QVERIFY(!table.isRowHidden(0));
    QVERIFY(table.isRowHidden(1));
    QVERIFY(table.isRowHidden(2)); // no item: only an empty filter shows it
    // An empty filter shows every row again, including the one without an item.
    grid.setNameFilter(QString());
    QVERIFY(!table.isRowHidden(1));
    QVERIFY(!table.isRowHidden(2));
}

// Creates the application object, runs the slots in declaration order, and takes the moc output
// for the Q_OBJECT class declared in this file.
QTEST_MAIN(TestServerPages)
#include "tst_serverpages.moc"
