// The tag value bus on real segments in a private TMPDIR, created here as the
// server creates them.
#include "serversegmentsstandin.h"
#include "tagvaluebus/comm.h"
#include "testsupport.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <memory>

using testsupport::fromHex;
using testsupport::toHex;
using tagvaluebus::comm;
using tagvaluebus::pEtiketBusItem_t;

namespace {
// Bit 30 of a slot's Type word: a successful update sets it, and statistics indexes 2 and 3 read 1
// while it is set; the low byte of Type keeps the variable type code.
constexpr quint32 UpdatedBit = 1u << 30;
// Bit 31 of Type: a slot created with it is expected to lose it on the next successful update, and
// with it set instead of bit 30 statistics indexes 2 and 3 read 0.
constexpr quint32 StaleBit = 1u << 31;
}

class TestTagValueBus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void updateAndRead_data();
    void updateAndRead();
    void inverseTypesOnlyByCommand();
    void commandEncoding_data();
    void commandEncoding();
    void idsOutsideTheMirror();
    void fullCommandBufferDropsTheWrite();
    void repeatedWritesHoldOneSlotPerTag();
    void ownCommandsApplied();
    void ownCommandsDiscarded();
    void statistics();

private:
    // Owns the shared segments; replacing it in init gives every test zeroed slots and an empty
    // command buffer.
    std::unique_ptr<testsupport::ServerSegmentsStandIn> m_server;
    // Items with ids 10 and 11, appended to the bus in the own-command tests so that commands for
    // those ids count as its own; id 12 stays foreign.
    pEtiketBusItem_t m_own[2];
};

void TestTagValueBus::initTestCase()
{
    m_server = std::make_unique<testsupport::ServerSegmentsStandIn>();
    QVERIFY2(m_server->isReady(), qPrintable(m_server->errorString()));
    m_own[0].EtiketId = 10;
    m_own[1].EtiketId = 11;
}

// Recreated per test so pending commands or slot counters of one test never reach the next.
void TestTagValueBus::init()
{
    m_server = std::make_unique<testsupport::ServerSegmentsStandIn>(); // zeroed again
    QVERIFY(m_server->isReady());
}

// Rows give type code, written value, the expected eight buffer bytes and the value read back;
// e.g. U16 70000 is 0x11170, its low 16 bits 0x1170 give "11 70" and 4464, BOOLEAN 258 is 0x102
// and keeps byte 02, and S32 rounds 2.5 to 3 and -2.5 to -3.
void TestTagValueBus::updateAndRead_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<double>("readBack");
    QTest::newRow("S16 -1") << 0 << -1.0 << "FF FF 00 00 00 00 00 00" << -1.0;
    QTest::newRow("U16 keeps the low 16 bits") << 1 << 70000.0 << "11 70 00 00 00 00 00 00" << 4464.0;
    QTest::newRow("S32 rounds to nearest") << 2 << 2.5 << "00 00 00 03 00 00 00 00" << 3.0;
    QTest::newRow("S32 rounds negative") << 2 << -2.5 << "FF FF FF FD 00 00 00 00" << -3.0;
    QTest::newRow("U32") << 3 << 258.0 << "00 00 01 02 00 00 00 00" << 258.0;
    QTest::newRow("S64") << 4 << -2.0 << "FF FF FF FF FF FF FF FE" << -2.0;
    QTest::newRow("FLT 1.5") << 6 << 1.5 << "3F C0 00 00 00 00 00 00" << 1.5;
    QTest::newRow("DBL") << 7 << -0.5 << "BF E0 00 00 00 00 00 00" << -0.5;
    QTest::newRow("BOOLEAN keeps its byte") << 16 << 258.0 << "02 00 00 00 00 00 00 00" << 2.0;
    QTest::newRow("S32 of NaN") << 2 << double(NAN) << "00 00 00 00 00 00 00 00" << 0.0;
}

void TestTagValueBus::updateAndRead()
{
    QFETCH(int, type);
    QFETCH(double, value);
    QFETCH(QString, bytes);
    QFETCH(double, readBack);
    comm bus;
    m_server->initTag(10, quint32(type) | StaleBit);
    // The 0xAA fill shows any byte the update leaves untouched; the expected zeros prove all eight
    // bytes are rewritten.
    std::memset(m_server->slot(10).buffer, 0xAA, 8);
    // Update returns 1 when the value landed in the slot; it also stamps ReadTime with the current
    // time, checked within two seconds below.
    QCOMPARE(bus.bus_update_etiket_value(QVariant(value), 10), qint64(1));
    QCOMPARE(toHex(m_server->value(10)), bytes);
    QCOMPARE(m_server->slot(10).RxCount, 1u);
    QVERIFY(m_server->slot(10).Type & UpdatedBit);
    // a written value is fresh: the mark the server set when a driver died goes
    QVERIFY(!(m_server->slot(10).Type & StaleBit));
    QCOMPARE(m_server->slot(10).Type & 0xFF, quint32(type));
    QVERIFY(qAbs(qint64(m_server->slot(10).ReadTime) - QDateTime::currentSecsSinceEpoch()) <= 2);
    QVariant v;
    bus.bus_read_etiket_value(&v, 10);
    QCOMPARE(v.toDouble(), readBack);
}

// An inverse type is refused by a direct update (-1, RxCount stays 0) but still decoded on read:
// bytes 00 01 00 02 read as words 0x0001 then 0x0002, giving 0x00020001.
void TestTagValueBus::inverseTypesOnlyByCommand()
{
    comm bus;
    m_server->initTag(10, E_VARIABLETYPE_INVERSE_S32);
    std::memcpy(m_server->slot(10).buffer, "\x00\x01\x00\x02\x00\x00\x00\x00", 8);
    QCOMPARE(bus.bus_update_etiket_value(QVariant(5.0), 10), qint64(-1));
    QCOMPARE(m_server->slot(10).RxCount, 0u);
    QVariant v;
    bus.bus_read_etiket_value(&v, 10); // low word first
    QCOMPARE(v.toLongLong(), qint64(0x00020001));
    // Type code 17 reads back as false.
    m_server->initTag(11, 17);
    bus.bus_read_etiket_value(&v, 11);
    QCOMPARE(v, QVariant(false));
}

// Expected command bytes: U32 258 is 00 00 01 02 and its inverse swaps the 16-bit words to 01 02
// 00 00; INVERSE_S16 -2 swaps the bytes of FF FE; INVERSE_FLT 1.5 swaps the words of 3F C0 00 00.
void TestTagValueBus::commandEncoding_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("bytes");
    QTest::newRow("INVERSE_U32 258") << 11 << 258.0 << "01 02 00 00 00 00 00 00";
    QTest::newRow("U32 258") << 3 << 258.0 << "00 00 01 02 00 00 00 00";
    QTest::newRow("INVERSE_S16 -2") << 8 << -2.0 << "FE FF 00 00 00 00 00 00";
    QTest::newRow("INVERSE_FLT 1.5") << 14 << 1.5 << "00 00 3F C0 00 00 00 00";
    QTest::newRow("BOOLEAN 1") << 16 << 1.0 << "01 00 00 00 00 00 00 00";
}

void TestTagValueBus::commandEncoding()
{
    QFETCH(int, type);
    QFETCH(double, value);
    QFETCH(QString, bytes);
    comm bus;
    m_server->initTag(500, quint32(type));
    // A write goes through the command buffer, not the slot: one pending command with cmdType 0
    // and itemOffset 0 for id 500.
    bus.bus_write_etiket_value(QVariant(value), 500);
    QCOMPARE(m_server->pendingCommands(), 1);
    const pCommadSharedRequest_t c = m_server->command(0);
    QCOMPARE(c.etiketId, quint64(500));
    QCOMPARE(c.cmdType, quint64(0));
    QCOMPARE(c.itemOffset, quint64(0));
    QCOMPARE(toHex(QByteArray(c.buffer, 8)), bytes);
    QCOMPARE(m_server->slot(500).RxCount, 0u); // the slot itself is the owner's business
}

// Ids 64000, -1 and 2^40 lie outside the slot range: every call yields its empty result (false,
// -1, 0, 0.0) and no command is queued.
void TestTagValueBus::idsOutsideTheMirror()
{
    comm bus;
    QVariant v;
    for (qint64 id : {qint64(64000), qint64(-1), qint64(1) << 40}) {
        bus.bus_read_etiket_value(&v, id);
        QCOMPARE(v, QVariant(false));
        QCOMPARE(bus.bus_update_etiket_value(QVariant(1.0), id), qint64(-1));
        bus.bus_write_etiket_value(QVariant(1.0), id);
        QCOMPARE(bus.bus_set_etiket_value(id, 0, reinterpret_cast<const uchar *>("12345678"), 8), qint64(0));
        QCOMPARE(bus.bus_read_etiket_statics(id, 0), 0.0f);
    }
    QCOMPARE(m_server->pendingCommands(), 0);
}

// All command slots are filled with foreign commands and their raw bytes snapshotted; an identical
// snapshot after the write shows it was dropped rather than overwriting any slot.
void TestTagValueBus::fullCommandBufferDropsTheWrite()
{
    comm bus;
    for (int i = 0; i < SharedMemoryLayout::NUMBER_OF_COMMAND; ++i)
        QCOMPARE(m_server->addCommand(quint64(1000 + i), 2, fromHex("00 00 00 07")), i);
    m_server->initTag(500, E_VARIABLETYPE_S32);
    QByteArray before;
    for (int i = 0; i < SharedMemoryLayout::NUMBER_OF_COMMAND; ++i) {
        const pCommadSharedRequest_t c = m_server->command(i);
        before += QByteArray(reinterpret_cast<const char *>(&c), sizeof c);
    }
    bus.bus_write_etiket_value(QVariant(9.0), 500);
    QByteArray after;
    for (int i = 0; i < SharedMemoryLayout::NUMBER_OF_COMMAND; ++i) {
        const pCommadSharedRequest_t c = m_server->command(i);
        after += QByteArray(reinterpret_cast<const char *>(&c), sizeof c);
    }
    QVERIFY(before == after);
}

void TestTagValueBus::repeatedWritesHoldOneSlotPerTag()
{
    comm bus;
    m_server->initTag(500, E_VARIABLETYPE_S32);
    m_server->initTag(501, E_VARIABLETYPE_S32);
    // a constant written every cycle, its target's driver not running
    for (int cycle = 0; cycle < 3 * SharedMemoryLayout::NUMBER_OF_COMMAND; ++cycle)
        bus.bus_write_etiket_value(QVariant(7.0), 500);
    // 3×NUMBER_OF_COMMAND writes of the same value to one tag still occupy a single slot.
    QCOMPARE(m_server->pendingCommands(), 1);
    // a changing value replaces the pending command for its tag
    for (int cycle = 1; cycle <= 50; ++cycle)
        bus.bus_write_etiket_value(QVariant(double(cycle)), 501);
    QCOMPARE(m_server->pendingCommands(), 2);
    // The last of the fifty values, 50 = 0x32, is what the second slot holds.
    QCOMPARE(toHex(QByteArray(m_server->command(1).buffer, 4)), QStringLiteral("00 00 00 32"));
    // a station's write still finds a slot
    QCOMPARE(m_server->addCommand(600, E_VARIABLETYPE_S32, fromHex("00 00 00 01")), 2);

    // once the target driver took them, the same value is not queued again;
    // a new one is
    SharedMemoryClient target;
    QVERIFY(target.attachCommandBuffer());
    // The predicate returns true for every command but 600; the count falling from 3 to 1 shows
    // commands it accepts are taken out of the buffer.
    target.scanCommands([](const pCommadSharedRequest_t &c) { return c.etiketId != 600; });
    QCOMPARE(m_server->pendingCommands(), 1);
    bus.bus_write_etiket_value(QVariant(7.0), 500);
    bus.bus_write_etiket_value(QVariant(50.0), 501);
    // Values equal to the ones just taken (7 and 50) queue nothing; a new value for 500 below
    // queues one.
    QCOMPARE(m_server->pendingCommands(), 1);
    bus.bus_write_etiket_value(QVariant(8.0), 500);
    QCOMPARE(m_server->pendingCommands(), 2);
}

void TestTagValueBus::ownCommandsApplied()
{
    comm bus;
    bus.appendItem(&m_own[0]);
    bus.appendItem(&m_own[1]);
    m_server->initTag(10, E_VARIABLETYPE_S32 | StaleBit);
    const int own = m_server->addCommand(10, 2, fromHex("00 00 00 2A 11 22 33 44"));
    const int foreign = m_server->addCommand(12, 2, fromHex("00 00 00 07"));
    // An own command is picked up by the bus in the background; itemHeader dropping to 0 marks it
    // consumed, and all eight bytes land in the slot with RxCount 1 and the updated bit.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->command(own).itemHeader, quint64(0), testsupport::HangMs);
    QCOMPARE(toHex(m_server->value(10)), QStringLiteral("00 00 00 2A 11 22 33 44"));
    QCOMPARE(m_server->slot(10).RxCount, 1u);
    QVERIFY(m_server->slot(10).Type & UpdatedBit);
    // a later own command shows a later check has run: the foreign one survived it
    const int later = m_server->addCommand(11, 2, fromHex("00 00 00 01"));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->command(later).itemHeader, quint64(0), testsupport::HangMs);
    // The foreign command for id 12 is still marked pending after that later pass.
    QCOMPARE(m_server->command(foreign).itemHeader, SharedMemoryLayout::PendingMarker);
    QCOMPARE(m_server->pendingCommands(), 1);
}

void TestTagValueBus::ownCommandsDiscarded()
{
    // In Discard mode an own command is still cleared from the buffer, but the slot stays zero and
    // RxCount 0.
    comm bus(comm::OwnCommands::Discard);
    bus.appendItem(&m_own[0]);
    m_server->initTag(10, E_VARIABLETYPE_S32);
    const int own = m_server->addCommand(10, 2, fromHex("00 00 00 2A"));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->command(own).itemHeader, quint64(0), testsupport::HangMs);
    QCOMPARE(toHex(m_server->value(10, 4)), QStringLiteral("00 00 00 00"));
    QCOMPARE(m_server->slot(10).RxCount, 0u);
}

void TestTagValueBus::statistics()
{
    comm bus;
    m_server->initTag(10, E_VARIABLETYPE_S32 | UpdatedBit);
    m_server->slot(10).RxCount = 70000;
    m_server->slot(10).ReadTime = 1700000000;
    // Index 0 reads RxCount and index 1 ReadTime, both as float; index 4 reads 0.
    QCOMPARE(bus.bus_read_etiket_statics(10, 0), 70000.0f);
    QCOMPARE(bus.bus_read_etiket_statics(10, 1), 1700000000.0f); // single precision
    QCOMPARE(bus.bus_read_etiket_statics(10, 2), 1.0f);
    QCOMPARE(bus.bus_read_etiket_statics(10, 3), 1.0f);
    QCOMPARE(bus.bus_read_etiket_statics(10, 4), 0.0f);
    m_server->slot(10).Type = E_VARIABLETYPE_S32 | StaleBit;
    QCOMPARE(bus.bus_read_etiket_statics(10, 2), 0.0f);
    QCOMPARE(bus.bus_read_etiket_statics(10, 3), 0.0f);
}

QTEST_GUILESS_MAIN(TestTagValueBus)
#include "tst_tagvaluebus.moc"
