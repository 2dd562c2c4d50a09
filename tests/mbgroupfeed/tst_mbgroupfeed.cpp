/*
 * Exercises the mbgroupfeed Modbus group driver both as a separate process and in-process through
 * its classes. Group writes channel and tag files through ServerChannelFiles,
 * ServerSegmentsStandIn provides the segments the driver takes commands from and writes tag values
 * into, and ModbusServerProcess or FaultyModbusServerFake play the devices. Process tests write
 * the files, initialise the tag slots, then start the driver with the ini paths as arguments and
 * watch slots, device request logs and stdout. In-process tests build mainparent, ModbusTcpMaster
 * or TcpClient directly and step their timers and response parser by hand. Events turns the
 * master's response signals into strings for comparison.
 */
#include "mbgroupfeed/comm.h"
#include "mbgroupfeed/mainparent.h"
#include "mbgroupfeed/modbuspoller.h"
#include "mbgroupfeed/modbustcpmaster.h"
#include "mbgroupfeed/tcpclient.h"
#include "modbuspeers.h"
#include "serverchannelfiles.h"
#include "serversegmentsstandin.h"
#include "testsupport.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtEndian>
#include <QtTest>

using testsupport::FaultyModbusServerFake;
using testsupport::fromHex;
using testsupport::LogCapture;
using testsupport::ModbusServerProcess;
using testsupport::ModbusTestClient;
using testsupport::ServerChannelFiles;
using testsupport::ServerSegmentsStandIn;

namespace {
// Each tag slot's Type word carries these bits beside the variable type; fresh() wants Fresh set
// and Stale clear.
constexpr quint32 Fresh = pEtiketItem_t::ValueReceivedBit;
constexpr quint32 Stale = pEtiketItem_t::StaleBit;

QString driverPath()
{
    return QStringLiteral(SCADA_BIN_DIR "/mbgroupfeed");
}

// Channels of one Modbus group and their tags, written by the server's writer.
struct Group
{
    ServerChannelFiles files;
    QStringList inis;
    int nextChannelId = 1;

    int channel(const QString &name, int port, int responseTimeout = 300, int frameTimeout = 10)
    {
        pKanalDef_t c;
        c.Id = nextChannelId++;
        c.Name = name;
        c.ProtokolType = E_PROTOCOLTYPE_HALVOREN_TCPBUS;
        c.GroupID = 7;
        c.ServerIP = QStringLiteral("127.0.0.1");
        c.ServerPORT = quint32(port);
        c.ResponseTimeout = quint32(responseTimeout);
        c.FrameTimeout = quint32(frameTimeout);
        files.addChannel(c);
        m_names << name;
        return c.Id;
    }
    void tag(int channelId, int id, int unit, int address, int size = 2, Variable_Type type = E_VARIABLETYPE_U16)
    {
        pEtiketDef_t t;
        t.Id = id;
        t.Name = QStringLiteral("T%1").arg(id);
        t.Kanal_Id = channelId;
        t.KanalName = m_names.at(channelId - 1);
        t.DeviceAddress = QString::number(unit);
        t.VariableAddress = QString::number(address);
        t.VariableSize = size;
        t.VariableType = type;
        files.addTag(t);
    }
    // Stops at the first file that fails to write; inis holds the paths in channel order, the
    // order the driver is started with.
    bool write()
    {
        for (const QString &name : qAsConst(m_names)) {
            const QString path = files.write(name);
            if (path.isEmpty())
                return false;
            inis << path;
        }
        return true;
    }

private:
    QStringList m_names;
};

// The first two MBAP header bytes, big-endian: 75 31 gives 30001.
int transactionOf(const QByteArray &frame)
{
    return qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(frame.constData()));
}

// Byte 7 is the function code after the 7-byte MBAP header, and 16 is write multiple registers;
// frames too short to carry it are skipped.
QList<QByteArray> writesIn(const QList<QByteArray> &frames)
{
    QList<QByteArray> writes;
    for (const QByteArray &f : frames) {
        if (f.size() > 7 && f.at(7) == 16)
            writes << f;
    }
    return writes;
}

// Keeps stdout readable for banner checks and throws away stderr.
void runDriver(QProcess &driver, const QStringList &inis)
{
    driver.setProcessChannelMode(QProcess::SeparateChannels);
    driver.setStandardErrorFile(QProcess::nullDevice()); // its protocol trace
    driver.start(driverPath(), inis);
}

// One channel to the device at port with tags 1 and 2 (registers 10 and 20,
// one block), started in the driver program.
bool runTwoTagChannel(QProcess &driver, Group &group, ServerSegmentsStandIn &server, int port,
                      int responseTimeout)
{
    // The frame timeout is fixed at 10; only the response timeout varies between callers.
    const int line = group.channel(QStringLiteral("Line"), port, responseTimeout, 10);
    group.tag(line, 1, 1, 10);
    group.tag(line, 2, 1, 20);
    if (!group.write())
        return false;
    for (int id : {1, 2})
        server.initTag(id, E_VARIABLETYPE_U16);
    // Does not wait for the process to start; callers rely on their following timed waits.
    runDriver(driver, group.inis);
    return true;
}

bool fresh(ServerSegmentsStandIn &server)
{
    // Looks only at tag 1.
    return (server.slot(1).Type & (Fresh | Stale)) == Fresh;
}

// Logs each holding-read answer as "transaction unit: hex bytes" and each exception as
// "transaction unit: function F exception C", in the order the master emits them.
struct Events
{
    QStringList events;
    void attach(mbgroupfeed::ModbusTcpMaster &master)
    {
        QObject::connect(&master, &mbgroupfeed::ModbusTcpMaster::holding_read_response_event,
                         [this](u16_t transaction, u16_t unit, const u8_t *data, u16_t length) {
                             events << QStringLiteral("%1 %2: %3")
                                           .arg(transaction)
                                           .arg(unit)
                                           .arg(testsupport::toHex(reinterpret_cast<const char *>(data), length));
                         });
        QObject::connect(&master, &mbgroupfeed::ModbusTcpMaster::exception_response_event,
                         [this](u16_t transaction, u16_t unit, u8_t function, u8_t code) {
                             events << QStringLiteral("%1 %2: function %3 exception %4")
                                           .arg(transaction)
                                           .arg(unit)
                                           .arg(function)
                                           .arg(code);
                         });
    }
};
} // namespace

class TestMbGroupFeed : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void programServesThreeChannels();
    void writePriorityAndQueuedWrites();
    void frozenDeviceMarksStale();
    void exceptionEndsTheWaitAndMarksStale();
    void responseWalk_data();
    void responseWalk();
    void splitAnswerOverTcp();
    void runsWithoutArgumentsOrTags();
    void pymodbusPeer();
};

void TestMbGroupFeed::initTestCase()
{
    // Called once, before every test function.
    testsupport::usePrivateTmpDir();
}

void TestMbGroupFeed::programServesThreeChannels()
{
    ServerSegmentsStandIn server;
    QVERIFY2(server.isReady(), qPrintable(server.errorString()));
    ModbusServerProcess devices[3];
    QVERIFY(devices[0].start({"--trace", "1", "--hr", "10=0x1111", "--hr", "11=0x1112"}));
    QVERIFY(devices[1].start({"--trace", "1", "--hr", "10=0x2222"}));
    QVERIFY(devices[2].start({"--trace", "1", "--hr", "10=0x3333"}));

    Group group;
    const int line1 = group.channel(QStringLiteral("Line 1"), devices[0].port());
    const int line2 = group.channel(QStringLiteral("Line 2"), devices[1].port());
    const int line3 = group.channel(QStringLiteral("Line 3"), devices[2].port());
    group.tag(line1, 101, 1, 10);
    group.tag(line1, 102, 2, 11); // a second unit: a second group on this channel
    group.tag(line2, 201, 1, 10);
    group.tag(line2, 202, 1, 20);
    group.tag(line3, 301, 1, 10);
    group.tag(line3, 302, 1, 30, 1, E_VARIABLETYPE_BOOLEAN); // one byte: no register
    QVERIFY(group.write());
    // Stale is set from the start, so the later Type check proves the driver cleared it and set
    // Fresh.
    for (int id : {101, 102, 201, 202, 301, 302})
        server.initTag(id, E_VARIABLETYPE_U16 | Stale);

    QProcess driver;
    runDriver(driver, group.inis);
    QVERIFY(driver.waitForStarted(testsupport::HangMs));

    // Tag 302 has a one-byte size and no register, so it is not waited for.
    QTRY_VERIFY_WITH_TIMEOUT(server.slot(101).RxCount > 0 && server.slot(102).RxCount > 0
            && server.slot(201).RxCount > 0 && server.slot(301).RxCount > 0,
        testsupport::HangMs);
    QCOMPARE_HEX(server.value(101, 2), fromHex("11 11"));
    QCOMPARE_HEX(server.value(102, 2), fromHex("11 12"));
    QCOMPARE_HEX(server.value(201, 2), fromHex("22 22"));
    QCOMPARE_HEX(server.value(301, 2), fromHex("33 33"));
    // Values are marked as every driver marks them, so the server takes them up.
    for (int id : {101, 102, 201, 301})
        QCOMPARE(server.slot(id).Type, quint32(E_VARIABLETYPE_U16) | Fresh);

    // Four groups share out 60000 transaction numbers in channel and unit order.
    QTRY_VERIFY_WITH_TIMEOUT(
        devices[2].requests().size() > 2 && devices[0].requests().size() > 4, testsupport::HangMs);
    for (const QByteArray &request : devices[0].requests()) {
        const int t = transactionOf(request);
        QVERIFY2(request.at(6) == 1 ? t < 15000 : t >= 15000 && t < 30000, qPrintable(testsupport::toHex(request)));
    }
    for (const QByteArray &request : devices[1].requests())
        QVERIFY(transactionOf(request) >= 30000 && transactionOf(request) < 45000);
    for (const QByteArray &request : devices[2].requests())
        QVERIFY(transactionOf(request) >= 45000 && transactionOf(request) < 60000);

    // A one-register write goes out as function 16; a tag without registers is refused.
    server.addCommand(202, 1, fromHex("12 34"));
    // pendingCommands reaching 0 shows both commands were taken up, including the refused one.
    server.addCommand(302, 16, fromHex("01"));
    QTRY_COMPARE_WITH_TIMEOUT(server.pendingCommands(), 0, testsupport::HangMs);
    ModbusTestClient check(devices[1].port());
    QTRY_COMPARE_WITH_TIMEOUT(check.readHolding(20, 1), QVector<quint16> { 0x1234 }, testsupport::HangMs);
    QTRY_COMPARE_WITH_TIMEOUT(writesIn(devices[1].requests()).size(), 1, testsupport::HangMs);
    const QList<QByteArray> writes = writesIn(devices[1].requests());
    // mid(4) skips transaction and protocol id: length 9, unit 1, function 0x10, address 0x0014
    // (20), quantity 1, byte count 2, then 12 34.
    QCOMPARE_HEX(writes.first().mid(4), fromHex("00 09 01 10 00 14 00 01 02 12 34"));
    // No write reached device 3, so the command for tag 302 never went out.
    QCOMPARE(writesIn(devices[2].requests()).size(), 0);
    // After the write the tag's slot carries the written value.
    QTRY_COMPARE_WITH_TIMEOUT(server.value(202, 2), fromHex("12 34"), testsupport::HangMs);

    QCOMPARE(driver.state(), QProcess::Running);
    driver.kill();
    driver.waitForFinished(testsupport::HangMs);
    const QByteArray out = driver.readAllStandardOutput();
    QVERIFY(out.startsWith("Modbus Grup Driver 1.14 (Always connected)\n"));
    // Channels start in argument order.
    const int k1 = out.indexOf("Starting Kanal: " + group.inis[0].toUtf8() + "\n");
    const int k2 = out.indexOf("Starting Kanal: " + group.inis[1].toUtf8() + "\n");
    const int k3 = out.indexOf("Starting Kanal: " + group.inis[2].toUtf8() + "\n");
    QVERIFY(k1 >= 0 && k1 < k2 && k2 < k3);
}

void TestMbGroupFeed::writePriorityAndQueuedWrites()
{
    LogCapture quiet; // the poller's protocol trace
    ServerSegmentsStandIn server;
    QVERIFY(server.isReady());
    ModbusServerProcess first;
    ModbusServerProcess second;
    QVERIFY(first.start());
    QVERIFY(second.start({"--trace", "1"}));
    const int secondPort = second.port();

    Group group;
    const int line1 = group.channel(QStringLiteral("Line 1"), first.port(), 300, 50);
    const int line2 = group.channel(QStringLiteral("Line 2"), secondPort, 300, 50);
    // Registers 0, 100, 200, 300 and 400 give channel 1 five blocks, so channel 2's blocks come
    // after index 4 in txCounts.
    for (int b = 0; b < 5; ++b)
        group.tag(line1, 10 + b, 1, 100 * b);
    group.tag(line2, 20, 1, 0);
    group.tag(line2, 21, 1, 100);
    QVERIFY(group.write());

    mbgroupfeed::mainparent driver(QStringList{QStringLiteral("mbgroupfeed")} + group.inis);
    mbgroupfeed::modbusPoller &poller = *driver.mPoller;
    // One group per channel, as each channel has only unit 1.
    QCOMPARE(poller.PollRtuItemList.size(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(server.slot(21).RxCount > 0 && server.slot(14).RxCount > 0, testsupport::HangMs);

    // Priority: after a write for channel 2 the next step reads its first block.
    auto txCounts = [&poller] {
        QList<int> counts;
        for (const auto &g : poller.PollRtuItemList)
            for (const auto &b : g.PollItemList)
                counts << b.TxCount;
        return counts;
    };
    server.addCommand(21, 1, fromHex("00 05"));
    // Taking the command up by hand sets the channel 2 master's writeFlag without waiting for its
    // timer.
    driver.mComms[1]->comm_shared_check();
    QCOMPARE(driver.mMasters[1]->writeFlag, 1);
    QList<int> before = txCounts();
    // One poller step with the flag set must send exactly one read, for channel 2's first block,
    // and clear the flag.
    poller.modbus_poller_timer();
    QList<int> after = txCounts();
    before[5] += 1; // channel 2's first block, after channel 1's five
    QCOMPARE(after, before);
    QCOMPARE(driver.mMasters[1]->writeFlag, 0);
    QTRY_VERIFY_WITH_TIMEOUT(writesIn(second.requests()).size() == 1, testsupport::HangMs);

    // Channel 2's device goes away; writes wait for the connection, at most
    // 2047 bytes of them: the 137th 15-byte write finds no room and starts over.
    second.stop();
    QTRY_COMPARE_WITH_TIMEOUT(driver.mClients[1]->connected, 0, testsupport::HangMs);
    // Each queued write is 15 bytes (7 MBAP, function, address, quantity, byte count, two data
    // bytes). 136 of them fill 2040 bytes; the 137th would make 2055, so the queue restarts with
    // it alone, holding value 137 (0x89).
    for (int v = 1; v <= 137; ++v)
        server.addCommand(20, 1, QByteArray(1, '\0') + char(v));
    driver.mComms[1]->comm_shared_check();
    // Commands are taken from the server even while the channel is disconnected.
    QCOMPARE(server.pendingCommands(), 0);
    QCOMPARE(driver.mClients[1]->pendingBytes(), 15);
    QCOMPARE(driver.mClients[1]->WriteMaxAge, 600); // twice the response time-out
    driver.mClients[1]->WriteMaxAge = 60000;       // this part waits for a restart

    QVERIFY(second.start({"--trace", "1"}, secondPort));
    // The next read for channel 2 reconnects it and the queued write goes first.
    QTRY_VERIFY_WITH_TIMEOUT(!second.requests().isEmpty(), testsupport::HangMs);
    QCOMPARE(second.requests().first().at(7), char(16));
    // mid(12) is the byte count and data of the first request, 02 then 00 89.
    QCOMPARE_HEX(second.requests().first().mid(12), fromHex("02 00 89"));
    ModbusTestClient check(secondPort);
    QTRY_COMPARE_WITH_TIMEOUT(check.readHolding(0, 1), QVector<quint16> { 137 }, testsupport::HangMs);
    QTRY_COMPARE_WITH_TIMEOUT(server.value(20, 2), fromHex("00 89"), testsupport::HangMs);

    // A write that waited longer than its bound is dropped, not sent late.
    second.stop();
    QTRY_COMPARE_WITH_TIMEOUT(driver.mClients[1]->connected, 0, testsupport::HangMs);
    // The bound is cut to 100 ms and the device stays away for 200 ms, so the queued write is
    // already too old when the connection returns.
    driver.mClients[1]->WriteMaxAge = 100;
    server.addCommand(20, 1, fromHex("00 2A"));
    driver.mComms[1]->comm_shared_check();
    QCOMPARE(driver.mClients[1]->pendingBytes(), 15);
    QTest::qWait(200);
    QVERIFY(second.start({"--trace", "1"}, secondPort));
    QTRY_VERIFY_WITH_TIMEOUT(!second.requests().isEmpty(), testsupport::HangMs);
    // More than two requests after restart means reads have gone out, and none of them is the
    // dropped write.
    QTRY_VERIFY_WITH_TIMEOUT(second.requests().size() > 2, testsupport::HangMs);
    QCOMPARE(writesIn(second.requests()).size(), 0);
    QCOMPARE(driver.mClients[1]->pendingBytes(), 0);
    ModbusTestClient reopened(secondPort);
    QCOMPARE(reopened.readHolding(0, 1), QVector<quint16>{0}); // a restarted device: 42 never came
}

void TestMbGroupFeed::frozenDeviceMarksStale()
{
    ServerSegmentsStandIn server;
    QVERIFY(server.isReady());
    FaultyModbusServerFake device;
    device.setRegister(10, 0x1234);
    bool frozen = false;
    int unanswered = 0;
    bool staleAtThirdUnanswered = false;
    // Until frozen each request gets one full answer at once; afterwards only the unanswered ones
    // are counted.
    device.setScript([&](const QByteArray &request) -> QList<FaultyModbusServerFake::Piece> {
        if (!frozen)
            return {{device.answer(request), 0}};
        // The driver marks its tags before it sends the next request, so
        // what the third unanswered one finds does not depend on the load.
        if (++unanswered == 3)
            staleAtThirdUnanswered = (server.slot(1).Type & Stale) && (server.slot(2).Type & Stale);
        return {}; // TCP stays open, nothing comes back
    });
    QVERIFY(device.listen());
    Group group;
    QProcess driver;
    // Response timeout 300 ms bounds each unanswered wait.
    QVERIFY(runTwoTagChannel(driver, group, server, device.port(), 300));
    QTRY_VERIFY_WITH_TIMEOUT(fresh(server), testsupport::HangMs);
    QCOMPARE_HEX(server.value(1, 2), fromHex("12 34"));

    // One block a cycle: stale within two cycles, so before the third
    // unanswered request goes out.
    frozen = true;
    QTRY_VERIFY_WITH_TIMEOUT(unanswered >= 3, testsupport::HangMs);
    QVERIFY(staleAtThirdUnanswered);
    frozen = false;
    QTRY_VERIFY_WITH_TIMEOUT(fresh(server), testsupport::HangMs);
    driver.kill();
    driver.waitForFinished(testsupport::HangMs);
}

void TestMbGroupFeed::exceptionEndsTheWaitAndMarksStale()
{
    ServerSegmentsStandIn server;
    QVERIFY(server.isReady());
    FaultyModbusServerFake device;
    device.setRegister(10, 0x1234);
    bool exceptions = false;
    device.setScript([&](const QByteArray &request) -> QList<FaultyModbusServerFake::Piece> {
        if (exceptions) // illegal data address
            return {{request.left(4) + fromHex("00 03") + request.mid(6, 1) + fromHex("83 02"), 0}};
        return {{device.answer(request), 0}};
    });
    QVERIFY(device.listen());
    Group group;
    QProcess driver;
    // A time-out beyond the hang bound: only answers move the cycle on.
    QVERIFY(runTwoTagChannel(driver, group, server, device.port(), 2 * testsupport::HangMs));
    auto stale = [&server] { return (server.slot(1).Type & Stale) && (server.slot(2).Type & Stale); };
    QTRY_VERIFY_WITH_TIMEOUT(fresh(server), testsupport::HangMs);

    // An exception ends the wait at once and marks the block's tags, with
    // one line naming function and code: five requests more, each after an
    // exception, where waiting out one time-out would not allow a second.
    exceptions = true;
    QTRY_VERIFY_WITH_TIMEOUT(stale(), testsupport::HangMs);
    const int before = device.requests().size();
    // Five further requests within the hang bound show that each exception ended the wait at once.
    QTRY_VERIFY_WITH_TIMEOUT(device.requests().size() >= before + 5, testsupport::HangMs);
    exceptions = false;
    QTRY_VERIFY_WITH_TIMEOUT(fresh(server), testsupport::HangMs);
    driver.kill();
    driver.waitForFinished(testsupport::HangMs);
    const QByteArray out = driver.readAllStandardOutput();
    // Exactly one line, although every request while exceptions was set got one.
    QCOMPARE(out.count("Modbus exception: rtu 1, function 3, exception code 2, block 10+11\n"), 1);
}

void TestMbGroupFeed::responseWalk_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QStringList>("events");

    // a is transaction 30001 to unit 1, function 3, two data bytes; b is transaction 30002 to unit
    // 2, function 3, four data bytes.
    const QByteArray a = fromHex("75 31 00 00 00 05 01 03 02 12 34");
    const QByteArray b = fromHex("75 32 00 00 00 07 02 03 04 AB CD EF 01");
    const QString ea = QStringLiteral("30001 1: 12 34");
    const QString eb = QStringLiteral("30002 2: AB CD EF 01");

    QTest::newRow("two answers in one buffer") << QList<QByteArray>{a + b} << QStringList{ea, eb};
    QTest::newRow("split") << QList<QByteArray>{a.left(9), a.mid(9) + b.left(3), b.mid(3)} << QStringList{ea, eb};
    // A protocol id of 5 is not Modbus, so the parser moves on a byte at a time until a parses.
    QTest::newRow("foreign protocol resyncs byte by byte")
        << QList<QByteArray>{fromHex("00 01 00 05 00 03 01 03 00") + a} << QStringList{ea};
    // A function 4 answer yields no event; only b comes out.
    QTest::newRow("only function 3") << QList<QByteArray>{fromHex("75 31 00 00 00 05 01 04 02 12 34") + b}
                                     << QStringList{eb};
    // An exception frame is reported with the plain function code, 3, and then b still parses.
    QTest::newRow("exception") << QList<QByteArray>{fromHex("75 31 00 00 00 03 01 83 02") + b}
                               << QStringList{QStringLiteral("30001 1: function 3 exception 2"), eb};
    // A length field of 0x0400 exceeds what the buffer can hold, so the frame and the 500 bytes
    // after it are dropped and the next chunk a starts clean.
    QTest::newRow("a frame that can never fit is dropped with its buffer")
        << QList<QByteArray>{fromHex("75 31 00 00 04 00 01 03 FF") + QByteArray(500, '\x33'), a} << QStringList{ea};
}

void TestMbGroupFeed::responseWalk()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QStringList, events);
    // No TcpClient: only the response parser is exercised.
    mbgroupfeed::ModbusTcpMaster master(nullptr);
    Events log;
    log.attach(master);
    // The chunk is taken by value so data() gives the char pointer on_response_recv takes.
    for (QByteArray chunk : chunks)
        master.on_response_recv(chunk.data(), chunk.size());
    QCOMPARE(log.events, events);
}

void TestMbGroupFeed::splitAnswerOverTcp()
{
    LogCapture quiet;
    FaultyModbusServerFake device;
    device.setRegister(7, 0xBEEF);
    // The first six bytes go at once and the rest after 150 ms, so the master receives the answer
    // in two pieces.
    device.setScript([&device](const QByteArray &request) {
        const QByteArray answer = device.answer(request);
        return QList<FaultyModbusServerFake::Piece>{{answer.left(6), 0}, {answer.mid(6), 150}};
    });
    QVERIFY(device.listen());
    mbgroupfeed::TcpClient client;
    mbgroupfeed::ModbusTcpMaster master(&client);
    Events log;
    log.attach(master);
    QSignalSpy chunks(&client, &mbgroupfeed::TcpClient::socket_receive_data);
    client.connectToDevice(QStringLiteral("127.0.0.1"), device.port());
    QTRY_COMPARE_WITH_TIMEOUT(client.connected, 1, testsupport::HangMs);
    master.send_modbus_read_request(1, 7, 1, 45001);
    QTRY_COMPARE_WITH_TIMEOUT(
        log.events, QStringList { QStringLiteral("45001 1: BE EF") }, testsupport::HangMs);
    // Two receive signals but one event: the master joined the pieces.
    QCOMPARE(chunks.size(), 2);
}

void TestMbGroupFeed::runsWithoutArgumentsOrTags()
{
    QProcess bare;
    runDriver(bare, QStringList());
    QByteArray out;
    QVERIFY(QTest::qWaitFor(
        [&] {
            out += bare.readAllStandardOutput();
            // Even with wrong parameters the program keeps running, checked after the wait below.
            return out.contains("Wrong Parameters\n");
        },
        testsupport::HangMs));
    QVERIFY(out.contains("Modbus Grup Driver 1.14 (Always connected)\n"));

    // A channel set without tags has no groups: nothing to divide among, no cycle.
    ServerSegmentsStandIn server;
    Group group;
    // Port 1 is never reached; the channel has no tags and hence no groups.
    group.channel(QStringLiteral("Empty"), 1);
    QVERIFY(group.write());
    QProcess empty;
    runDriver(empty, group.inis);
    QVERIFY(QTest::qWaitFor(
        [&] {
            out += empty.readAllStandardOutput();
            return out.contains("Starting Kanal: ");
        },
        testsupport::HangMs));
    QTest::qWait(2500); // past the cycle's start
    QCOMPARE(empty.state(), QProcess::Running);
    QCOMPARE(bare.state(), QProcess::Running);
    for (QProcess *p : {&bare, &empty}) {
        p->kill();
        p->waitForFinished(5000);
    }
}

void TestMbGroupFeed::pymodbusPeer()
{
    ServerSegmentsStandIn server;
    QVERIFY(server.isReady());
    ModbusServerProcess device(ModbusServerProcess::Pymodbus);
    QVERIFY2(device.start({"--hr", "10=0x0102", "--hr", "11=0x0304", "--hr", "12=0x0506"}),
             qPrintable(device.errorString()));
    Group group;
    const int line = group.channel(QStringLiteral("Py"), device.port());
    group.tag(line, 1, 1, 10, 2, E_VARIABLETYPE_U16);
    // A four-byte U32 tag at 11 takes registers 11 and 12, so its value is 03 04 05 06.
    group.tag(line, 2, 1, 11, 4, E_VARIABLETYPE_U32);
    group.tag(line, 3, 1, 40, 2, E_VARIABLETYPE_S16);
    group.tag(line, 4, 1, 50, 4, E_VARIABLETYPE_FLT);
    QVERIFY(group.write());

    QProcess driver;
    runDriver(driver, group.inis);
    QTRY_VERIFY_WITH_TIMEOUT(server.slot(2).RxCount > 0, testsupport::HangMs);
    QCOMPARE_HEX(server.value(1, 2), fromHex("01 02"));
    QCOMPARE_HEX(server.value(2, 4), fromHex("03 04 05 06"));

    server.addCommand(3, 0, fromHex("FF 9C"));
    server.addCommand(4, 6, fromHex("3F C0 00 00"));
    ModbusTestClient check(device.port());
    // The S16 tag's two bytes land in register 40 as one word.
    QTRY_COMPARE_WITH_TIMEOUT(check.readHolding(40, 1), QVector<quint16> { 0xFF9C }, testsupport::HangMs);
    QTRY_COMPARE_WITH_TIMEOUT(
        check.readHolding(50, 2), (QVector<quint16> { 0x3FC0, 0x0000 }), testsupport::HangMs);
    QTRY_COMPARE_WITH_TIMEOUT(server.value(4, 4), fromHex("3F C0 00 00"), testsupport::HangMs);
    driver.kill();
    driver.waitForFinished(5000);
}

QTEST_GUILESS_MAIN(TestMbGroupFeed)
#include "tst_mbgroupfeed.moc"
