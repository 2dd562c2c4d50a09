// The real iec104feed program against the test outstation on a free loopback
// port, with the server's segments created here in a private TMPDIR and the
// event segment read back under its lock as the server drains it.
#include "channelini.h"
#include "iec104poller.h"
#include "mainparent.h"
#include "outstationprocess.h"
#include "serversegmentsstandin.h"
#include "sharedmemorylayout.h"
#include "testsupport.h"

#include <QDateTime>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>

using testsupport::fromHex;
using testsupport::toHex;

namespace {

const QString Driver = QStringLiteral(SCADA_BIN_DIR "/iec104feed");
constexpr quint32 UpdatedBit = 1u << 30;
constexpr quint32 StaleBit = 1u << 31;

struct Tag
{
    int id;
    int iecType;  // the ini's VariableType
    int ioa;
    int valueType; // the mirror's type
};

// tags of the channel: two share address 7 (single point and float)
const Tag Tags[] = {
    {10, 13, 100, E_VARIABLETYPE_FLT}, {11, 1, 7, E_VARIABLETYPE_S32}, {12, 13, 7, E_VARIABLETYPE_FLT},
    {13, 45, 20, E_VARIABLETYPE_S32},  {14, 9, 21, E_VARIABLETYPE_S32}, {15, 36, 101, E_VARIABLETYPE_FLT},
};

bool writeIni(const QString &path, quint16 port, int frameTimeout)
{
    testsupport::ChannelIni channel;
    channel.name = QStringLiteral("Station");
    channel.serverPort = port;
    channel.frameTimeout = frameTimeout;
    channel.protocolType = 5;
    for (const Tag &t : Tags) {
        testsupport::ChannelIniTag tag;
        tag.id = t.id;
        tag.deviceAddress = QString::number(t.ioa); // the server writes the address field into both
        tag.variableAddress = QString::number(t.ioa);
        tag.variableSize = 4;
        tag.variableType = t.iecType;
        channel.tags << tag;
    }
    return testsupport::writeChannelIni(path, channel);
}

QString cp56(const QDateTime &t)
{
    const QDateTime l = t.toLocalTime();
    const int ms = l.time().second() * 1000 + l.time().msec();
    return QString::asprintf("%02X%02X%02X%02X%02X%02X%02X", ms & 0xFF, ms >> 8, l.time().minute(), l.time().hour(),
                             l.date().day(), l.date().month(), l.date().year() % 100);
}

// A station line that says a link went down, or that a new one replaced it.
bool linkWentDown(const QString &line)
{
    return line == QLatin1String("DISCONNECTED") || line == QLatin1String("CONNECTED")
        || line.startsWith(QLatin1String("ABORT "));
}

} // namespace

class TestIec104Feed : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void withoutArgumentsGreetsAndExits();
    void interrogationPeriodHasAFloor();
    void interrogationIntoTags();
    void sameAddressTwoTypes();
    void timeTaggedValues();
    void writes();
    void commandTagsFollowTheLink();
    void fullEventSegment();
    void hungStationMarksStaleAndRecovers();
    void linkLossMarksStaleAndRecovers();

private:
    int pendingEvents();
    QByteArray output();

    QTemporaryDir m_dir;
    std::unique_ptr<testsupport::ServerSegmentsStandIn> m_server;
    std::unique_ptr<testsupport::OutstationProcess> m_station;
    std::unique_ptr<QProcess> m_driver;
    QByteArray m_out;
    QByteArray m_err; // standard error, read with the output
    qint64 m_driverStarted = 0; // seconds since the epoch, before the driver ran
};

void TestIec104Feed::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_server = std::make_unique<testsupport::ServerSegmentsStandIn>();
    QVERIFY2(m_server->isReady(), qPrintable(m_server->errorString()));
    for (const Tag &t : Tags)
        m_server->initTag(t.id, quint32(t.valueType) | StaleBit);
    m_server->initTag(500, E_VARIABLETYPE_S32);

    m_station = std::make_unique<testsupport::OutstationProcess>();
    QVERIFY(m_station->start());
    QVERIFY(m_station->script("point 13 100 1.5"));
    QVERIFY(m_station->script("point 1 7 1"));
    const QString ini = m_dir.filePath("station.ini");
    QVERIFY(writeIni(ini, m_station->port(), 500));

    m_driver = std::make_unique<QProcess>();
    m_driverStarted = QDateTime::currentSecsSinceEpoch();
    m_driver->start(Driver, {ini});
    QVERIFY2(m_driver->waitForStarted(testsupport::HangMs), qPrintable(Driver));
}

void TestIec104Feed::cleanupTestCase()
{
    if (m_driver) {
        m_driver->kill();
        m_driver->waitForFinished(5000);
    }
    m_station.reset();
}

QByteArray TestIec104Feed::output()
{
    m_out += m_driver->readAllStandardOutput();
    m_err += m_driver->readAllStandardError();
    return m_out;
}

int TestIec104Feed::pendingEvents()
{
    int n = 0;
    for (int i = 0; i < SharedMemoryLayout::NUMBER_OF_HISTORICAL; ++i)
        n += m_server->event(i).itemHeader == SharedMemoryLayout::PendingMarker;
    return n;
}

void TestIec104Feed::withoutArgumentsGreetsAndExits()
{
    QProcess driver;
    driver.start(Driver, QStringList());
    QVERIFY(driver.waitForFinished(testsupport::HangMs));
    QCOMPARE(driver.exitCode(), 255);
    QCOMPARE(driver.readAllStandardOutput(), QByteArray("Hello iec104feed...\n"));
}

void TestIec104Feed::interrogationPeriodHasAFloor()
{
    // set-up in this process: no outstation needed to read the plan
    for (const auto &row : {std::pair<int, int>{500, 1000}, {0, 1000}, {2500, 2500}}) {
        const QString ini = m_dir.filePath(QStringLiteral("period%1.ini").arg(row.first));
        QVERIFY(writeIni(ini, 1, row.first));
        iec104feed::mainparent driver(ini);
        QCOMPARE(driver.mPoller->period(), row.second);
    }
}

void TestIec104Feed::interrogationIntoTags()
{
    QVERIFY(m_station->waitForEvent("STARTDT"));
    QVERIFY(m_station->waitForEvent("GI"));
    // at least one: on a busy machine more interrogations may have run by now
    QTRY_VERIFY_WITH_TIMEOUT(m_server->slot(10).RxCount >= 1u, testsupport::HangMs);
    QCOMPARE(toHex(m_server->value(10, 4)), QStringLiteral("3F C0 00 00"));
    QVERIFY(m_server->slot(10).Type & UpdatedBit);
    QVERIFY(!(m_server->slot(10).Type & StaleBit));
    QCOMPARE(m_server->slot(10).Type & 0xFF, quint32(E_VARIABLETYPE_FLT));
    // the receive time: not before the driver ran, not after now
    QVERIFY(qint64(m_server->slot(10).ReadTime) >= m_driverStarted);
    QVERIFY(qint64(m_server->slot(10).ReadTime) <= QDateTime::currentSecsSinceEpoch());

    // Each answered interrogation writes the tag once. Interrogations from
    // here on answer nothing, and a value sent after them comes in after all
    // their answers: then the tag has counted every answer and that value.
    QVERIFY(m_station->script("clear-points"));
    const QStringList lines = m_station->events();
    const int answered = lines.mid(0, lines.lastIndexOf(QStringLiteral("OK clear-points"))).count("GI");
    const qint64 sent = QDateTime::currentSecsSinceEpoch();
    QVERIFY(m_station->script("spont 13 100 2.5"));
    QTRY_COMPARE_WITH_TIMEOUT(
        toHex(m_server->value(10, 4)), QStringLiteral("40 20 00 00"), testsupport::HangMs);
    QCOMPARE(m_server->slot(10).RxCount, quint32(answered + 1));
    QVERIFY(qint64(m_server->slot(10).ReadTime) >= sent);
    QVERIFY(qint64(m_server->slot(10).ReadTime) <= QDateTime::currentSecsSinceEpoch());
    QVERIFY(m_station->script("point 13 100 1.5"));
    QVERIFY(m_station->script("point 1 7 1"));

    // interrogations follow one another, one period after each termination
    QVERIFY(m_station->waitForEvent("GI"));
    QTRY_VERIFY_WITH_TIMEOUT(output().contains(">> send_C_IC_NA_command-> \n"), testsupport::HangMs);
    QVERIFY(m_out.startsWith("Hello iec104feed...\n"));
    QVERIFY(m_out.contains("IEC104 Driver (v0.1) Started ...  \n"));
    QVERIFY(m_out.contains("connectToDevice: 127.0.0.1\n"));
    QVERIFY(m_out.contains("mirror_buffer_update: Etiket[10]:   RX: 1 len:4, data: 3FC00000\n"));
    // the debug stream, buffered, still reaches standard error line by line
    QVERIFY(m_err.contains("\nU_STARTDT_CON\n\n"));
    QVERIFY(m_err.contains("\nIOA 100 value 1.5 \n"));
}

void TestIec104Feed::sameAddressTwoTypes()
{
    // the interrogation's single point at address 7 went to tag 11 only
    QTRY_VERIFY_WITH_TIMEOUT(m_server->slot(11).RxCount >= 1, testsupport::HangMs);
    QCOMPARE(toHex(m_server->value(11, 4)), QStringLiteral("00 00 00 01"));
    QCOMPARE(m_server->slot(12).RxCount, 0u);
    QVERIFY(m_station->script("clear-points"));
    // Interrogations that start now answer nothing, and the driver starts one
    // only after the one before was answered in full (or a period passed
    // without): after two of them no interrogation moves tag 11 any more,
    // however slowly the machine runs.
    for (int fresh = 0; fresh < 2;) {
        QVERIFY(m_station->waitForEvent("GI"));
        fresh += m_station->lastEvent() == QLatin1String("GI") ? 1 : 0;
    }
    const quint32 singles = m_server->slot(11).RxCount;
    QVERIFY(m_station->script("spont 13 7 2.5"));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->slot(12).RxCount, 1u, testsupport::HangMs);
    QCOMPARE(toHex(m_server->value(12, 4)), QStringLiteral("40 20 00 00"));
    QCOMPARE(m_server->slot(11).RxCount, singles);
}

void TestIec104Feed::timeTaggedValues()
{
    const QDateTime t1(QDate(2024, 6, 15), QTime(12, 30, 10, 250), Qt::LocalTime);
    QVERIFY(m_station->script("spont 36 101 2.5 " + cp56(t1)));
    QTRY_COMPARE_WITH_TIMEOUT(pendingEvents(), 1, testsupport::HangMs);
    QCOMPARE(m_server->slot(15).ReadTime, quint32(t1.toMSecsSinceEpoch() / 1000));
    QCOMPARE(toHex(m_server->value(15, 4)), QStringLiteral("40 20 00 00"));
    const pHistoricalDataItem_t e = m_server->event(0);
    QCOMPARE(e.itemHeader, quint64(SharedMemoryLayout::PendingMarker));
    QCOMPARE(e.etiketId, quint64(15));
    QCOMPARE(e.cmdType, quint64(E_VARIABLETYPE_FLT));
    QCOMPARE(e.EventTime, t1.toMSecsSinceEpoch());
    QCOMPARE(toHex(QByteArray(e.buffer, 4)), QStringLiteral("40 20 00 00"));

    // an older time tag keeps value and count, but marks the tag and is logged
    m_server->slot(15).Type = E_VARIABLETYPE_FLT | StaleBit;
    const quint32 rx = m_server->slot(15).RxCount;
    QVERIFY(m_station->script("spont 36 101 3.5 " + cp56(t1.addSecs(-60))));
    QTRY_COMPARE_WITH_TIMEOUT(pendingEvents(), 2, testsupport::HangMs);
    QCOMPARE(m_server->slot(15).RxCount, rx);
    QCOMPARE(toHex(m_server->value(15, 4)), QStringLiteral("40 20 00 00"));
    QCOMPARE(m_server->slot(15).Type, quint32(E_VARIABLETYPE_FLT) | UpdatedBit);
    QCOMPARE(m_server->event(1).EventTime, t1.addSecs(-60).toMSecsSinceEpoch());

    // month 0: the receive time, and no event
    const qint64 sent = QDateTime::currentSecsSinceEpoch();
    QVERIFY(m_station->script("spont 36 101 4.5 10271E0C0F0018"));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->slot(15).RxCount, rx + 1, testsupport::HangMs);
    QCOMPARE(toHex(m_server->value(15, 4)), QStringLiteral("40 90 00 00"));
    QVERIFY(qint64(m_server->slot(15).ReadTime) >= sent);
    QVERIFY(qint64(m_server->slot(15).ReadTime) <= QDateTime::currentSecsSinceEpoch());
    QCOMPARE(pendingEvents(), 2);

    // the server drains the events
    for (int i = 0; i < 2; ++i) {
        pHistoricalDataItem_t free = m_server->event(i);
        free.itemHeader = 0;
        m_server->setEvent(i, free);
    }
}

void TestIec104Feed::writes()
{
    const int foreign = m_server->addCommand(500, E_VARIABLETYPE_S32, fromHex("00 00 00 01"));
    const int single = m_server->addCommand(13, E_VARIABLETYPE_S32, fromHex("00 00 00 01"));
    QVERIFY(m_station->waitForEvent("COMMAND"));
    QCOMPARE(m_station->lastEvent(), QStringLiteral("COMMAND 45 20 1"));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->command(single).itemHeader, quint64(0), testsupport::HangMs);

    // a normalised-value tag's write is freed and nothing goes out: the next
    // command the station sees is the later single command
    const int normalised = m_server->addCommand(14, E_VARIABLETYPE_S32, fromHex("00 00 00 05"));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->command(normalised).itemHeader, quint64(0), testsupport::HangMs);
    m_server->addCommand(13, E_VARIABLETYPE_S32, fromHex("00 00 00 00"));
    QVERIFY(m_station->waitForEvent("COMMAND"));
    QCOMPARE(m_station->lastEvent(), QStringLiteral("COMMAND 45 20 0"));
    QCOMPARE(m_server->command(foreign).itemHeader, SharedMemoryLayout::PendingMarker);
    // the echoes reach the single-point tag like monitored values
    QTRY_COMPARE_WITH_TIMEOUT(
        toHex(m_server->value(13, 4)), QStringLiteral("00 00 00 00"), testsupport::HangMs);
}

void TestIec104Feed::commandTagsFollowTheLink()
{
    // Between commands a command target gets no data: on a healthy link it
    // carries no stale mark (an old one is cleared), while a tag the station
    // never answers is marked.
    m_server->slot(13).Type |= StaleBit;
    m_server->slot(14).Type &= ~StaleBit;
    m_station->waitForEvent(QStringLiteral("-"), 0); // skip the events seen so far
    for (int i = 0; i < 3; ++i)
        QVERIFY(m_station->waitForEvent("GI"));
    QVERIFY(!(m_server->slot(13).Type & StaleBit));
    QVERIFY(m_server->slot(14).Type & StaleBit);
}

void TestIec104Feed::fullEventSegment()
{
    pHistoricalDataItem_t filler{};
    filler.itemHeader = SharedMemoryLayout::PendingMarker;
    filler.etiketId = 999;
    for (int i = 0; i < SharedMemoryLayout::NUMBER_OF_HISTORICAL; ++i) {
        filler.itemOffset = quint64(i);
        m_server->setEvent(i, filler);
    }
    output();
    const quint32 rx = m_server->slot(15).RxCount;
    QVERIFY(m_station->script("spont 36 101 6.5 " + cp56(QDateTime::currentDateTime())));
    QTRY_VERIFY_WITH_TIMEOUT(output().contains("i == NUMBER_OF_EVENTS\n"), testsupport::HangMs);
    QCOMPARE(m_server->slot(15).RxCount, rx + 1); // the value itself still arrives
    for (int i = 0; i < SharedMemoryLayout::NUMBER_OF_HISTORICAL; ++i) {
        const pHistoricalDataItem_t e = m_server->event(i);
        QCOMPARE(e.etiketId, quint64(999));
        QCOMPARE(e.itemOffset, quint64(i));
    }
    for (int i = 0; i < SharedMemoryLayout::NUMBER_OF_HISTORICAL; ++i)
        m_server->setEvent(i, pHistoricalDataItem_t{});
}

void TestIec104Feed::hungStationMarksStaleAndRecovers()
{
    // the interrogation answers tags 10 and 11 again (an earlier test cleared them)
    QVERIFY(m_station->script("point 13 100 1.5"));
    QVERIFY(m_station->script("point 1 7 1"));
    // TCP stays open, nothing is answered: stale within two interrogation periods
    QTRY_VERIFY_WITH_TIMEOUT(
        !(m_server->slot(10).Type & StaleBit) && !(m_server->slot(11).Type & StaleBit), testsupport::HangMs);
    QVERIFY(m_station->script("silence on"));
    const int silentFrom = m_station->events().lastIndexOf(QStringLiteral("OK silence on"));
    // Within two interrogation periods (1 s each), long before the driver's
    // own t3 and t1 ticks (20 and 15 s) drop the link. Both run on the
    // driver's timers, so the order holds on a busy machine where wall time
    // says little. Every line the station wrote until stale was seen shows
    // the link still up.
    QTRY_VERIFY_WITH_TIMEOUT(
        (m_server->slot(10).Type & StaleBit) && (m_server->slot(11).Type & StaleBit), testsupport::HangMs);
    QVERIFY(m_station->settle());
    for (const QString &line : m_station->events().mid(silentFrom))
        QVERIFY2(!linkWentDown(line), qPrintable("stale only once the link went down: " + line));

    // answering again (t1 closed the link or the station drops the unanswered
    // sequence): the values return and clear the marks
    QVERIFY(m_station->script("silence off"));
    QTRY_VERIFY_WITH_TIMEOUT(!(m_server->slot(10).Type & StaleBit) && !(m_server->slot(11).Type & StaleBit),
        testsupport::LongHangMs);
    QCOMPARE(m_driver->state(), QProcess::Running);
}

void TestIec104Feed::linkLossMarksStaleAndRecovers()
{
    // The driver reconnects on a 10 s tick of its own, which a reconnect
    // starts anew: a link dropped right after one stays down a whole period.
    QVERIFY(m_station->script("close"));
    QVERIFY(m_station->waitForEvent("CONNECTED"));
    // a station that drops the link and then never starts data transfer
    QVERIFY(m_station->script("startdt off"));
    QVERIFY(m_station->script("close"));
    const int closedAt = m_station->events().lastIndexOf(QStringLiteral("OK close"));
    for (const Tag &t : Tags)
        m_server->slot(t.id).Type &= ~StaleBit;
    // stale on the next interrogation tick (1 s), not only once the driver
    // has reconnected: both run on the driver's timers
    QTRY_VERIFY_WITH_TIMEOUT(m_server->slot(10).Type & StaleBit, testsupport::HangMs);
    QVERIFY(m_station->settle());
    for (const QString &line : m_station->events().mid(closedAt))
        QVERIFY2(line != QLatin1String("CONNECTED"), "stale only once the driver reconnected");
    QVERIFY(m_station->waitForEvent("CONNECTED")); // the driver's reconnect
    QVERIFY(m_station->waitForEvent("STARTDT"));
    for (const Tag &t : Tags)
        m_server->slot(t.id).Type &= ~StaleBit;
    QTRY_VERIFY_WITH_TIMEOUT(
        (m_server->slot(13).Type & StaleBit) && (m_server->slot(15).Type & StaleBit), testsupport::HangMs);
    QVERIFY(m_station->settle());
    for (const QString &line : m_station->events().mid(m_station->events().lastIndexOf("CONNECTED")))
        QVERIFY2(line != QLatin1String("GI"), "no interrogation without data transfer");

    // once the station answers the repeated STARTDT, interrogations resume
    QVERIFY(m_station->script("startdt on"));
    QVERIFY(m_station->waitForEvent("GI"));
    QTRY_VERIFY_WITH_TIMEOUT(!(m_server->slot(10).Type & StaleBit), testsupport::HangMs);
    QCOMPARE(m_driver->state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(TestIec104Feed)
#include "tst_iec104feed.moc"
