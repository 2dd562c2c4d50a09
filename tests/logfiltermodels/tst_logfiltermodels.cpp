/*
 * Tests three proxy models over log tables. LogFilterModel2 turns a tag log's millisecond time
 * column into local date text and its tag id column into the name held by a TagChannelItemModel,
 * and gives no other roles for those two columns. LogFilterModel3 sits over the item model's alarm
 * log model: it turns the state number in column 3 into a word and shows trigger, ack and recovery
 * times in columns 4 to 6 on a coloured background, with -1 left as the text "-1". LogFilterModel
 * formats column 6 only. setDateFormatString replaces the default dd.MM.yyyy hh:mm:ss in each
 * model, and main pins the time zone so the expected local times hold.
 */
#include "logfiltermodel.h"
#include "logfiltermodel2.h"
#include "logfiltermodel3.h"
#include "tagchannelitemmodel.h"

#include <QApplication>
#include <QBrush>
#include <QStandardItemModel>
#include <QtTest>

#include <ctime>

namespace {

// 2020-07-01 10:15:30 UTC: summer time in Berlin (UTC+2).
const qint64 Summer = Q_INT64_C(1593598530000);
// 2021-01-15 08:05:09.500 UTC: winter time (UTC+1).
const qint64 Winter = Q_INT64_C(1610697909500);

// Each QStandardItem is handed over to the model by appendRow.
QList<QStandardItem *> row(const QStringList &cells)
{
    QList<QStandardItem *> items;
    for (const QString &c : cells)
        items << new QStandardItem(c);
    return items;
}

// Only Id and Name are set; they are all the name lookup needs.
pEtiketDef_t tag(int id, const QString &name)
{
    pEtiketDef_t t;
    t.Id = id;
    t.Name = name;
    return t;
}

// alarm_id is fixed and dataVal is 1.5. The tests read alarmlog_id back from column 0 and 1.5 from
// column 2.
AlarmLog alarmLog(int id, int state, qint64 trig, qint64 ack, qint64 recov)
{
    AlarmLog a;
    a.alarmlog_id = id;
    a.alarm_id = 7;
    a.dataVal = 1.5;
    a.currentState = AlarmState(state);
    a.trigertime = trig;
    a.acktime = ack;
    a.recovtime = recov;
    return a;
}

} // namespace

class TestLogFilterModels : public QObject
{
    Q_OBJECT

private slots:
    void tagLogCells_data();
    void tagLogCells();
    void tagLogOtherRolesAndColumns();
    void tagLogFormatAndMissingItemModel();
    void alarmLogTimes_data();
    void alarmLogTimes();
    void alarmLogStates_data();
    void alarmLogStates();
    void alarmLogFormatAndOtherRoles();
    void timeInColumnSix();
};

// Tag log rows as the report engine's query models give them: time, tag id, value.
void TestLogFilterModels::tagLogCells_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("tagId");
    QTest::addColumn<QString>("shownTime");
    QTest::addColumn<QString>("shownTag");

    // Worked cases. 0 ms is 01:00 in Berlin in winter 1970. Summer is 10:15:30 UTC, shown as
    // 12:15:30. Winter drops its .500 ms and shows 09:05:09. -3600000 is one hour before the
    // epoch, so 00:00:00 local. Id 999 has no name and shows "None".
    QTest::newRow("epoch, known tag") << "0" << "3" << "01.01.1970 01:00:00" << "Pump1";
    QTest::newRow("summer time") << QString::number(Summer) << "12" << "01.07.2020 12:15:30" << "Valve";
    QTest::newRow("winter time") << QString::number(Winter) << "3" << "15.01.2021 09:05:09" << "Pump1";
    QTest::newRow("before the epoch") << "-3600000" << "3" << "01.01.1970 00:00:00" << "Pump1";
    QTest::newRow("unknown tag") << "0" << "999" << "01.01.1970 01:00:00" << "None";
    // A time cell that is not a number is shown as it stands rather than as the epoch. A
    // non-numeric id shows "None".
    QTest::newRow("damaged cells kept, not the epoch") << "n/a" << "x" << "n/a" << "None";
}

void TestLogFilterModels::tagLogCells()
{
    QFETCH(QString, time);
    QFETCH(QString, tagId);
    QFETCH(QString, shownTime);
    QFETCH(QString, shownTag);

    TagChannelItemModel names;
    pEtiketDef_t a = tag(3, "Pump1"), b = tag(12, "Valve");
    names.addToTagModel(a);
    names.addToTagModel(b);

    QStandardItemModel source;
    source.appendRow(row({time, tagId, "1.5"}));
    LogFilterModel2 proxy(&names);
    proxy.setSourceModel(&source);

    QCOMPARE(proxy.rowCount(), 1);
    QCOMPARE(proxy.columnCount(), 3);
    QCOMPARE(proxy.data(proxy.index(0, 0)).toString(), shownTime);
    QCOMPARE(proxy.data(proxy.index(0, 1)).toString(), shownTag);
    // getData gives the same tag name as data for column 1.
    QCOMPARE(proxy.getData(proxy.index(0, 1)).toString(), shownTag);
}

void TestLogFilterModels::tagLogOtherRolesAndColumns()
{
    TagChannelItemModel names;
    QStandardItemModel source;
    source.appendRow(row({"0", "3", "1.5"}));
    for (int c = 0; c < 3; ++c) {
        source.item(0, c)->setTextAlignment(Qt::AlignRight);
        source.item(0, c)->setToolTip("tip");
        source.item(0, c)->setForeground(QBrush(Qt::blue));
        source.item(0, c)->setFont(QFont("Sans", 20));
    }
    LogFilterModel2 proxy(&names);
    proxy.setSourceModel(&source);

    // The source sets alignment, tooltip, colour and font on every cell, yet columns 0 and 1
    // return nothing for any of these roles.
    const QList<int> roles = {Qt::EditRole, Qt::TextAlignmentRole, Qt::FontRole, Qt::ForegroundRole,
                              Qt::BackgroundRole, Qt::ToolTipRole, Qt::CheckStateRole};
    for (int column : {0, 1})
        for (int role : roles)
            QVERIFY2(!proxy.data(proxy.index(0, column), role).isValid(),
                     qPrintable(QStringLiteral("column %1 role %2").arg(column).arg(role)));

    // other columns pass through untouched, every role
    QCOMPARE(proxy.data(proxy.index(0, 2)).toString(), QStringLiteral("1.5"));
    QCOMPARE(proxy.data(proxy.index(0, 2), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight));
    QCOMPARE(proxy.data(proxy.index(0, 2), Qt::ToolTipRole).toString(), QStringLiteral("tip"));
    // An invalid index gives an invalid variant rather than a crash.
    QVERIFY(!proxy.data(QModelIndex()).isValid());
}

void TestLogFilterModels::tagLogFormatAndMissingItemModel()
{
    QStandardItemModel source;
    source.appendRow(row({"0", "3"}));
    source.appendRow(row({QString::number(Summer), "4"}));

    // Without a name model every id shows "None", but times are still formatted.
    LogFilterModel2 proxy(nullptr); // no names to look up
    proxy.setSourceModel(&source);
    QCOMPARE(proxy.data(proxy.index(1, 1)).toString(), QStringLiteral("None"));

    // The new format applies to every later data call, for all rows.
    proxy.setDateFormatString("hh:mm");
    QCOMPARE(proxy.data(proxy.index(0, 0)).toString(), QStringLiteral("01:00"));
    QCOMPARE(proxy.data(proxy.index(1, 0)).toString(), QStringLiteral("12:15"));
}

// Alarm log rows from the item model's own alarm log list.
void TestLogFilterModels::alarmLogTimes_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<qint64>("time");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QColor>("background");

    const QString summer = "01.07.2020 12:15:30";
    // A set time is shown on red, yellow or green for trigger, ack and recovery. An unset -1 is
    // shown raw on white.
    QTest::newRow("trigger set") << 4 << Summer << summer << QColor("#ff0000");
    QTest::newRow("ack set") << 5 << Summer << summer << QColor("#ffff00");
    QTest::newRow("recovery set") << 6 << Summer << summer << QColor("#00ff00");
    QTest::newRow("trigger unset") << 4 << qint64(-1) << "-1" << QColor("#ffffff");
    QTest::newRow("ack unset") << 5 << qint64(-1) << "-1" << QColor("#ffffff");
    QTest::newRow("recovery unset") << 6 << qint64(-1) << "-1" << QColor("#ffffff");
    // 0 counts as a real time: it is formatted and gets the ack column's yellow.
    QTest::newRow("epoch is a time, not unset") << 5 << qint64(0) << "01.01.1970 01:00:00"
                                                << QColor("#ffff00");
}

void TestLogFilterModels::alarmLogTimes()
{
    QFETCH(int, column);
    QFETCH(qint64, time);
    QFETCH(QString, shown);
    QFETCH(QColor, background);

    TagChannelItemModel logs;
    // The two other times stay Winter so only the tested column changes; column - 4 maps columns
    // 4, 5 and 6 to trigger, ack and recovery.
    qint64 t[3] = {Winter, Winter, Winter};
    t[column - 4] = time;
    logs.addAlarmLog(alarmLog(1, 1, t[0], t[1], t[2]));

    LogFilterModel3 proxy;
    proxy.setSourceModel(logs.getAlarmLogModel());
    const QModelIndex cell = proxy.index(0, column);
    QCOMPARE(proxy.data(cell).toString(), shown);
    const QBrush brush = proxy.data(cell, Qt::BackgroundRole).value<QBrush>();
    QCOMPARE(brush.style(), Qt::SolidPattern);
    QCOMPARE(brush.color(), background);
}

void TestLogFilterModels::alarmLogStates_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("shown");

    // Only 0 and 2 get their own words; every other state, including 5 and -1, shows ALARM
    // TRIGGERED.
    QTest::newRow("0") << 0 << "ALARM RECOVERED";
    QTest::newRow("1") << 1 << "ALARM TRIGGERED";
    QTest::newRow("2") << 2 << "ALARM ACKNOWLEDGED";
    QTest::newRow("5") << 5 << "ALARM TRIGGERED";
    QTest::newRow("-1") << -1 << "ALARM TRIGGERED";
}

void TestLogFilterModels::alarmLogStates()
{
    QFETCH(int, state);
    QFETCH(QString, shown);

    TagChannelItemModel logs;
    logs.addAlarmLog(alarmLog(1, state, Summer, -1, -1));
    LogFilterModel3 proxy;
    proxy.setSourceModel(logs.getAlarmLogModel());
    QCOMPARE(proxy.data(proxy.index(0, 3)).toString(), shown);
}

void TestLogFilterModels::alarmLogFormatAndOtherRoles()
{
    TagChannelItemModel logs;
    logs.addAlarmLog(alarmLog(41, 2, Summer, Winter, -1));
    LogFilterModel3 proxy;
    proxy.setSourceModel(logs.getAlarmLogModel());

    proxy.setDateFormatString("hh:mm");
    QCOMPARE(proxy.data(proxy.index(0, 4)).toString(), QStringLiteral("12:15"));
    QCOMPARE(proxy.data(proxy.index(0, 5)).toString(), QStringLiteral("09:05"));
    // The unset recovery stays "-1" whatever the format.
    QCOMPARE(proxy.data(proxy.index(0, 6)).toString(), QStringLiteral("-1"));

    // the state word and dates stay out of check, font and colour roles, so a
    // view draws no check box and no garbled font for them
    for (int column : {3, 4, 5, 6}) {
        QVERIFY(!proxy.data(proxy.index(0, column), Qt::CheckStateRole).isValid());
        QVERIFY(!proxy.data(proxy.index(0, column), Qt::FontRole).isValid());
    }
    // The state column has no background, unlike the time columns.
    QVERIFY(!proxy.data(proxy.index(0, 3), Qt::BackgroundRole).isValid());

    // the other columns are the source's
    QCOMPARE(proxy.data(proxy.index(0, 0)).toString(), QStringLiteral("41"));
    // Column 1 is compared with the source cell itself, whatever that cell holds.
    QCOMPARE(proxy.data(proxy.index(0, 1)), logs.getAlarmLogModel()->index(0, 1).data());
    QCOMPARE(proxy.data(proxy.index(0, 2)).toString(), QStringLiteral("1.5"));
}

void TestLogFilterModels::timeInColumnSix()
{
    QStandardItemModel source;
    source.appendRow(row({"1", "2", "3", "4", QString::number(Summer), QString::number(Summer),
                          QString::number(Summer)}));
    LogFilterModel proxy;
    proxy.setSourceModel(&source);

    // Only column 6 is converted; columns 4 and 5 keep the raw milliseconds.
    QCOMPARE(proxy.data(proxy.index(0, 6)).toString(), QStringLiteral("01.07.2020 12:15:30"));
    QCOMPARE(proxy.data(proxy.index(0, 5)).toString(), QString::number(Summer));
    QCOMPARE(proxy.data(proxy.index(0, 4)).toString(), QString::number(Summer));
    proxy.setDateFormatString("hh:mm");
    QCOMPARE(proxy.data(proxy.index(0, 6)).toString(), QStringLiteral("12:15"));
}

int main(int argc, char **argv)
{
    // Dates are local time: pin the zone before Qt reads it.
    qputenv("TZ", "Europe/Berlin");
    // tzset makes the C library read the new TZ before QApplication starts.
    tzset();
    QApplication app(argc, argv);
    TestLogFilterModels tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_logfiltermodels.moc"
