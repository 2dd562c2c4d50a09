#include "comm.h"
#include "modbuspeers.h"
#include "modbustcpmaster.h"
#include "serversegmentsstandin.h"
#include "sharedmemoryclient.h"
#include "tcpclient.h"
#include "testsupport.h"

#include <QDateTime>
#include <QtTest>

using testsupport::FaultyModbusServerFake;
using testsupport::fromHex;
using testsupport::ServerSegmentsStandIn;

namespace {
// Builds a Modbus tag description with unit 1 and start address 200 unless given. Booleans get
// function code 1 (read coils) and every other type gets 3 (read holding registers).
pEtiketModbusItem_t tag(u32_t id, u16_t type, u16_t registers, u16_t unit = 1, u16_t address = 200)
{
    pEtiketModbusItem_t t;
    t.etiketId = id;
    t.Type = type;
    t.NumberRegister = registers;
    t.RtuId = unit;
    t.StartAddress = address;
    t.FunctionCode = type == E_VARIABLETYPE_BOOLEAN ? 1 : 3;
    return t;
}

// One entry to queue in the command buffer: the target tag id and the raw value bytes.
struct Command
{
    quint64 id;
    QByteArray value;
};
} // namespace
// Both declarations are needed so that QTest::addColumn and QFETCH accept these types as data
// columns.
Q_DECLARE_METATYPE(pEtiketModbusItem_t)
Q_DECLARE_METATYPE(QList<Command>)

class TestDriverShm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void attachChecksTheSize_data();
    void attachChecksTheSize();
    void commandScan_data();
    void commandScan();
    void foreignCommandStaysPending();
    void mirrorUpdate();
    void statusBits();
    void producerTakesTheFirstFreeSlot_data();
    void producerTakesTheFirstFreeSlot();
};

void TestDriverShm::initTestCase()
{
    testsupport::usePrivateTmpDir();
}

void TestDriverShm::attachChecksTheSize_data()
{
    // Index order follows the segments: 0 is the tag mirror, 1 the command buffer, 2 the event
    // buffer.
    QTest::addColumn<int>("shrunk"); // which segment is one byte short, -1 none
    QTest::newRow("all as laid out") << -1;
    QTest::newRow("tag mirror short") << 0;
    QTest::newRow("command buffer short") << 1;
    QTest::newRow("event buffer short") << 2;
}

// A segment that is one byte shorter than its layout fails to attach. The other two still attach,
// so one bad segment does not take the whole client down.
void TestDriverShm::attachChecksTheSize()
{
    QFETCH(int, shrunk);
    {
        SharedMemoryClient none;
        QVERIFY(!none.attachTagMirror()); // nothing created yet
    }
    ServerSegmentsStandIn::Sizes sizes;
    if (shrunk == 0)
        sizes.tagMirror -= 1;
    if (shrunk == 1)
        sizes.commandBuffer -= 1;
    if (shrunk == 2)
        sizes.eventBuffer -= 1;
    ServerSegmentsStandIn server(sizes);
    QVERIFY2(server.isReady(), qPrintable(server.errorString()));

    SharedMemoryClient client;
    QCOMPARE(client.attachTagMirror(), shrunk != 0);
    QCOMPARE(client.attachCommandBuffer(), shrunk != 1);
    QCOMPARE(client.attachEventBuffer(), shrunk != 2);
    // Valid slot indexes are 0 to 63999; 64000 and -1 both give null instead of a pointer.
    QCOMPARE(client.tagSlot(63999) != nullptr, shrunk != 0);
    QVERIFY(!client.tagSlot(64000));
    QVERIFY(!client.tagSlot(-1));

    // A driver on such segments runs on: scans, values and passes do nothing.
    ModbusTcpMaster master(nullptr);
    mbtcpfeed::comm comm(nullptr, &master);
    comm.ModbusEtiketList << tag(5, E_VARIABLETYPE_U16, 1);
    const u8_t value[2] = {1, 2};
    comm.mirror_buffer_update(5, value, 2);
    comm.etikets_rxcount_tracker();
    server.addCommand(5, 1, fromHex("00 07"));
    comm.comm_shared_check();
    // The command is only taken when the command buffer attached. Otherwise it stays pending, and
    // the failed attach causes no error.
    QCOMPARE(server.pendingCommands(), shrunk == 1 ? 1 : 0);
    // With a short mirror, the value update is dropped and the slot's receive count stays at zero.
    if (shrunk == 0)
        QCOMPARE(server.slot(5).RxCount, 0u);
}

void TestDriverShm::commandScan_data()
{
    // Each row gives the driver's own tag, the commands to queue for it, and the exact request
    // frames expected, in the order they are sent.
    QTest::addColumn<pEtiketModbusItem_t>("own");
    QTest::addColumn<QList<Command>>("commands");
    QTest::addColumn<QList<QByteArray>>("frames");

    QTest::newRow("2 registers go out as function 16")
        << tag(5, E_VARIABLETYPE_S32, 2) << QList<Command>{{5, fromHex("00 01 00 02 AA AA AA AA")}}
        << QList<QByteArray>{fromHex("07 D0 00 00 00 0B 01 10 00 C8 00 02 04 00 01 00 02")};
    QTest::newRow("two commands for one tag, in slot order")
        << tag(5, E_VARIABLETYPE_U16, 1, 3, 40) << QList<Command>{{5, fromHex("00 01")}, {5, fromHex("00 02")}}
        << QList<QByteArray>{fromHex("07 D0 00 00 00 06 03 06 00 28 00 01"),
                             fromHex("0F A0 00 00 00 06 03 06 00 28 00 02")};
    // The value byte 02 is non-zero and becomes one coil switched on. The tag's three registers
    // are ignored.
    QTest::newRow("coil: non-zero byte is on, one coil whatever the registers")
        << tag(7, E_VARIABLETYPE_BOOLEAN, 3, 1, 9) << QList<Command>{{7, fromHex("02")}}
        << QList<QByteArray>{fromHex("07 D0 00 00 00 08 01 0F 00 09 00 01 01 01")};
    QTest::newRow("coil: zero byte is off")
        << tag(7, E_VARIABLETYPE_BOOLEAN, 0, 1, 9) << QList<Command>{{7, fromHex("00 01")}}
        << QList<QByteArray>{fromHex("07 D0 00 00 00 08 01 0F 00 09 00 01 01 00")};
    // A register count outside the allowed range sends nothing. commandScan still expects the slot
    // to be cleared for these rows.
    QTest::newRow("0 registers refused") << tag(5, E_VARIABLETYPE_U16, 0) << QList<Command>{{5, fromHex("00 01")}}
                                         << QList<QByteArray>();
    QTest::newRow("5 registers refused") << tag(5, E_VARIABLETYPE_DBL, 5) << QList<Command>{{5, fromHex("00 01")}}
                                         << QList<QByteArray>();
}

void TestDriverShm::commandScan()
{
    QFETCH(pEtiketModbusItem_t, own);
    QFETCH(QList<Command>, commands);
    QFETCH(QList<QByteArray>, frames);

    ServerSegmentsStandIn server;
    QVERIFY2(server.isReady(), qPrintable(server.errorString()));
    FaultyModbusServerFake device;
    // The script returns no reply pieces for any request, so the fake only records what it
    // receives.
    device.setScript([](const QByteArray &) { return QList<FaultyModbusServerFake::Piece>(); });
    QVERIFY(device.listen());
    TcpClient client;
    ModbusTcpMaster master(&client);
    client.connectToDevice(QStringLiteral("127.0.0.1"), device.port());
    QTRY_COMPARE_WITH_TIMEOUT(client.isConnected, 1, testsupport::HangMs);
    mbtcpfeed::comm comm(nullptr, &master);
    // Tag 1 at address 0 sits in front of the tag under test. It is the target of the marker read
    // below, so the marker is never mistaken for a scan frame.
    comm.ModbusEtiketList << tag(1, E_VARIABLETYPE_U16, 1, 1, 0) << own;

    QList<int> slotIndexes;
    for (const Command &c : commands)
        slotIndexes << server.addCommand(c.id, 99, c.value);
    comm.comm_shared_check();
    // A zero itemHeader means the slot was freed. This holds for every queued command, including
    // those whose register count was refused and that sent no frame.
    for (int i : slotIndexes)
        QCOMPARE(server.command(i).itemHeader, quint64(0));

    // A read after the scan marks the end of what the scan sent.
    master.send_modbus_read_request(1, 3, 0, 1, 0);
    // Waiting for one request more than expected proves that every scan frame has arrived.
    // Requests keep their order, so the marker read is last and is not compared.
    QTRY_COMPARE_WITH_TIMEOUT(device.requests().size(), frames.size() + 1, testsupport::HangMs);
    for (int i = 0; i < frames.size(); ++i)
        QCOMPARE_HEX(device.requests().at(i), frames.at(i));
}

// Tag 6 is not in the driver's list. Two scans take both commands for tag 5 and leave the foreign
// one pending, with its first 40 bytes unchanged.
void TestDriverShm::foreignCommandStaysPending()
{
    ServerSegmentsStandIn server;
    QVERIFY(server.isReady());
    ModbusTcpMaster master(nullptr);
    mbtcpfeed::comm comm(nullptr, &master);
    comm.ModbusEtiketList << tag(5, E_VARIABLETYPE_U16, 1);
    server.addCommand(5, 1, fromHex("00 01"));
    const int foreign = server.addCommand(6, 1, fromHex("12 34"));
    const int mine = server.addCommand(5, 1, fromHex("00 02"));
    const pCommadSharedRequest_t before = server.command(foreign);
    comm.comm_shared_check();
    comm.comm_shared_check();
    QCOMPARE(server.pendingCommands(), 1);
    const pCommadSharedRequest_t after = server.command(foreign);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&after), 40),
             QByteArray(reinterpret_cast<const char *>(&before), 40));
    QCOMPARE(server.command(mine).itemHeader, quint64(0));
}

void TestDriverShm::mirrorUpdate()
{
    ServerSegmentsStandIn server;
    QVERIFY(server.isReady());
    ModbusTcpMaster master(nullptr);
    mbtcpfeed::comm comm(nullptr, &master);
    server.initTag(5, E_VARIABLETYPE_U16);
    // The whole 8-byte buffer is preset so the check below shows that a 2-byte value overwrites
    // only the first two bytes and keeps the rest.
    std::memcpy(server.slot(5).buffer, "\x11\x22\x33\x44\x55\x66\x77\x88", 8);
    // The update adds one to the receive count, so 41 becomes 42. ReadTime is set in whole seconds
    // between the two clock readings.
    server.slot(5).RxCount = 41;

    const u8_t two[2] = {0xAB, 0xCD};
    const quint32 before = quint32(QDateTime::currentSecsSinceEpoch());
    comm.mirror_buffer_update(5, two, 2);
    QCOMPARE_HEX(server.value(5), fromHex("AB CD 33 44 55 66 77 88"));
    QCOMPARE(server.slot(5).RxCount, 42u);
    QVERIFY(server.slot(5).ReadTime >= before);
    QVERIFY(server.slot(5).ReadTime <= quint32(QDateTime::currentSecsSinceEpoch()));
    QCOMPARE(server.slot(5).Id, 5u);
    QCOMPARE(server.slot(5).Type, quint32(E_VARIABLETYPE_U16));

    const u8_t ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Ten input bytes are cut to the slot's 8 value bytes, and the neighbouring slot 6 stays
    // unset.
    comm.mirror_buffer_update(5, ten, 10); // at most the 8 value bytes
    QCOMPARE_HEX(server.value(5), fromHex("01 02 03 04 05 06 07 08"));
    QCOMPARE(server.slot(6).Id, 0u);

    comm.mirror_buffer_update(64000, two, 2); // no such slot: dropped
    comm.mirror_buffer_update(u32_t(-1), two, 2);
    // An id of 64000 and the wrapped u32_t(-1) are both out of range. Neither touches slot 0 or
    // any other slot.
    QCOMPARE(server.slot(0).RxCount, 0u);
}

// The tracker compares each tag's receive count with the count it saw on its last pass. A change
// sets ValueReceivedBit and clears StaleBit, and no change sets StaleBit. Tag 64000 is in the list
// but has no slot, so the tracker must skip it.
void TestDriverShm::statusBits()
{
    ServerSegmentsStandIn server;
    QVERIFY(server.isReady());
    ModbusTcpMaster master(nullptr);
    mbtcpfeed::comm comm(nullptr, &master);
    comm.ModbusEtiketList << tag(1, E_VARIABLETYPE_FLT, 2) << tag(2, E_VARIABLETYPE_U16, 1)
                          << tag(64000, E_VARIABLETYPE_U16, 1);
    // Low 30 bits of Type are the server's; a driver never changes them.
    server.initTag(1, 0x2AAAAAA6u);
    server.initTag(2, 0x15555551u);
    const u8_t v[2] = {0, 1};

    // Tag 1 gets a value before the first pass and tag 2 does not. Tag 1 is marked received and
    // tag 2 stale.
    comm.mirror_buffer_update(1, v, 2);
    comm.etikets_rxcount_tracker();
    QCOMPARE(server.slot(1).Type, 0x2AAAAAA6u | pEtiketItem_t::ValueReceivedBit);
    QCOMPARE(server.slot(2).Type, 0x15555551u | pEtiketItem_t::StaleBit);

    // Tag 1 goes quiet, tag 2 gets a value: each keeps the bit its rule leaves.
    comm.mirror_buffer_update(2, v, 2);
    comm.etikets_rxcount_tracker();
    // Tag 1 saw no new value since the last pass, so it becomes stale but keeps its received bit.
    QCOMPARE(server.slot(1).Type, 0x2AAAAAA6u | pEtiketItem_t::ValueReceivedBit | pEtiketItem_t::StaleBit);
    QCOMPARE(server.slot(2).Type, 0x15555551u | pEtiketItem_t::ValueReceivedBit);
    QCOMPARE(server.slot(1).Id, 1u);
    QCOMPARE(server.slot(2).Id, 2u);

    // The receive counter wraps at 2^32: the value after the wrap is still new.
    server.slot(1).RxCount = 0xFFFFFFFFu;
    // Trace: the tracker records 0xFFFFFFFF, the update wraps the count to 0, and the next pass
    // sees 0 as different, so the value is new and StaleBit clears. The pass after that sees no
    // change and sets StaleBit again.
    comm.etikets_rxcount_tracker();
    comm.mirror_buffer_update(1, v, 2);
    QCOMPARE(server.slot(1).RxCount, 0u);
    comm.etikets_rxcount_tracker();
    QCOMPARE(server.slot(1).Type & pEtiketItem_t::StaleBit, 0u);
    comm.etikets_rxcount_tracker();
    QVERIFY(server.slot(1).Type & pEtiketItem_t::StaleBit);
}

void TestDriverShm::producerTakesTheFirstFreeSlot_data()
{
    QTest::addColumn<bool>("events");
    QTest::newRow("command buffer") << false;
    QTest::newRow("event buffer") << true;
}

// The same fill-and-free checks run once for the command buffer and once for the event buffer.
void TestDriverShm::producerTakesTheFirstFreeSlot()
{
    QFETCH(bool, events);
    ServerSegmentsStandIn server;
    QVERIFY(server.isReady());
    SharedMemoryClient client;
    QVERIFY(client.attachCommandBuffer());
    QVERIFY(client.attachEventBuffer());
    const char value[4] = {0x12, 0x34, 0x56, 0x78};
    auto add = [&](quint64 id) {
        // Only 4 value bytes are passed, so the remaining 4 of the 8-byte buffer read back as
        // zero.
        return events ? client.addEvent(id, 2, value, 4, 1700000000123) : client.addCommand(id, 0, value, 4);
    };
    auto idAt = [&](int i) { return events ? server.event(i).etiketId : server.command(i).etiketId; };

    // The 1000 adds fill every slot in order, so slot i holds id i. The 1001st add is refused as
    // Full.
    for (quint64 id = 0; id < 1000; ++id)
        QCOMPARE(add(id), SharedMemoryClient::AddResult::Added);
    // Full: the new entry is dropped and no slot is touched.
    QCOMPARE(add(5000), SharedMemoryClient::AddResult::Full);
    for (int i = 0; i < 1000; ++i)
        QCOMPARE(idAt(i), quint64(i));

    if (events) {
        const pHistoricalDataItem_t e = server.event(10);
        // A new event carries the pending marker, and its itemOffset equals its own slot index (10
        // here).
        QCOMPARE(e.itemHeader, SharedMemoryLayout::PendingMarker);
        QCOMPARE(e.itemOffset, quint64(10));
        QCOMPARE(e.cmdType, quint64(2));
        QCOMPARE(e.EventTime, qint64(1700000000123));
        QCOMPARE_HEX(QByteArray(e.buffer, 8), fromHex("12 34 56 78 00 00 00 00"));
    } else {
        // A consumer frees slot 3: the next command goes there.
        QCOMPARE(client.scanCommands([](const pCommadSharedRequest_t &c) { return c.etiketId == 3; }),
                 SharedMemoryClient::ScanResult::Done);
        // The predicate accepts only id 3, so the scan consumes that one command and leaves 999
        // pending. Slot 3 is then the first free slot, and the next add lands there with
        // itemOffset 3.
        QCOMPARE(server.pendingCommands(), 999);
        QCOMPARE(add(77), SharedMemoryClient::AddResult::Added);
        QCOMPARE(server.command(3).etiketId, quint64(77));
        QCOMPARE(server.command(3).itemOffset, quint64(3));
    }
}

QTEST_GUILESS_MAIN(TestDriverShm)
#include "tst_drivershm.moc"
