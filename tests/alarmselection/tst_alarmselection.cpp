// Alarm filtering and selection: the filter proxy over the alarm tree.
#include <QApplication>
#include <QStandardItemModel>
#include <QtTest>

#include "alarmfiltermodel.h"

namespace {

// Classes with their alarms: id, name, description, class.
void fillAlarmTree(QStandardItemModel &tree)
{
    tree.clear();
    tree.setColumnCount(5);
    const struct {
        const char *cls;
        QList<QStringList> alarms;
    } classes[] = {
        { "Pumps", { { "1", "Pump1", "first pump", "Pumps", "North" }, { "2", "PUMP_2", "second", "Pumps", "" } } },
        { "Tanks", { { "3", "Tank high", "pump room tank", "Tanks", "South" } } },
        { "Empty", {} },
    };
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

} // namespace

class tst_AlarmSelection : public QObject {
    Q_OBJECT

private slots:
    void filterModel_data();
    void filterModel();
    void filterColumnWaitsForPattern();
};

void tst_AlarmSelection::filterModel_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("shown");
    // an empty pattern passes every row, a class without alarms included
    QTest::newRow("empty pattern") << 1 << QString()
                                   << QStringList { "Pumps:Pump1,PUMP_2", "Tanks:Tank high", "Empty:" };
    QTest::newRow("names, any case") << 1 << "pump" << QStringList { "Pumps:Pump1,PUMP_2" };
    QTest::newRow("descriptions") << 2 << "pump" << QStringList { "Pumps:Pump1", "Tanks:Tank high" };
    QTest::newRow("regular expression") << 1 << "^p.*\\d$" << QStringList { "Pumps:Pump1,PUMP_2" };
    QTest::newRow("empty cell, empty pattern")
        << 4 << QString() << QStringList { "Pumps:Pump1,PUMP_2", "Tanks:Tank high", "Empty:" };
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
    const struct {
        AlarmFilterModel::VisibleColumns visible;
        int columns;
    } kinds[] = { { AlarmFilterModel::FirstTwoColumns, 2 }, { AlarmFilterModel::AllColumns, 5 } };
    for (const auto &k : kinds) {
        AlarmFilterModel m(nullptr, k.visible);
        m.setSourceModel(&tree);
        m.setFilterCaseSensitivity(Qt::CaseInsensitive);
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
    QCOMPARE(m.filterColumnIndex(), 4);
    m.setFilterRegExp(QStringLiteral("North"));
    QCOMPARE(shownNames(m), QStringList { "Pumps:Pump1" });
    m.setFilterColumn(1);
    QCOMPARE(shownNames(m), QStringList { "Pumps:Pump1" });
    m.setFilterRegExp(QStringLiteral("Tank"));
    QCOMPARE(shownNames(m), QStringList { "Tanks:Tank high" });
}

QTEST_MAIN(tst_AlarmSelection)
#include "tst_alarmselection.moc"
