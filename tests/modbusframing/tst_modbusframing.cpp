/*
 * Checks the Modbus TCP framing of ModbusTcpMaster and the connection handling of TcpClient.
 * Requests go through a real TcpClient to FaultyModbusServerFake on the loopback address and are
 * compared byte for byte. Answers are either fed straight into on_response_recv or scripted by the
 * fake, and EventLog captures the decoded read responses as text. The client tests run the
 * reconnect timer at a short period and call the watchdog tick by hand, so the abort depends on a
 * tick count rather than wall time. Link bundles device, client and master in the order in which
 * each needs the one before it.
 */
#include "modbustcpmaster.h"
#include "modbuspeers.h"
#include "tcpclient.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using testsupport::FaultyModbusServerFake;
using testsupport::fromHex;

namespace {
// Every event the master emits, as "fn trans unit: data".
struct EventLog
{
    QStringList events;
    void attach(ModbusTcpMaster &master)
    {
        // Formats function, transaction and unit in decimal and the data as hex; one lambda serves
        // both signals, so coil and register answers share one ordered list.
        auto record = [this](u16_t transaction, u16_t unit, u8_t function, const u8_t *data, u16_t length) {
            events << QStringLiteral("%1 %2 %3: %4")
                          .arg(function)
                          .arg(transaction)
                          .arg(unit)
                          .arg(testsupport::toHex(reinterpret_cast<const char *>(data), length));
        };
        QObject::connect(&master, &ModbusTcpMaster::holding_readregisters_response_event, record);
        QObject::connect(&master, &ModbusTcpMaster::holding_readcoils_response_event, record);
    }
};

void feed(ModbusTcpMaster &master, QByteArray chunk)
{
    // The chunk is taken by value so that data() gives the writable char * that on_response_recv
    // takes, without touching the caller's bytes.
    master.on_response_recv(chunk.data(), chunk.size());
}

// A driver's client and master connected to the fake device.
struct Link
{
    FaultyModbusServerFake device;
    // The 100 is the reconnect period in ms (clientConnectsAtStartAndEveryPeriod checks
    // Timer->interval()); the hour-long value keeps the watchdog timer from firing by itself,
    // since the watchdog test ticks it by hand.
    TcpClient client{nullptr, 100, 3600 * 1000};
    // Members are built in declaration order, so client exists before master takes its address.
    ModbusTcpMaster master{&client};
    bool up()
    {
        if (!device.listen())
            return false;
        client.connectToDevice(QStringLiteral("127.0.0.1"), device.port());
        // Waits up to HangMs for the client to report itself connected.
        return QTest::qWaitFor([this] { return client.isConnected == 1; }, testsupport::HangMs);
    }
};
} // namespace

class TestModbusFraming : public QObject
{
    Q_OBJECT
private slots:
    void requestsOnTheWire();
    void refusedWritesSendNothing_data();
    void refusedWritesSendNothing();
    void responseWalk_data();
    void responseWalk();
    void newRequestWhileAnswersAreHandedOn();
    void splitAnswerOverTcpIsDecodedOnce();
    void clientReadsEverythingAvailable();
    void clientConnectsAtStartAndEveryPeriod();
    void watchdogAbortsOnTheTickAfter120();
};

void TestModbusFraming::requestsOnTheWire()
{
    Link link;
    // The device answers nothing, so only the requests are recorded.
    link.device.setScript([](const QByteArray &) { return QList<FaultyModbusServerFake::Piece>(); });
    QVERIFY(link.up());

    // Eight bytes, of which only the first four are sent for two registers.
    const u8_t two[8] = {0x00, 0x01, 0x00, 0x02, 0x09, 0x09, 0x09, 0x09};
    const u8_t one[2] = {0xAB, 0xCD};
    const u8_t coil[1] = {0x01};
    // A read returns its last argument plus 1000 as the transaction: 5 gives 1005, sent as 03 ED.
    QCOMPARE(link.master.send_modbus_read_request(1, 3, 100, 10, 5), 1005);
    // Each write here returns 2000 more than the call before it: 3005, 5005, 7005.
    QCOMPARE(link.master.send_modbus_writeregisters_request(1, 200, 2, two), 3005);
    QCOMPARE(link.master.send_modbus_writeregisters_request(7, 300, 1, one), 5005);
    QCOMPARE(link.master.send_modbus_writecoils_request(1, 9, 1, coil), 7005);
    // 65000 + 1000 = 66000, which wraps in 16 bits to 464, sent as 01 D0.
    QCOMPARE(link.master.send_modbus_read_request(2, 1, 0, 16, 65000), (65000 + 1000) & 0xFFFF);

    QTRY_COMPARE_WITH_TIMEOUT(link.device.requests().size(), 5, testsupport::HangMs);
    const QList<QByteArray> sent = link.device.requests();
    // Transaction, protocol id 0, length of the rest (unit plus PDU), then unit 1, function 3,
    // address 0x0064 = 100 and quantity 0x000A = 10.
    QCOMPARE_HEX(sent[0], fromHex("03 ED 00 00 00 06 01 03 00 64 00 0A"));
    // Function 0x10: address 200, 2 registers, byte count 4 and four data bytes; the length 0x0B =
    // 11 is unit 1 + function 1 + address 2 + quantity 2 + byte count 1 + data 4.
    QCOMPARE_HEX(sent[1], fromHex("0B BD 00 00 00 0B 01 10 00 C8 00 02 04 00 01 00 02"));
    // A single register goes out as function 6: unit 7, address 0x012C = 300, value AB CD.
    QCOMPARE_HEX(sent[2], fromHex("13 8D 00 00 00 06 07 06 01 2C AB CD"));
    // Coils use function 0x0F: address 9, one coil, one data byte.
    QCOMPARE_HEX(sent[3], fromHex("1B 5D 00 00 00 08 01 0F 00 09 00 01 01 01"));
    QCOMPARE_HEX(sent[4], fromHex("01 D0 00 00 00 06 02 01 00 00 00 10"));
}

void TestModbusFraming::refusedWritesSendNothing_data()
{
    QTest::addColumn<bool>("coils");
    QTest::addColumn<int>("count");
    QTest::newRow("0 registers") << false << 0;
    QTest::newRow("5 registers") << false << 5;
    QTest::newRow("0 coils") << true << 0;
    // Zero counts, and counts beyond 4 registers or 64 coils, are refused.
    QTest::newRow("65 coils") << true << 65;
}

void TestModbusFraming::refusedWritesSendNothing()
{
    QFETCH(bool, coils);
    QFETCH(int, count);
    Link link;
    QVERIFY(link.up());
    const u8_t value[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const int before = link.master.TransactionNumber;
    const int result = coils ? link.master.send_modbus_writecoils_request(1, 0, u16_t(count), value)
                             : link.master.send_modbus_writeregisters_request(1, 0, u16_t(count), value);
    QCOMPARE(result, -1);
    // A refused write uses up no transaction number.
    QCOMPARE(link.master.TransactionNumber, before);
    // The largest write that fits goes out: nothing was queued before it.
    QVERIFY(coils ? link.master.send_modbus_writecoils_request(1, 0, 64, value) > 0
                  : link.master.send_modbus_writeregisters_request(1, 0, 4, value) > 0);
    QTRY_COMPARE_WITH_TIMEOUT(link.device.requests().size(), 1, testsupport::HangMs);
    // 13 bytes of header, function, address, quantity and byte count, plus 8 data bytes; 4
    // registers and 64 coils both fill the 8-byte value.
    QCOMPARE(link.device.requests().first().size(), 13 + 8);
}

void TestModbusFraming::responseWalk_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QStringList>("events");

    // a has transaction 1005, length 7, unit 1, function 3, byte count 4 and four data bytes; the
    // event carries the data without the byte count.
    const QByteArray a = fromHex("03 ED 00 00 00 07 01 03 04 12 34 56 78");
    // Function 4 is also reported through the read-registers event, here for unit 2.
    const QByteArray b = fromHex("03 EE 00 00 00 05 02 04 02 AB CD");
    // Function 1 goes to the read-coils event.
    const QByteArray c = fromHex("03 EF 00 00 00 04 01 01 01 05");
    const QString ea = QStringLiteral("3 1005 1: 12 34 56 78");
    const QString eb = QStringLiteral("4 1006 2: AB CD");
    const QString ec = QStringLiteral("1 1007 1: 05");

    QTest::newRow("one answer") << QList<QByteArray>{a} << QStringList{ea};
    QTest::newRow("two answers in one chunk") << QList<QByteArray>{a + b} << QStringList{ea, eb};
    QTest::newRow("coils") << QList<QByteArray>{c} << QStringList{ec};
    // Function 0x83 is 3 with the top bit set, a Modbus exception, so no event is sent.
    QTest::newRow("exception") << QList<QByteArray>{fromHex("03 ED 00 00 00 03 01 83 02")} << QStringList();
    // Write acknowledgements raise no read event.
    QTest::newRow("write acknowledgement") << QList<QByteArray>{fromHex("0B BD 00 00 00 06 01 10 00 C8 00 02")}
                                           << QStringList();
    // An answer that is never completed raises nothing.
    QTest::newRow("truncated") << QList<QByteArray>{a.left(10)} << QStringList();
    QTest::newRow("8 bytes") << QList<QByteArray>{a.left(8)} << QStringList();
    // Length 5 leaves room for only 2 data bytes after unit, function and byte count, yet the byte
    // count says 4, so the answer is refused.
    QTest::newRow("byte count beyond length")
        << QList<QByteArray>{fromHex("03 ED 00 00 00 05 01 03 04 12 34 56 78")} << QStringList();
    // A length of 1 leaves no function byte; the walk stops, and even the valid a behind it in the
    // same chunk is not decoded.
    QTest::newRow("length below 2 stops the walk") << QList<QByteArray>{fromHex("00 01 00 00 00 01 01 03 00") + a}
                                                   << QStringList();
    QTest::newRow("split over two reads") << QList<QByteArray>{a.left(5), a.mid(5)} << QStringList{ea};
    QTest::newRow("split inside the second answer")
        << QList<QByteArray>{a + b.left(9), b.mid(9)} << QStringList{ea, eb};
    QTest::newRow("byte by byte") << [&] {
        QList<QByteArray> bytes;
        for (char ch : a + c)
            bytes << QByteArray(1, ch);
        return bytes;
    }() << QStringList{ea, ec};
    // Protocol id 0x0007 is not Modbus; its length 4 skips 6 + 4 = 10 bytes, exactly this piece,
    // and lands on b.
    QTest::newRow("foreign protocol skipped by its length")
        << QList<QByteArray>{fromHex("00 09 00 07 00 04 01 03 01 00") + b} << QStringList{eb};
    // Length 0x1000 claims 4102 bytes; the 609 that arrive are dropped rather than waited for,
    // otherwise a in the next read would be swallowed.
    QTest::newRow("a frame that can never fit is dropped")
        << QList<QByteArray>{fromHex("00 01 00 00 10 00 01 03 FF") + QByteArray(600, '\0'), a} << QStringList{ea};
    // 200 copies of a, 2600 bytes in one call.
    QTest::newRow("more than the buffer holds in one read") << QList<QByteArray>{a.repeated(200)}
                                                            << QStringList(QVector<QString>(200, ea).toList());
}

void TestModbusFraming::responseWalk()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QStringList, events);
    // Without a client only the receive path is exercised.
    ModbusTcpMaster master(nullptr);
    EventLog log;
    log.attach(master);
    for (const QByteArray &chunk : chunks)
        feed(master, chunk);
    QCOMPARE(log.events, events);
}

void TestModbusFraming::newRequestWhileAnswersAreHandedOn()
{
    // A poller answering at once sends its next request from inside the event:
    // the answers already complete in the chunk are still handed on, the
    // partial one after them is dropped.
    ModbusTcpMaster master(nullptr);
    EventLog log;
    log.attach(master);
    connect(&master, &ModbusTcpMaster::holding_readregisters_response_event, this,
            [&master] { master.send_modbus_read_request(1, 3, 0, 1, 0); });
    const QByteArray a = fromHex("03 ED 00 00 00 05 01 03 02 00 01");
    const QByteArray b = fromHex("03 EE 00 00 00 05 01 03 02 00 02");
    // Two whole answers plus the first 4 bytes of a third.
    feed(master, a + b + b.left(4));
    // The remaining 7 bytes alone never form an answer, so no third event follows.
    feed(master, b.mid(4));
    QCOMPARE(log.events, (QStringList{QStringLiteral("3 1005 1: 00 01"), QStringLiteral("3 1006 1: 00 02")}));
}

void TestModbusFraming::splitAnswerOverTcpIsDecodedOnce()
{
    Link link;
    link.device.setRegister(100, 0x1234);
    link.device.setScript([&link](const QByteArray &request) {
        const QByteArray answer = link.device.answer(request);
        // Each answer is split after 8 bytes and the two pieces are sent apart, so the client
        // reads them separately.
        return QList<FaultyModbusServerFake::Piece>{{answer.left(8), 0}, {answer.mid(8), 150}};
    });
    QVERIFY(link.up());
    QSignalSpy chunks(&link.client, &TcpClient::socket_receive_data);
    EventLog log;
    log.attach(link.master);
    // Last argument 0 gives transaction 1000; register 100 holds 0x1234.
    link.master.send_modbus_read_request(1, 3, 100, 1, 0);
    QTRY_COMPARE_WITH_TIMEOUT(
        log.events, QStringList { QStringLiteral("3 1000 1: 12 34") }, testsupport::HangMs);
    QCOMPARE(chunks.size(), 2); // it did arrive in two reads
}

void TestModbusFraming::clientReadsEverythingAvailable()
{
    Link link;
    const QByteArray answer = fromHex("00 01 00 00 00 05 01 03 02 00 07");
    link.device.setScript([&](const QByteArray &) {
        return QList<FaultyModbusServerFake::Piece>{{answer.repeated(500), 0}}; // 5500 bytes at once
    });
    QVERIFY(link.up());
    int received = 0;
    int largest = 0;
    // Adds up every chunk the client hands on and keeps the largest.
    connect(&link.client, &TcpClient::socket_receive_data, this, [&](char *, int n) {
        received += n;
        largest = qMax(largest, n);
    });
    EventLog log;
    log.attach(link.master);
    link.master.send_modbus_read_request(1, 3, 0, 1, 0);
    QTRY_COMPARE_WITH_TIMEOUT(received, 5500, testsupport::HangMs);
    // No chunk exceeds ReceiveBufferSize, yet all 5500 bytes arrive, so the client keeps reading
    // while data is available.
    QVERIFY(largest <= TcpClient::ReceiveBufferSize);
    // 500 eleven-byte answers, one event each.
    QCOMPARE(log.events.size(), 500);
}

void TestModbusFraming::clientConnectsAtStartAndEveryPeriod()
{
    // A device that hangs up at once: every reconnect tick finds the client down.
    QTcpServer device;
    QVERIFY(device.listen(QHostAddress::LocalHost, 0));
    int accepted = 0;
    // Aborts each accepted connection at once, so the client is down again by its next tick.
    connect(&device, &QTcpServer::newConnection, this, [&] {
        while (QTcpSocket *s = device.nextPendingConnection()) {
            ++accepted;
            s->abort();
            s->deleteLater();
        }
    });
    TcpClient client(nullptr, 100, 3600 * 1000);
    const char probe[1] = {0x55};
    client.send_buffer(probe, 1); // not connected: dropped, nothing to see
    client.connectToDevice(QStringLiteral("127.0.0.1"), device.serverPort());
    client.send_buffer(probe, 1); // still connecting: dropped
    // the tick runs on the period given, not the default 10 s
    QVERIFY(client.Timer->isActive());
    QCOMPARE(client.Timer->interval(), 100);
    QTRY_VERIFY_WITH_TIMEOUT(accepted >= 1, testsupport::HangMs);
    // Four accepts show the client reconnects on every tick, not just once.
    QTRY_VERIFY_WITH_TIMEOUT(accepted >= 4, testsupport::HangMs);

    client.disconnectFromDevice();
    // After disconnectFromDevice no further connection attempts may arrive.
    const int atStop = accepted;
    QTest::qWait(500); // five reconnect periods
    QCOMPARE(accepted, atStop);
}

void TestModbusFraming::watchdogAbortsOnTheTickAfter120()
{
    Link link; // the watchdog's own timer is far off: the test ticks it
    QVERIFY(link.up());
    QTRY_COMPARE_WITH_TIMEOUT(link.device.connectionCount(), 1, testsupport::HangMs);
    // 100 idle ticks first; without the restart, the loop below would reach the abort before its
    // end.
    for (int i = 0; i < 100; ++i)
        link.client.tcp_connection_timer();
    // One received chunk restarts the count.
    link.device.setScript([](const QByteArray &) {
        // A single zero byte: any received data counts, valid answer or not.
        return QList<FaultyModbusServerFake::Piece>{{QByteArray(1, '\0'), 0}};
    });
    QSignalSpy chunks(&link.client, &TcpClient::socket_receive_data);
    link.master.send_modbus_read_request(1, 3, 0, 1, 0);
    QVERIFY(chunks.wait(testsupport::HangMs));
    // WatchdogTicks ticks after the data still keep the connection; the following tick aborts it.
    for (int i = 0; i < TcpClient::WatchdogTicks; ++i)
        link.client.tcp_connection_timer();
    QCOMPARE(link.client.isConnected, 1);
    link.client.tcp_connection_timer();
    QCOMPARE(link.client.isConnected, 0);
    // The aborted socket must reach the unconnected state.
    QTRY_COMPARE_WITH_TIMEOUT(
        link.client.ClientSocket->state(), QAbstractSocket::UnconnectedState, testsupport::HangMs);
    // The next reconnect tick builds a new connection.
    QTRY_COMPARE_WITH_TIMEOUT(link.device.connectionCount(), 2, testsupport::HangMs);
    // The new connection is reported as up again.
    QTRY_COMPARE_WITH_TIMEOUT(link.client.isConnected, 1, testsupport::HangMs);
}

QTEST_GUILESS_MAIN(TestModbusFraming)
#include "tst_modbusframing.moc"
