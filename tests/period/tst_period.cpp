/*
 * Tests functions that move a millisecond timestamp to the start of its year, month, week, day,
 * hour or minute and then step it by a signed count of those periods, and also checks the text of
 * a value request. Each shift function takes the time by reference plus the count, so a table row
 * pairs a function pointer with a start time and an expected time, both built in local time. main
 * fixes the zone to Europe/Berlin before Qt starts, so daylight-saving dates fall where the rows
 * expect them. initTestCase confirms that zone before the data-driven slots run.
 */
#include "periodarithmetic.h"
#include "queryvaluerequest.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QtTest>

#include <ctime>
#include <functional>

namespace {

using ShiftFn = void (*)(qint64 &, int);

// Tries the form with seconds and milliseconds first, then the minute-only form, so rows can give
// either precision.
qint64 local(const QString &text)
{
    QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (!dt.isValid())
        dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm"));
    // Reads the fields as wall-clock time in the zone set by main, so "2024-03-04 00:00" is Berlin
    // midnight, which is 2024-03-03T23:00Z.
    dt.setTimeSpec(Qt::LocalTime);
    return dt.toMSecsSinceEpoch();
}

// Parses an ISO text with its own offset, for instants that local wall time cannot name uniquely,
// such as the repeated 02:30 on 27 October.
qint64 utc(const QString &iso)
{
    return QDateTime::fromString(iso, Qt::ISODateWithMs).toMSecsSinceEpoch();
}

// Prints in UTC, so a failed comparison shows two distinct instants even when a one-hour
// daylight-saving slip gives them the same local text.
QString show(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

} // namespace

// Registers the function-pointer type so QTest can carry it in a data column.
Q_DECLARE_METATYPE(ShiftFn)

class TestPeriod : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void shift_data();
    void shift();
    void periodStartIsFixedPoint_data();
    void periodStartIsFixedPoint();
    void dstSteps();
    void requestText_data();
    void requestText();
};

void TestPeriod::initTestCase()
{
    // Berlin: winter +1 h, summer +2 h
    QCOMPARE(QDateTime::fromMSecsSinceEpoch(utc("2024-01-15T12:00:00.000Z")).offsetFromUtc(), 3600);
    // If TZ had not taken effect, every local() row would be shifted and the daylight-saving rows
    // would test nothing.
    QCOMPARE(QDateTime::fromMSecsSinceEpoch(utc("2024-07-15T12:00:00.000Z")).offsetFromUtc(), 7200);
}

void TestPeriod::shift_data()
{
    QTest::addColumn<ShiftFn>("fn");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<int>("shift");
    QTest::addColumn<qint64>("expected");

    // Weeks start on Monday: 10 March 2024 is a Sunday, so shift 0 goes back six days to 4 March
    // at midnight.
    QTest::newRow("week: Sunday back to Monday") << &calculateShiftWeek << local("2024-03-10 15:00") << 0
                                                 << local("2024-03-04 00:00");
    QTest::newRow("week: Monday stays") << &calculateShiftWeek << local("2024-03-04 08:30") << 0
                                        << local("2024-03-04 00:00");
    QTest::newRow("week: previous week") << &calculateShiftWeek << local("2024-03-06 10:00") << -1
                                         << local("2024-02-26 00:00");
    // 31 March is both the spring-forward day and a Sunday; its week starts on 25 March, and one
    // week on is 1 April at midnight.
    QTest::newRow("week: next, across DST") << &calculateShiftWeek << local("2024-03-31 10:00") << 1
                                            << local("2024-04-01 00:00");
    QTest::newRow("week: across year end") << &calculateShiftWeek << local("2025-01-01 09:00") << 0
                                           << local("2024-12-30 00:00");

    // The month is truncated to its first day before stepping, so 31 March minus one gives 1
    // February and never an invalid 31 February.
    QTest::newRow("month: 31 March -1") << &calculateShiftMonth << local("2024-03-31 15:20") << -1
                                        << local("2024-02-01 00:00");
    QTest::newRow("month: 31 March +1") << &calculateShiftMonth << local("2024-03-31 15:20") << 1
                                        << local("2024-04-01 00:00");
    QTest::newRow("month: back over the year") << &calculateShiftMonth << local("2024-01-15 00:00") << -3
                                               << local("2023-10-01 00:00");

    QTest::newRow("year: +1") << &calculateShiftYear << local("2024-07-15 12:00") << 1
                              << local("2025-01-01 00:00");
    QTest::newRow("year: -2 from Dec 31") << &calculateShiftYear << local("2024-12-31 23:59") << -2
                                          << local("2022-01-01 00:00");

    QTest::newRow("day: +1") << &calculateShiftDay << local("2024-03-30 12:00") << 1 << local("2024-03-31 00:00");
    QTest::newRow("day: -1 over month") << &calculateShiftDay << local("2024-03-01 00:10") << -1
                                        << local("2024-02-29 00:00");

    QTest::newRow("hour: truncate") << &calculateShiftHour << local("2024-05-02 12:34:56.789") << 0
                                    << local("2024-05-02 12:00");
    QTest::newRow("hour: -3") << &calculateShiftHour << local("2024-05-02 12:34") << -3
                              << local("2024-05-02 09:00");
    // 02:30 occurs twice on 27 Oct; the second one (+01:00) must stay in its own hour
    QTest::newRow("hour: second 02:30 in the fold") << &calculateShiftHour << utc("2024-10-27T01:30:00.000Z") << 0
                                                    << utc("2024-10-27T01:00:00.000Z");

    QTest::newRow("minute: clears seconds and ms") << &calculateShiftMinute << local("2024-05-02 12:34:56.789") << 0
                                                   << local("2024-05-02 12:34:00.000");
    // 12:34:56.789 truncates to 12:34, and 90 minutes later is 14:04.
    QTest::newRow("minute: +90") << &calculateShiftMinute << local("2024-05-02 12:34:56.789") << 90
                                 << local("2024-05-02 14:04:00.000");
}

void TestPeriod::shift()
{
    QFETCH(ShiftFn, fn);
    QFETCH(qint64, start);
    QFETCH(int, shift);
    QFETCH(qint64, expected);
    qint64 t = start;
    fn(t, shift);
    QCOMPARE(show(t), show(expected));
    // Truncation must also drop milliseconds, so every result is a whole second.
    QCOMPARE(t % 1000, qint64(0));
}

void TestPeriod::periodStartIsFixedPoint_data()
{
    QTest::addColumn<ShiftFn>("fn");
    QTest::addColumn<qint64>("start");
    QTest::newRow("year") << &calculateShiftYear << local("2024-01-01 00:00");
    QTest::newRow("month") << &calculateShiftMonth << local("2024-04-01 00:00");
    QTest::newRow("week") << &calculateShiftWeek << local("2024-04-01 00:00");
    QTest::newRow("day") << &calculateShiftDay << local("2024-03-31 00:00");
    QTest::newRow("hour") << &calculateShiftHour << local("2024-03-31 03:00");
    // 02:59 on 27 October lies next to the autumn fold, yet a minute start must still map to
    // itself.
    QTest::newRow("minute") << &calculateShiftMinute << local("2024-10-27 02:59");
}

void TestPeriod::periodStartIsFixedPoint()
{
    QFETCH(ShiftFn, fn);
    QFETCH(qint64, start);
    qint64 t = start;
    // Shift 0 on an instant that already starts its period must leave it unchanged.
    fn(t, 0);
    QCOMPARE(t, start);
}

void TestPeriod::dstSteps()
{
    const qint64 hour = 3600 * 1000;

    // calendar days follow local midnight: 23 h in spring, 25 h in autumn
    qint64 spring = local("2024-03-31 00:00");
    qint64 t = spring;
    calculateShiftDay(t, 1);
    QCOMPARE(t - spring, 23 * hour);

    qint64 autumn = local("2024-10-27 00:00");
    t = autumn;
    calculateShiftDay(t, 1);
    QCOMPARE(t - autumn, 25 * hour);

    // hours are elapsed time: 24 of them are exactly one day of seconds
    t = local("2024-03-31 00:30");
    // The time truncates to 00:00, then 24 hours of elapsed time pass over the skipped 02:00 hour,
    // so the wall clock reads 01:00 on 1 April.
    calculateShiftHour(t, 24);
    QCOMPARE(t - local("2024-03-31 00:00"), qint64(86400) * 1000);
    QCOMPARE(show(t), show(local("2024-04-01 01:00")));
}

void TestPeriod::requestText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("factor");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("expected");
    // The expected text has no space after "ReportTag:", so the comparison holds that exact
    // format.
    QTest::newRow("plain") << 1 << 2 << 3 << 42 << "ReportType: 1, ReportUnit: 2, TimeFactor: 3, ReportTag:42";
    QTest::newRow("unsigned bytes, signed ints")
        << 200 << 255 << -15 << -1 << "ReportType: 200, ReportUnit: 255, TimeFactor: -15, ReportTag:-1";
}

void TestPeriod::requestText()
{
    QFETCH(int, type);
    QFETCH(int, unit);
    QFETCH(int, factor);
    QFETCH(int, tag);
    QFETCH(QString, expected);
    pQueryValueRequest_t req;
    // 200 and 255 fit in a byte unchanged, while timeFactor and reportTag stay signed and print as
    // -15 and -1.
    req.reportType = quint8(type);
    req.reportUnit = quint8(unit);
    req.timeFactor = factor;
    req.reportTag = tag;
    QCOMPARE(req.toString(), expected);
}

int main(int argc, char *argv[])
{
    // Local-time behaviour is checked in a zone with DST, whatever the machine uses.
    qputenv("TZ", "Europe/Berlin");
    // The C library must re-read TZ before QCoreApplication exists and before any QDateTime
    // conversion uses local time.
    tzset();
    QCoreApplication app(argc, argv);
    TestPeriod t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_period.moc"
