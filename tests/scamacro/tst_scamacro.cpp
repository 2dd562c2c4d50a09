// The macro interpreter with its tag value bus on real segments in a private
// TMPDIR; the clock of the time operators is injected.
#include "macroetiketitem.h"
#include "scamacro.h"
#include "serversegmentsstandin.h"
#include "tagvaluebus/comm.h"
#include "testsupport.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

using testsupport::toHex;

namespace {

constexpr int OwnTag = 20;
constexpr int OtherOwnTag = 21;
constexpr int NanTag = 30;
constexpr int ScheduleTag = 40;
constexpr int ForeignTag = 5;

// Weekly window word: days bit 2 (Monday) .. bit 8 (Sunday).
quint32 weekly(quint32 days, int startH, int startM, int endH, int endM)
{
    // Bits 0-1 hold mode 1 and bits 2-8 the days. Then come five bits of start hour from bit 10,
    // six of start minute from 15, five of end hour from 21 and six of end minute from 26.
    // weekly(0x7F, 8, 0, 17, 0) gives 0x022021FD: every day, 08:00 to 17:00. Bit 9, just above
    // Sunday, is the one weeklySchedule_data sets as the following Monday.
    return 1u | (days << 2) | (quint32(startH) << 10) | (quint32(startM) << 15) | (quint32(endH) << 21)
        | (quint32(endM) << 26);
}

quint32 dateRange(const QDate &from, const QDate &to)
{
    // Mode 2 sits in bits 0-1. The from date takes five bits of day from bit 2, four of month from
    // bit 7 and six of year offset from bit 11, and the to date repeats that layout from bit 17.
    // Years are kept as an offset from 2000 in six bits, so only 2000 to 2063 fit.
    return 2u | (quint32(from.day()) << 2) | (quint32(from.month()) << 7) | (quint32(from.year() - 2000) << 11)
        | (quint32(to.day()) << 17) | (quint32(to.month()) << 22) | (quint32(to.year() - 2000) << 26);
}

// Writes the most significant byte first, the order the tests read values back in: 0x0000002A
// lands as "00 00 00 2A".
void putBigEndian(char *buffer, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        buffer[i] = char(v >> (24 - 8 * i));
}

// 2024-06-12 is a Wednesday.
QDateTime at(int h, int m, const QDate &day = QDate(2024, 6, 12))
{
    return QDateTime(day, QTime(h, m), Qt::LocalTime);
}

} // namespace

class TestScaMacro : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void programs_data();
    void programs();
    void registersPersistAndStartAtZero();
    void programsThatNeverRun();
    void loopsEndAfterTheBudget();
    void nanComparisons();
    void tagWrites();
    void clockOperators();
    void weeklySchedule_data();
    void weeklySchedule();
    void dateRangeSchedule();

private:
    // Sets the text on m_item and builds a fresh interpreter on it.
    std::unique_ptr<ScaMacro> macro(const QString &text);

    std::unique_ptr<testsupport::ServerSegmentsStandIn> m_server;
    std::unique_ptr<tagvaluebus::comm> m_bus;
    // The bus keeps the addresses of m_item and m_otherOwn, so both must stay in place while m_bus
    // lives; init drops the old bus before reassigning them.
    pEtiketMacroItem_t m_item;
    pEtiketMacroItem_t m_otherOwn;
    // The time returned by the clock installed in initTestCase; tests set it before each run that
    // depends on it.
    QDateTime m_now;
};

void TestScaMacro::initTestCase()
{
    // The static clock hook makes the time operators and the scheduler follow m_now. The lambda
    // captures this, which is why cleanupTestCase clears the hook again.
    ScaMacro::setClock([this] { return m_now; });
}

void TestScaMacro::cleanupTestCase()
{
    ScaMacro::setClock(nullptr);
}

void TestScaMacro::init()
{
    m_bus.reset();
    m_server = std::make_unique<testsupport::ServerSegmentsStandIn>();
    QVERIFY2(m_server->isReady(), qPrintable(m_server->errorString()));
    m_server->initTag(OwnTag, E_VARIABLETYPE_S32);
    m_server->initTag(OtherOwnTag, E_VARIABLETYPE_FLT);
    m_server->initTag(ForeignTag, E_VARIABLETYPE_S16);
    m_server->initTag(NanTag, E_VARIABLETYPE_FLT);
    // Stores a quiet NaN bit pattern, so reading $30 yields NaN.
    putBigEndian(m_server->slot(NanTag).buffer, 0x7FC00000);
    m_server->initTag(ScheduleTag, E_VARIABLETYPE_U32);
    m_bus = std::make_unique<tagvaluebus::comm>();
    // Fresh items for each test, so no macro text or id from an earlier test survives.
    m_item = pEtiketMacroItem_t();
    m_item.EtiketId = OwnTag;
    m_item.bus = m_bus.get();
    m_otherOwn = pEtiketMacroItem_t();
    m_otherOwn.EtiketId = OtherOwnTag;
    // ForeignTag gets no item here, which tagWrites relies on to see a command rather than a slot
    // write.
    m_bus->appendItem(&m_item);
    m_bus->appendItem(&m_otherOwn);
    // Default time is noon on the default day.
    m_now = at(12, 0);
}

std::unique_ptr<ScaMacro> TestScaMacro::macro(const QString &text)
{
    // All macros share m_item, so each call replaces the text seen by any interpreter built on it
    // before. Tests therefore run one interpreter before building the next.
    m_item.EtiketMacro = text;
    return std::make_unique<ScaMacro>(&m_item);
}

void TestScaMacro::programs_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<double>("v1");
    QTest::addColumn<double>("v2");
    // Each row holds a program, then the expected v1 and v2; registers not written stay 0.
    // Division by zero leaves the left operand as the result, here 7.
    QTest::newRow("divide by 0 keeps a") << "[v1 = 7 / 0][E]" << 7.0 << 0.0;
    QTest::newRow("remainder by 0") << "[v1 = 7 % 0][E]" << 0.0 << 0.0;
    // The remainder takes the sign of the left operand: -7 % 2 = -1.
    QTest::newRow("remainder keeps the sign of a") << "[v1 = -7 % 2][E]" << -1.0 << 0.0;
    // The smallest 64-bit integer modulo -1 must give 0 rather than fault.
    QTest::newRow("remainder by -1") << "[v1 = -9223372036854775808 % -1][E]" << 0.0 << 0.0;
    QTest::newRow("and truncates") << "[v1 = 6.9 & 3][E]" << 2.0 << 0.0;
    QTest::newRow("or, xor") << "[v1 = 12 | 3][v2 = 12 ^ 4][E]" << 15.0 << 8.0;
    QTest::newRow("comparisons") << "[v1 = 5 e 5][v2 = 5 n 5][E]" << 1.0 << 0.0;
    QTest::newRow("b and k") << "[v1 = 5 b 5][v2 = 4 k 3][E]" << 1.0 << 0.0;
    QTest::newRow("no spaces") << "[v1=2+3][v2=v1*v1][E]" << 5.0 << 25.0;
    // The text 1e5 is read as 1, the operator e and 5, which compare unequal, so v1 is 0; v2 shows
    // the run goes on.
    QTest::newRow("1e5 is 1 then e") << "[v1 = 1e5 + 0][v2 = 3 + 0][E]" << 0.0 << 3.0;
    // IF with a zero condition jumps forward by 2 instructions, over the v1 line to v2. NI jumps
    // on a nonzero condition.
    QTest::newRow("IF 0 jumps") << "[IF, 0, 2][v1 = 1 + 0][v2 = 1 + 0][E]" << 0.0 << 1.0;
    QTest::newRow("IF 1 goes on") << "[IF, 1, 2][v1 = 1 + 0][E]" << 1.0 << 0.0;
    QTest::newRow("NI 1 jumps") << "[NI, 1, 2][v1 = 1 + 0][v2 = 1 + 0][E]" << 0.0 << 1.0;
    // A jump to before the first instruction, a jump by 0 and a jump past [E] each end the run.
    QTest::newRow("NI first jumping back ends") << "[NI, 1, -1][v1 = 1 + 0][E]" << 0.0 << 0.0;
    QTest::newRow("jump by 0 ends") << "[IF, 0, 0][v1 = 1 + 0][E]" << 0.0 << 0.0;
    QTest::newRow("jump past the end ends") << "[IF, 0, 9][v1 = 1 + 0][E]" << 0.0 << 0.0;
    QTest::newRow("comment skipped") << "[# c][v1 = 2 + 2][E]" << 4.0 << 0.0;
    QTest::newRow("line breaks between") << "[v1 = 1 + 1]\r\n  [v2 = 2 + 2]\n[E]" << 2.0 << 4.0;
    // An unknown operator, a missing = or comma, a tab inside an instruction or overlong operand
    // text each stop execution where it occurs; earlier writes remain.
    QTest::newRow("unknown operator ends, earlier writes stay") << "[v1 = 1 + 0][v2 = 2 ! 3][E]" << 1.0 << 0.0;
    QTest::newRow("missing =") << "[v1 1 + 0][v2 = 1 + 0][E]" << 0.0 << 0.0;
    QTest::newRow("IF without comma") << "[IF 0, 2][v1 = 1 + 0][E]" << 0.0 << 0.0;
    QTest::newRow("I without F") << "[IX, 0, 2][v1 = 1 + 0][E]" << 0.0 << 0.0;
    QTest::newRow("tab inside an instruction") << "[v1 =\t1 + 0][v2 = 1 + 0][E]" << 0.0 << 0.0;
    // Writes to registers out of range are dropped and reads of them give 0, hence 0 + 7 and 0 +
    // 3.
    QTest::newRow("registers out of range")
        << "[v200 = 5 + 0][v-1 = 5 + 0][v1 = v200 + 7][v2 = v-1 + 3][E]" << 7.0 << 3.0;
    QTest::newRow("operand text capped") << "[v1 = 123456789012345678901234567 + 0][E]" << 0.0 << 0.0;
    // NI jumps over [E] into the text after it. Cut off after the operator, v2 still receives 1,
    // while a cut destination writes nothing.
    QTest::newRow("cut off after an operator")
        << "[NI, 1, 2][E][v1 = 4 + 4][v2 = 1 +" << 8.0 << 1.0;
    QTest::newRow("cut off in the destination") << "[NI, 1, 2][E][v1 = 4 + 4][v2" << 8.0 << 0.0;
    // v1 gets NaN from the NaN tag. Bitwise operators truncate their operands to integers and NaN
    // truncates to 0, so 0 | 5 = 5.
    QTest::newRow("trunc of NaN is 0") << "[v1 = $30 + 0][v2 = v1 | 5][E]" << double(NAN) << 5.0;
}

void TestScaMacro::programs()
{
    QFETCH(QString, program);
    QFETCH(double, v1);
    QFETCH(double, v2);
    auto m = macro(program);
    m->execute_macro();
    // NaN never compares equal to itself, so that row is checked with isnan.
    if (std::isnan(v1))
        QVERIFY(std::isnan(m->registerValue(1)));
    else
        QCOMPARE(m->registerValue(1), v1);
    QCOMPARE(m->registerValue(2), v2);
}

void TestScaMacro::registersPersistAndStartAtZero()
{
    // Registers keep their values across execute_macro calls and start at 0. Three runs count v1
    // up to 3, while doubling 0 keeps v2 at 0.
    auto m = macro("[v1 = v1 + 1][v2 = v2 * 2][E]");
    for (int i = 0; i < 3; ++i)
        m->execute_macro();
    QCOMPARE(m->registerValue(1), 3.0);
    QCOMPARE(m->registerValue(2), 0.0);
}

void TestScaMacro::programsThatNeverRun()
{
    // Without an uppercase [E] end mark there is no program, and a program with nothing before [E]
    // writes nothing; v1 stays 0 in every case.
    for (const char *text : {"[v1 = 1 + 0]", "   [E]   ", "[v1 = 1 + 0][e]", ""}) {
        auto m = macro(QString::fromLatin1(text));
        m->execute_macro();
        QCOMPARE(m->registerValue(1), 0.0);
    }
    QVERIFY(!macro("[v1 = 1 + 0]")->hasProgram());
}

void TestScaMacro::loopsEndAfterTheBudget()
{
    // Each pass spends two instructions, the add and the backward jump, so one call with a budget
    // of N counts v1 up by N / 2. The next call gets a full budget again and keeps v1, so v1
    // reaches N.
    auto m = macro("[v1 = v1 + 1][NI, 1, -1][E]");
    m->execute_macro();
    QCOMPARE(m->registerValue(1), double(ScaMacro::InstructionBudget / 2));
    m->execute_macro();
    QCOMPARE(m->registerValue(1), double(ScaMacro::InstructionBudget));
}

void TestScaMacro::nanComparisons()
{
    // With NaN, n gives 1 while e and < give 0. IF with a NaN condition does not jump, so v4 is
    // written.
    auto m = macro(QStringLiteral("[v1 = $%1 n $%1][v2 = $%1 e $%1][v3 = $%1 < 1][IF, $%1, 2][v4 = 1 + 0][E]")
                       .arg(NanTag));
    m->execute_macro();
    QCOMPARE(m->registerValue(1), 1.0);
    QCOMPARE(m->registerValue(2), 0.0);
    QCOMPARE(m->registerValue(3), 0.0);
    QCOMPARE(m->registerValue(4), 1.0); // IF with NaN goes on
}

void TestScaMacro::tagWrites()
{
    // o0 writes the own tag, $21 the other own tag, $5 a foreign tag and $64000 no existing tag.
    // Writing i0 leaves the own tag at 42, as the reader below shows.
    auto m = macro(QStringLiteral("[o0 = 2 * 21][$%1 = 1.5 + 0][$%2 = 1 + 0][$64000 = 1 + 0][i0 = 9 + 0][E]")
                       .arg(OtherOwnTag)
                       .arg(ForeignTag));
    m->execute_macro();
    // 42 is stored as a big-endian S32, and the slot is written once.
    QCOMPARE(toHex(m_server->value(OwnTag, 4)), QStringLiteral("00 00 00 2A"));
    QCOMPARE(m_server->slot(OwnTag).RxCount, 1u);
    // 1.5 is stored as a big-endian IEEE float.
    QCOMPARE(toHex(m_server->value(OtherOwnTag, 4)), QStringLiteral("3F C0 00 00"));
    // another driver's tag gets exactly one command and its slot is left alone
    QCOMPARE(m_server->pendingCommands(), 1);
    const pCommadSharedRequest_t c = m_server->command(0);
    QCOMPARE(c.etiketId, quint64(ForeignTag));
    QCOMPARE(c.cmdType, quint64(0));
    // The S16 tag's value 1 is sent as two big-endian bytes.
    QCOMPARE(toHex(QByteArray(c.buffer, 2)), QStringLiteral("00 01"));
    QCOMPARE(m_server->slot(ForeignTag).RxCount, 0u);
    // reading the own tag back through i0 and $n
    auto reader = macro(QStringLiteral("[v1 = i0 + $%1][E]").arg(OwnTag));
    reader->execute_macro();
    QCOMPARE(reader->registerValue(1), 84.0);
}

void TestScaMacro::clockOperators()
{
    m_now = QDateTime(QDate(2024, 6, 15), QTime(12, 30, 10), Qt::LocalTime);
    // 86400 ? 21 takes the year of one day past the epoch, 1970. Code 20 gives m_now in epoch
    // seconds, and codes 25 and 22 give its minute and month. An unknown code gives 0.
    auto m = macro("[v1 = 86400 ? 21][v2 = 0 ? 20][v3 = v2 ? 25][v4 = v2 ? 22][v5 = 1 ? 99][E]");
    m->execute_macro();
    QCOMPARE(m->registerValue(1), 1970.0);
    QCOMPARE(m->registerValue(2), double(m_now.toSecsSinceEpoch()));
    QCOMPARE(m->registerValue(3), 30.0);
    QCOMPARE(m->registerValue(4), 6.0);
    QCOMPARE(m->registerValue(5), 0.0);

    // codes 10 and 11 read the schedule word from a tag
    putBigEndian(m_server->slot(ScheduleTag).buffer, weekly(0x7F, 8, 0, 17, 0));
    m_now = at(7, 30);
    // Codes 10 and 11 take a tag id and read its word. Code 10 gives 1 inside the window and 0
    // outside it, and code 11 gives the minutes until the window starts, 30 at 07:30. A missing
    // tag reads as word 0, whose result is 2147483647.
    auto s = macro(QStringLiteral("[v1 = %1 ? 10][v2 = %1 ? 11][v3 = 64000 ? 11][E]").arg(ScheduleTag));
    s->execute_macro();
    QCOMPARE(s->registerValue(1), 0.0);
    QCOMPARE(s->registerValue(2), 30.0);
    QCOMPARE(s->registerValue(3), 2147483647.0); // no tag: word 0
    m_now = at(9, 0);
    s->execute_macro();
    QCOMPARE(s->registerValue(1), 1.0);
    QCOMPARE(s->registerValue(2), 0.0);
}

void TestScaMacro::weeklySchedule_data()
{
    // Expected values are minutes until the window starts, 0 from start to end inclusive. After
    // 17:00 they count to the next enabled day's start: 17:01 is minute 1021, so 1440 + 480 - 1021
    // = 899. With no enabled day ahead in the week, or with mode 0 or 3, the result is the
    // 2147483647 marker.
    QTest::addColumn<quint32>("word");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<qint64>("expected");
    const quint32 allDays = weekly(0x7F, 8, 0, 17, 0);
    QTest::newRow("at start") << allDays << at(8, 0) << qint64(0);
    QTest::newRow("at end") << allDays << at(17, 0) << qint64(0);
    QTest::newRow("a minute before") << allDays << at(7, 59) << qint64(1);
    QTest::newRow("07:30") << allDays << at(7, 30) << qint64(30);
    QTest::newRow("after the window: next day's start") << allDays << at(17, 1) << qint64(1440 + 480 - 1021);
    QTest::newRow("Sunday evening: no day ahead") << allDays << at(17, 1, QDate(2024, 6, 16)) << qint64(2147483647);
    QTest::newRow("Sunday evening with next Monday")
        << (allDays | (1u << 9)) << at(17, 1, QDate(2024, 6, 16)) << qint64(1440 + 480 - 1021);
    const quint32 mondays = weekly(0x01, 8, 0, 17, 0);
    // When today is off, the marker is added to the minutes until the next enabled day: Wednesday
    // 12:00 to Monday 08:00 is 8400 minutes.
    QTest::newRow("day off: marker plus days ahead")
        << mondays << at(12, 0) << qint64(2147483647) + 6 * 1440 + 480 - 720;
    QTest::newRow("mode 0") << quint32(0) << at(12, 0) << qint64(2147483647);
    QTest::newRow("mode 3") << quint32(3) << at(12, 0) << qint64(2147483647);
}

void TestScaMacro::weeklySchedule()
{
    QFETCH(quint32, word);
    QFETCH(QDateTime, now);
    QFETCH(qint64, expected);
    m_now = now;
    // A static call; the clock hook still supplies the current time.
    QCOMPARE(ScaMacro::execute_alarmscheduler(word), expected);
}

void TestScaMacro::dateRangeSchedule()
{
    const quint32 word = dateRange(QDate(2024, 6, 10), QDate(2024, 6, 20));
    m_now = at(0, 0, QDate(2024, 6, 10));
    // Both boundary days count from their midnight, giving 0 on June 10 at 00:00 and on June 20 at
    // 00:00.
    QCOMPARE(ScaMacro::execute_alarmscheduler(word), qint64(0));
    m_now = at(0, 0, QDate(2024, 6, 20));
    QCOMPARE(ScaMacro::execute_alarmscheduler(word), qint64(0));
    m_now = at(23, 0, QDate(2024, 6, 9));
    // Before the range it counts minutes to the start and rounds part minutes up: 60 at 23:00, 1
    // at 23:59:30.
    QCOMPARE(ScaMacro::execute_alarmscheduler(word), qint64(60));
    m_now = QDateTime(QDate(2024, 6, 9), QTime(23, 59, 30), Qt::LocalTime);
    QCOMPARE(ScaMacro::execute_alarmscheduler(word), qint64(1));
    m_now = at(0, 1, QDate(2024, 6, 20));
    QCOMPARE(ScaMacro::execute_alarmscheduler(word), qint64(2147483647)); // the range is over
    // Clearing bits 2-6 sets the from day to 0, which is not a date, and that yields the marker.
    QCOMPARE(ScaMacro::execute_alarmscheduler(word & ~(0x1Fu << 2)), qint64(2147483647)); // day 0
}

QTEST_GUILESS_MAIN(TestScaMacro)
#include "tst_scamacro.moc"
