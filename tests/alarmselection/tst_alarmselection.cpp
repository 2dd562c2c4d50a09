// Alarm filtering and selection: the filter proxy over the alarm tree, the
// favourite list with its picker, the filter page and the column switches.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <functional>

#include "alarmcolumnswidget.h"
#include "alarmfiltermodel.h"
#include "alarmfilterwidget.h"
#include "alarmlistdialog.h"
#include "alarmselectdialog.h"
#include "tagchannelitemmodel.h"
#include "testsupport.h"

namespace {

// Classes with their alarms: id, name, description, class.
void fillAlarmTree(QStandardItemModel &tree)
{
    // Clearing first lets the same model be refilled, and setting five columns before any row
    // gives the class rows and the five-cell alarm rows one shared column count.
    tree.clear();
    tree.setColumnCount(5);
    // Each alarm row has five cells: id, name, description, class, and a fifth cell holding
    // "North", nothing or "South". Filters on column 4 read that fifth cell.
    const struct {
        const char *cls;
        QList<QStringList> alarms;
    } classes[] = {
        { "Pumps", { { "1", "Pump1", "first pump", "Pumps", "North" }, { "2", "PUMP_2", "second", "Pumps", "" } } },
        { "Tanks", { { "3", "Tank high", "pump room tank", "Tanks", "South" } } },
        { "Empty", {} },
    };
    // Each class becomes a top-level item with its alarms as child rows. "Empty" gets no children,
    // so the tests can see whether a class without alarms survives a filter.
    for (const auto &c : classes) {
        auto *cls = new QStandardItem(QString::fromLatin1(c.cls));
        for (const QStringList &a : c.alarms) {
            QList<QStandardItem *> row;
            for (const QString &text : a)
                row << new QStandardItem(text);
            cls->appendRow(row);
        }
        tree.appendRow(cls);
    }
}

// Flattens a two-level model into one string per top-level row, such as "Pumps:Pump1,PUMP_2",
// taking names from column 1 of the children. A class with no visible children gives "Empty:", and
// a model with no rows gives an empty list.
QStringList shownNames(const QAbstractItemModel &m)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r) {
        const QModelIndex cls = m.index(r, 0);
        QStringList names;
        for (int c = 0; c < m.rowCount(cls); ++c)
            names << m.index(c, 1, cls).data().toString();
        out << cls.data().toString() + ":" + names.join(',');
    }
    return out;
}

// The project's alarms: class Pumps with Pump1 (1) and PUMP_2 (2), class
// Tanks with "Tank high" (3) and a second alarm named "Pump1" (4).
void fillProject(TagChannelItemModel &tch)
{
    // Alarm 4 reuses the name Pump1 under another class, so a test can tell whether something is
    // looked up by name or by id.
    const struct {
        int id;
        const char *name;
        const char *cls;
    } alarms[] = { { 1, "Pump1", "Pumps" }, { 2, "PUMP_2", "Pumps" }, { 3, "Tank high", "Tanks" },
        { 4, "Pump1", "Tanks" } };
    for (const auto &a : alarms) {
        pAlarmItem_t item;
        item.Id = a.id;
        item.alarm_name = QLatin1String(a.name);
        item.alarm_class = QLatin1String(a.cls);
        tch.addAlarm(item, false);
    }
}

// A favourite row as the report window makes it: id, checkable name, empty.
void addFavourite(QStandardItemModel &list, int id, const QString &name, Qt::CheckState state)
{
    // Only the name cell is checkable. Column 0 holds the id as text, which the picker test reads
    // back to follow the row order.
    auto *idItem = new QStandardItem(QString::number(id));
    auto *nameItem = new QStandardItem(name);
    nameItem->setCheckable(true);
    nameItem->setCheckState(state);
    list.appendRow({ idItem, nameItem, new QStandardItem });
}

// Gives an invalid QVariant when the name cell has no check state, which is how the picker test
// sees that the checks are taken away while it is open.
QVariant checkOf(const QStandardItemModel &list, int row)
{
    return list.index(row, 1).data(Qt::CheckStateRole);
}

// Runs `act` on the modal dialog of type T once it is shown.
template <typename T>
void whenShown(std::function<void(T *)> act)
{
    // The zero-delay timer fires only when an event loop runs, which is inside the modal exec the
    // caller starts next. The lambda then polls until the active modal widget is a T or
    // testsupport::HangMs has passed. On timeout the macro records a failure and returns from the
    // lambda, so act is not called.
    QTimer::singleShot(0, [act]() {
        T *dlg = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (dlg = qobject_cast<T *>(QApplication::activeModalWidget())) != nullptr, testsupport::HangMs);
        act(dlg);
    });
}

} // namespace

class tst_AlarmSelection : public QObject {
    Q_OBJECT

private slots:
    void filterModel_data();
    void filterModel();
    void filterColumnWaitsForPattern();
    void picker();
    void favouritesToFilter();
    void setFilterAndColumns();

private:
    // Made the current directory by the tests that store settings, so the relative reporter.ini is
    // written there.
    QTemporaryDir m_dir;
};

void tst_AlarmSelection::filterModel_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("shown");
    // an empty pattern passes every row, a class without alarms included
    QTest::newRow("empty pattern") << 1 << QString()
                                   << QStringList { "Pumps:Pump1,PUMP_2", "Tanks:Tank high", "Empty:" };
    // Matching ignores case, so "pump" finds Pump1 and PUMP_2. Tanks disappears because none of
    // its children match.
    QTest::newRow("names, any case") << 1 << "pump" << QStringList { "Pumps:Pump1,PUMP_2" };
    // On descriptions, "pump" matches "first pump" and "pump room tank" but not "second", so
    // PUMP_2 drops out and Tank high comes in.
    QTest::newRow("descriptions") << 2 << "pump" << QStringList { "Pumps:Pump1", "Tanks:Tank high" };
    // ^p.*\d$ is read as a regular expression: it needs a leading p and a trailing digit, which
    // both pump names have once case is ignored.
    QTest::newRow("regular expression") << 1 << "^p.*\\d$" << QStringList { "Pumps:Pump1,PUMP_2" };
    // PUMP_2's column-4 cell is empty, yet an empty pattern still passes it.
    QTest::newRow("empty cell, empty pattern")
        << 4 << QString() << QStringList { "Pumps:Pump1,PUMP_2", "Tanks:Tank high", "Empty:" };
    // The tree has only five columns, so column 9 matches nothing and even the class rows vanish.
    QTest::newRow("missing column") << 9 << "x" << QStringList {};
    QTest::newRow("nothing matches") << 1 << "valve" << QStringList {};
}

void tst_AlarmSelection::filterModel()
{
    QFETCH(int, column);
    QFETCH(QString, pattern);
    QFETCH(QStringList, shown);
    QStandardItemModel tree;
    fillAlarmTree(tree);
    // The same filtering is checked in both visible-column modes, which differ only in the column
    // count the proxy exposes: 2 or 5.
    const struct {
        AlarmFilterModel::VisibleColumns visible;
        int columns;
    } kinds[] = { { AlarmFilterModel::FirstTwoColumns, 2 }, { AlarmFilterModel::AllColumns, 5 } };
    for (const auto &k : kinds) {
        AlarmFilterModel m(nullptr, k.visible);
        m.setSourceModel(&tree);
        m.setFilterCaseSensitivity(Qt::CaseInsensitive);
        // The column is set before the pattern because, as filterColumnWaitsForPattern shows, a
        // new column only takes effect with the next setFilterRegExp.
        m.setFilterColumn(column);
        m.setFilterRegExp(pattern);
        QCOMPARE(shownNames(m), shown);
        QCOMPARE(m.columnCount(), k.columns);
    }
}

// A new column takes effect with the next pattern; a new proxy matches column 4.
void tst_AlarmSelection::filterColumnWaitsForPattern()
{
    QStandardItemModel tree;
    fillAlarmTree(tree);
    AlarmFilterModel m(nullptr, AlarmFilterModel::AllColumns);
    m.setSourceModel(&tree);
    // A fresh AllColumns proxy filters on column 4 until it is told otherwise.
    QCOMPARE(m.filterColumnIndex(), 4);
    m.setFilterRegExp(QStringLiteral("North"));
    QCOMPARE(shownNames(m), QStringList { "Pumps:Pump1" });
    m.setFilterColumn(1);
    // Changing only the column keeps the old result. "North" is not a name, yet Pump1 is still the
    // only row shown.
    QCOMPARE(shownNames(m), QStringList { "Pumps:Pump1" });
    m.setFilterRegExp(QStringLiteral("Tank"));
    // The new pattern is matched against names in column 1.
    QCOMPARE(shownNames(m), QStringList { "Tanks:Tank high" });
}

// The picker hides the favourites' checks, adds and removes alarms, filters
// the shared tree and leaves it unfiltered; "Done" stores the list.
void tst_AlarmSelection::picker()
{
    QDir::setCurrent(m_dir.path()); // reporter.ini goes here
    TagChannelItemModel tch;
    fillProject(tch);
    // This one proxy is handed to both the favourites dialog and the picker, so the picker's
    // filtering shows through all, and the end of the test checks that it is undone.
    AlarmFilterModel all(nullptr, AlarmFilterModel::FirstTwoColumns);
    all.setSourceModel(tch.getAlarmModel());
    all.setFilterCaseSensitivity(Qt::CaseInsensitive);
    QStandardItemModel list(0, 3);
    // The starting states, Tank high checked and PUMP_2 unchecked, are checked again after the
    // picker has removed rows and added them back.
    addFavourite(list, 3, QStringLiteral("Tank high"), Qt::Checked);
    addFavourite(list, 2, QStringLiteral("PUMP_2"), Qt::Unchecked);

    AlarmlistDialog favourites(&list, &all);
    bool ran = false;
    // Runs inside the picker's modal loop. ran proves it did, since a timeout in whenShown skips
    // the lambda.
    whenShown<AlarmSelectDialog>([&](AlarmSelectDialog *picker) {
        ran = true;
        QVERIFY(!checkOf(list, 0).isValid() && !checkOf(list, 1).isValid());
        auto *tree = picker->findChild<QTreeView *>(QStringLiteral("treeView_alltags"));
        picker->findChild<QLineEdit *>(QStringLiteral("lineEdit_filter"))->setText(QStringLiteral("pump"));
        // The filter box filters the shared proxy by name, ignoring case, which brings in PUMP_2
        // and the second Pump1 under Tanks.
        QCOMPARE(shownNames(all), (QStringList { "Pumps:Pump1,PUMP_2", "Tanks:Pump1" }));
        QVERIFY(tree->isExpanded(all.index(0, 0)) && tree->isExpanded(all.index(1, 0)));
        QCOMPARE(all.headerData(1, Qt::Horizontal).toString(), QStringLiteral("AlarmName"));

        // Pump1 of Pumps (both cells), PUMP_2 again, the class row Tanks, Pump1 of Tanks
        QItemSelectionModel *sel = tree->selectionModel();
        const QModelIndex pumps = all.index(0, 0);
        const QModelIndex tanks = all.index(1, 0);
        // Selecting whole rows over two visible columns gives two indexes for one alarm, and the
        // expected ids show it is added once. PUMP_2 is already listed and the class row Tanks
        // adds nothing.
        sel->select(all.index(0, 0, pumps), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        sel->select(all.index(1, 0, pumps), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        sel->select(tanks, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        sel->select(all.index(0, 0, tanks), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        picker->findChild<QPushButton *>(QStringLiteral("pushButton_addTags"))->click();
        QStringList ids;
        for (int r = 0; r < list.rowCount(); ++r)
            ids << list.index(r, 0).data().toString();
        // Existing favourites keep their places, and the new ones, 1 then 4, are appended in tree
        // order.
        QCOMPARE(ids, (QStringList { "3", "2", "1", "4" }));

        // rows 3 and 0 selected in that order: exactly those go
        auto *view = picker->findChild<QListView *>(QStringLiteral("listView_selecteds"));
        // Row 3 is selected before row 0 to show that exactly the selected rows go, whatever the
        // selection order.
        view->selectionModel()->select(list.index(3, 1), QItemSelectionModel::Select);
        view->selectionModel()->select(list.index(0, 1), QItemSelectionModel::Select);
        picker->findChild<QPushButton *>(QStringLiteral("pushButton_remove"))->click();
        ids.clear();
        for (int r = 0; r < list.rowCount(); ++r)
            ids << list.index(r, 0).data().toString();
        QCOMPARE(ids, (QStringList { "2", "1" }));
        // a removed favourite added again comes back with its state
        tree->selectionModel()->clearSelection();
        picker->findChild<QLineEdit *>(QStringLiteral("lineEdit_filter"))->setText(QStringLiteral("tank"));
        // With "tank" only the Tanks class remains, and its only visible child is Tank high, id 3,
        // which was just removed.
        sel->select(all.index(0, 0, all.index(0, 0)), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        picker->findChild<QPushButton *>(QStringLiteral("pushButton_addTags"))->click();
        picker->findChild<QPushButton *>(QStringLiteral("pushButton_done"))->click();
    });
    // This click opens the picker modally and returns only after Done, so the checks below see the
    // final list.
    favourites.findChild<QPushButton *>(QStringLiteral("pushButton_addTags"))->click();
    QVERIFY(ran);

    // old states back, new rows unchecked, the list stored in row order
    QCOMPARE(list.rowCount(), 3);
    // PUMP_2 keeps Unchecked, the new alarm 1 starts Unchecked, and Tank high, removed and added
    // again, gets its earlier Checked state back.
    QCOMPARE(checkOf(list, 0).toInt(), int(Qt::Unchecked)); // 2
    QCOMPARE(checkOf(list, 1).toInt(), int(Qt::Unchecked)); // 1, new
    QCOMPARE(checkOf(list, 2).toInt(), int(Qt::Checked)); // 3, back again
    QVERIFY(list.item(1, 1)->isCheckable());
    // The stored value holds ids, not names, in the list's row order.
    QCOMPARE(QSettings(QStringLiteral("reporter.ini"), QSettings::IniFormat).value("favalarms").toStringList(),
        (QStringList { "2", "1", "3" }));
    // Two classes mean the shared proxy has no filter left, and Tanks lists both of its alarms
    // again.
    QCOMPARE(shownNames(all).size(), 2); // the shared tree is unfiltered again
    QCOMPARE(shownNames(all).at(1), QStringLiteral("Tanks:Tank high,Pump1"));
}

// Checked favourites become the filter: names joined, ids from the rows.
void tst_AlarmSelection::favouritesToFilter()
{
    QDir::setCurrent(m_dir.path());
    TagChannelItemModel tch;
    fillProject(tch);
    AlarmFilterModel all(nullptr, AlarmFilterModel::FirstTwoColumns);
    all.setSourceModel(tch.getAlarmModel());
    QStandardItemModel list(0, 3);
    // Alarm 4 has the same name as alarm 1, so the expected id shows whether the id comes from the
    // row.
    addFavourite(list, 4, QStringLiteral("Pump1"), Qt::Unchecked); // same name as alarm 1
    addFavourite(list, 3, QStringLiteral("Tank high"), Qt::Unchecked);
    addFavourite(list, 2, QStringLiteral("PUMP_2"), Qt::Unchecked);

    AlarmFilterWidget page;
    page.setAllAlarmsModel(&all);
    page.setModel(&list);
    page.setTchModel(&tch);
    whenShown<AlarmlistDialog>([&](AlarmlistDialog *dlg) {
        // Filtering the dialog's list to "pump" hides Tank high, yet the expected result shows
        // that check-all also checks it.
        dlg->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("pump"));
        // checks the hidden Tank high too
        dlg->findChild<QCheckBox *>(QStringLiteral("checkBox_checkAll"))->click();
        // Row 2 is PUMP_2, unchecked by hand after check-all, so only rows 0 and 1 stay checked.
        list.item(2, 1)->setCheckState(Qt::Unchecked);
        dlg->findChild<QPushButton *>(QStringLiteral("pushButton_close"))->click();
    });
    page.findChild<QToolButton *>(QStringLiteral("toolButton_selectAlarms"))->click();
    QCOMPARE(page.findChild<QLineEdit *>(QStringLiteral("lineEdit_selectedAlarms"))->text(),
        QStringLiteral("Pump1; Tank high"));
    // The ids come from the rows' id cells: Pump1 gives 4, not 1.
    QCOMPARE(page.alarmFilter().itemIdList, (QList<int> { 4, 3 }));

    whenShown<AlarmlistDialog>([&](AlarmlistDialog *dlg) {
        auto *all = dlg->findChild<QCheckBox *>(QStringLiteral("checkBox_checkAll"));
        // The box is checked without a click first, so the click then unticks it, which should
        // uncheck every row.
        all->setChecked(true);
        all->click(); // unticked: every row off
        dlg->findChild<QPushButton *>(QStringLiteral("pushButton_close"))->click();
    });
    page.findChild<QToolButton *>(QStringLiteral("toolButton_selectAlarms"))->click();
    QVERIFY(page.findChild<QLineEdit *>(QStringLiteral("lineEdit_selectedAlarms"))->text().isEmpty());
    QVERIFY(page.alarmFilter().itemIdList.isEmpty());
}

void tst_AlarmSelection::setFilterAndColumns()
{
    TagChannelItemModel tch;
    fillProject(tch);
    AlarmFilterWidget page;
    page.setTchModel(&tch);
    AlarmFilterDef def;
    def.ftip = ALARMS_UNDER_CLASS;
    // 99 is no project alarm, and the order 3, 99, 1 is kept in the joined text.
    def.itemIdList = { 3, 99, 1 };
    def.alarmclass = QStringLiteral("Tanks");
    page.setAlarmFilter(def);
    // Setting a class filter selects its radio button and enables only the class line edit.
    QVERIFY(page.findChild<QRadioButton *>(QStringLiteral("radioButton_alarmsUnderClss"))->isChecked());
    QVERIFY(page.findChild<QLineEdit *>(QStringLiteral("lineEdit_alarmsUnderClass"))->isEnabled());
    QVERIFY(!page.findChild<QLineEdit *>(QStringLiteral("lineEdit_selectedAlarms"))->isEnabled());
    QVERIFY(!page.findChild<QToolButton *>(QStringLiteral("toolButton_selectAlarms"))->isEnabled());
    // an id the project lacks shows an empty name, still joined
    QCOMPARE(page.findChild<QLineEdit *>(QStringLiteral("lineEdit_selectedAlarms"))->text(),
        QStringLiteral("Tank high; ; Pump1"));
    QCOMPARE(page.findChild<QLineEdit *>(QStringLiteral("lineEdit_alarmsUnderClass"))->text(), QStringLiteral("Tanks"));
    QCOMPARE(page.alarmFilter().ftip, ALARMS_UNDER_CLASS);
    // Switching the radio button changes the filter type and enables the alarm picker button.
    page.findChild<QRadioButton *>(QStringLiteral("radioButton_selectedAlarms"))->click();
    QCOMPARE(page.alarmFilter().ftip, ALARMS_SELECTEDS);
    QVERIFY(page.findChild<QToolButton *>(QStringLiteral("toolButton_selectAlarms"))->isEnabled());

    // One row and seven columns give the view a column 4 for the AckTime switch.
    QStandardItemModel log(1, 7);
    QTreeView view;
    view.setModel(&log);
    AlarmColumnsWidget columns;
    // The box's object name and label differ, so the label is checked to make sure this is the
    // AckTime switch.
    auto *ack = columns.findChild<QCheckBox *>(QStringLiteral("checkBox_columnDeviceAdr_2"));
    QCOMPARE(ack->text(), QStringLiteral("AckTime"));
    // Two clicks before setView leave the box as it began, so the click after setView is the first
    // change the view sees.
    ack->click(); // no view yet: nothing to switch
    ack->click();
    columns.setView(&view);
    ack->click();
    QVERIFY(view.isColumnHidden(4));
    ack->click();
    QVERIFY(!view.isColumnHidden(4));
}

QTEST_MAIN(tst_AlarmSelection)
#include "tst_alarmselection.moc"
