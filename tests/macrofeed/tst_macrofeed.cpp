// The real macrofeed program on a channel ini written through QSettings, with
// the server's segments created here in a private TMPDIR.
#include "channelini.h"
#include "serversegmentsstandin.h"
#include "sharedmemorylayout.h"
#include "testsupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using testsupport::fromHex;

namespace {

// SCADA_BIN_DIR is joined to the literal at compile time, so it must be a string macro.
const QString Driver = QStringLiteral(SCADA_BIN_DIR "/macrofeed");

// One tag row of the channel ini; the defaults serve ordinary macro items, and the test passes
// other addresses and types for the items it expects to be held.
struct Item
{
    int id;
    QString macro;
    int deviceAddress = 0;
    int variableAddress = 0;
    int variableType = 2;
};

// Protocol type 12 is set for every channel and addresses go in as decimal strings. QVERIFY here
// only leaves this helper on failure, so the caller checks QTest::currentTestFailed() before going
// on.
void writeIni(const QString &path, int frameTimeout, const QList<Item> &items)
{
    testsupport::ChannelIni channel;
    channel.name = QStringLiteral("Macros");
    channel.frameTimeout = frameTimeout;
    channel.protocolType = 12;
    for (const Item &item : items) {
        testsupport::ChannelIniTag tag;
        tag.id = item.id;
        tag.deviceAddress = QString::number(item.deviceAddress);
        tag.variableAddress = QString::number(item.variableAddress);
        tag.variableType = item.variableType;
        tag.macro = item.macro;
        channel.tags << tag;
    }
    QVERIFY(testsupport::writeChannelIni(path, channel));
}

// Assembles the four value bytes big-endian, so 00 00 00 0C gives 12. Each byte goes through
// quint8 first so that a char with its top bit set is not sign-extended across the higher bytes.
qint32 s32(testsupport::ServerSegmentsStandIn &server, int id)
{
    const QByteArray b = server.value(id, 4);
    return qint32((quint8(b[0]) << 24) | (quint8(b[1]) << 16) | (quint8(b[2]) << 8) | quint8(b[3]));
}

} // namespace

class TestMacroFeed : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void withoutArgumentsGreetsAndExits();
    void cycleOrderAndCommands();
    void zeroPeriodLeavesRoomForCommands();

private:
    void start(const QString &ini);
    QByteArray output();

    // One directory for the whole run; each test puts its ini file here under its own name.
    QTemporaryDir m_dir;
    std::unique_ptr<testsupport::ServerSegmentsStandIn> m_server;
    std::unique_ptr<QProcess> m_driver;
    // Keeps every stdout byte read so far, because readAllStandardOutput drains the process
    // buffer.
    QByteArray m_out;
};

void TestMacroFeed::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_server = std::make_unique<testsupport::ServerSegmentsStandIn>();
    QVERIFY2(m_server->isReady(), qPrintable(m_server->errorString()));
}

// The driver is killed and waited for before the server segments are replaced, so each test starts
// with new segments and no driver.
void TestMacroFeed::cleanup()
{
    if (m_driver) {
        m_driver->kill(); // drivers have no stop protocol
        m_driver->waitForFinished(5000);
        m_driver.reset();
    }
    m_out.clear();
    m_server = std::make_unique<testsupport::ServerSegmentsStandIn>();
}

void TestMacroFeed::start(const QString &ini)
{
    m_driver = std::make_unique<QProcess>();
    // stderr goes straight to the test's own stderr, leaving stdout alone for output().
    m_driver->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_driver->start(Driver, {ini});
    QVERIFY2(m_driver->waitForStarted(testsupport::HangMs), qPrintable(Driver));
}

QByteArray TestMacroFeed::output()
{
    // Appends rather than replaces, so checks can search everything printed since start.
    m_out += m_driver->readAllStandardOutput();
    return m_out;
}

void TestMacroFeed::withoutArgumentsGreetsAndExits()
{
    QProcess driver;
    driver.start(Driver, QStringList());
    QVERIFY(driver.waitForFinished(testsupport::HangMs));
    // Without an ini argument the program prints only its greeting and exits with 255.
    QCOMPARE(driver.exitCode(), 255);
    QCOMPARE(driver.readAllStandardOutput(), QByteArray("Hello macrofeed...\n"));
}

void TestMacroFeed::cycleOrderAndCommands()
{
    // items 1..12 each take the next number from tag 99 once, so their tags show the run order
    QList<Item> items;
    // Tag 99 starts at 0 and is never set by its own held macro, so the n-th macro to run writes n
    // to its tag and leaves $99 at n.
    for (int n = 1; n <= 12; ++n)
        items << Item{10 + n, QStringLiteral("[NI, o0, 3][o0 = $99 + 1][$99 = $99 + 1][E]")};
    items << Item{99, "[$99 = 1000 + 0][E]", 1, 600, 11}; // group 13: held, never run, silent
    items << Item{98, "[$98 = 7 + 0][E]", 0, 5, 2};        // group 14: held, never run, says so
    for (int n = 1; n <= 12; ++n)
        m_server->initTag(10 + n, E_VARIABLETYPE_S32);
    m_server->initTag(99, E_VARIABLETYPE_S32);
    m_server->initTag(98, E_VARIABLETYPE_S32);
    m_server->initTag(500, E_VARIABLETYPE_S32);
    const QString ini = m_dir.filePath("macros.ini");
    writeIni(ini, 100, items);
    if (QTest::currentTestFailed())
        return;
    start(ini);

    // $99 reaching 12 means all twelve macros have run once.
    QTRY_COMPARE_WITH_TIMEOUT(s32(*m_server, 99), 12, testsupport::HangMs);
    // order[p] is the item whose tag holds p + 1; for example, item 20 (n = 10) ran second and
    // holds 2.
    const int order[] = {1, 10, 11, 12, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int position = 0; position < 12; ++position)
        QCOMPARE(s32(*m_server, 10 + order[position]), position + 1);
    // A held item's tag gets no value from its macro.
    QCOMPARE(m_server->slot(98).RxCount, 0u);

    // a server write to one of its tags replaces the value; another driver's stays pending
    const quint32 rx = m_server->slot(99).RxCount;
    // Consumption shows as itemHeader dropping to 0; the value then comes straight from the
    // command and RxCount rises by exactly one.
    const int own = m_server->addCommand(99, E_VARIABLETYPE_S32, fromHex("00 00 00 05"));
    // Tag 500 is in no item of this ini.
    const int foreign = m_server->addCommand(500, E_VARIABLETYPE_S32, fromHex("00 00 00 06"));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->command(own).itemHeader, quint64(0), testsupport::HangMs);
    QCOMPARE(s32(*m_server, 99), 5);
    QCOMPARE(m_server->slot(99).RxCount, rx + 1);
    // This command goes in after the foreign one; once it is consumed the driver has passed the
    // command list again, so the foreign one still pending shows it is left alone and not merely
    // not yet reached.
    const int later = m_server->addCommand(98, E_VARIABLETYPE_S32, fromHex("00 00 00 01"));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->command(later).itemHeader, quint64(0), testsupport::HangMs);
    QCOMPARE(m_server->command(foreign).itemHeader, SharedMemoryLayout::PendingMarker);

    // The ini path line comes after the start banner, so waiting for it means the banner is there
    // too.
    QTRY_VERIFY_WITH_TIMEOUT(output().contains(ini.toLocal8Bit() + "\n"), testsupport::HangMs);
    QVERIFY(m_out.startsWith("Hello macrofeed...\n"));
    QVERIFY(m_out.contains("Macro Driver (v2.15) Started ...  \n" + ini.toLocal8Bit() + "\n"));
    QCOMPARE(m_out.count("MacroItem->MacroType = 2\n"), 1);
}

// With a frame timeout of 0, tag 30 passing 100 shows runs follow each other without a pause, and
// the command to held tag 31 must still be taken up between them.
void TestMacroFeed::zeroPeriodLeavesRoomForCommands()
{
    m_server->initTag(30, E_VARIABLETYPE_S32);
    m_server->initTag(31, E_VARIABLETYPE_S32);
    const QString ini = m_dir.filePath("spinning.ini");
    // a macro that loops for ever is ended by its budget every run
    writeIni(ini, 0,
             {Item{30, "[o0 = o0 + 1][E]"}, Item{31, "[E] held", 1, 600, 11},
              Item{32, "[v1 = v1 + 1][NI, 1, -1][E]"}});
    start(ini);
    QTRY_VERIFY_WITH_TIMEOUT(s32(*m_server, 30) > 100, testsupport::HangMs);
    const int own = m_server->addCommand(31, E_VARIABLETYPE_S32, fromHex("00 00 00 09"));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->command(own).itemHeader, quint64(0), testsupport::HangMs);
    QCOMPARE(s32(*m_server, 31), 9);
    QTRY_VERIFY_WITH_TIMEOUT(
        output().contains("Macro of tag 32 ended after 10000 instructions\n"), testsupport::HangMs);
    // Tag 32's macro hits its 10000-instruction budget on every run, yet the line is printed only
    // once.
    QCOMPARE(m_out.count("ended after"), 1); // traced once per tag
}

QTEST_GUILESS_MAIN(TestMacroFeed)
#include "tst_macrofeed.moc"
