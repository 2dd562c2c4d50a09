#include <QSharedMemory>
#include <QSignalSpy>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

#include <cstring>

#include "comm.h"
#include "coreapp.h"
#include "driverstandin.h"
#include "plainconsole.h"
#include "privatetmpdir.h"
#include "recordmetatypes.h"
#include "sharedmemorylayout.h"
#include "tagidcheck.h"
#include "testsupport.h"

using namespace plantserver;
using namespace SharedMemoryLayout;
using testsupport::DriverStandIn;
using testsupport::LogCapture;

namespace {

QByteArray le64(quint64 v)
{
    QByteArray b(8, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray pendingCommandSlot(int index, quint64 tagId)
{
    return le64(PendingMarker) + le64(quint64(index)) + le64(tagId) + le64(1) + QByteArray(8, '\x11');
}

QByteArray eventSlot(int index, quint64 tagId, quint64 type, const QByteArray &value, qint64 time)
{
    return le64(PendingMarker) + le64(quint64(index)) + le64(tagId) + le64(type) + value + le64(quint64(time));
}

QByteArray doubleBytes(double d) // big-endian, as the mirror lays out a DBL
{
    quint64 bits;
    std::memcpy(&bits, &d, 8);
    QByteArray b(8, '\0');
    qToBigEndian(bits, b.data());
    return b;
}

int commandOffset(int slot)
{
    return slot * int(sizeof(pCommadSharedRequest_t));
}

// A core without a project and its dispatcher: the segments need nothing more.
struct Server
{
    PlainConsole console;
    CoreApp core{&console, nullptr, {QStringLiteral("plantserver")}};
    Comm comm{&core};
};

// The server's segments with a driver attached to them.
bool startWithDriver(Server &s, DriverStandIn &driver)
{
    s.comm.createSharedMemory();
    return s.comm.shmIsOk() && driver.start() && driver.attach();
}

} // namespace

class tst_SharedMemory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void segmentsSeenFromDriver();
    void commandSlotLayoutAndReuse();
    void fullCommandBuffer();
    void eventDrain();
    void damagedEventsAreDropped();
    void mirrorSlots();
    void survivingSegmentsAreAttached();
    void segmentTooSmall_data();
    void segmentTooSmall();
};

void tst_SharedMemory::initTestCase()
{
    registerRecordMetaTypes();
    // Segment keys are fixed; a private TMPDIR keeps parallel tests apart.
    testsupport::usePrivateTmpDir();
}

void tst_SharedMemory::cleanup()
{
    // Every test leaves no segment behind: the next one starts from nothing.
    for (const char *key : {TagMirrorKey, CommandBufferKey, EventBufferKey}) {
        QSharedMemory probe{QLatin1String(key)};
        QVERIFY2(!probe.attach(), key);
    }
}

void tst_SharedMemory::segmentsSeenFromDriver()
{
    LogCapture log;
    Server s;
    s.comm.createSharedMemory();
    QVERIFY(s.comm.shmIsOk());
    QCOMPARE(log.count(QStringLiteral("[OK] Ubapxqrx_kqbqxx sharedMemory->create: 1")), 1);
    QCOMPARE(log.count(QStringLiteral("[OK] sharedCmdBuffer->create: 1")), 1);
    QCOMPARE(log.count(QStringLiteral("[OK] sharedHistoricalBuffer->create: 1")), 1);

    DriverStandIn driver;
    QVERIFY(driver.start());
    QString answer;
    QVERIFY2(driver.attach(&answer), qPrintable(answer));
    QCOMPARE(answer, QStringLiteral("attached 1536000 40000 48000"));
    // new segments are all zeros
    QCOMPARE(driver.read(QStringLiteral("command"), 0, CommandBufferSize), QByteArray(CommandBufferSize, '\0'));

    driver.command(QStringLiteral("detach"));
    s.comm.destroySharedMemory();
    QVERIFY(!s.comm.shmIsOk());
    QCOMPARE(log.count(QStringLiteral("[OK] sharedCmdBuffer->detached:1 ")), 1);
    pEtiketItem_t item;
    QCOMPARE(s.comm.bus_read_etiket(&item, 5), -1);
    // a second Stop has nothing left to detach
    s.comm.destroySharedMemory();
    QCOMPARE(log.countContaining(QStringLiteral("detached")), 1);
}

void tst_SharedMemory::commandSlotLayoutAndReuse()
{
    LogCapture log;
    Server s;
    DriverStandIn driver;
    QVERIFY(startWithDriver(s, driver));

    // the mirror's type word goes in whole, status bits included
    const char value[8] = {0, 0x2A, 0, 0, 0, 0, 0, 0};
    QCOMPARE(s.comm.bus_set_etiket_value(4321, 0xC0000001u, value, 8), 0);
    QCOMPARE(testsupport::toHex(driver.read(QStringLiteral("command"), 0, 40)),
             testsupport::toHex(testsupport::fromHex("88 77 66 55 00 00 00 00"   // itemHeader
                                                     "00 00 00 00 00 00 00 00"   // itemOffset
                                                     "E1 10 00 00 00 00 00 00"   // etiketId 4321
                                                     "01 00 00 C0 00 00 00 00"   // cmdType
                                                     "00 2A 00 00 00 00 00 00"))); // value
    // no loaded tag has that id: said, and queued all the same
    QCOMPARE(log.count(QStringLiteral("[ERROR] Etiket Id 4321 not found")), 1);

    // ids outside the mirror queue nothing
    QCOMPARE(s.comm.bus_set_etiket_value(64000, 1, value, 8), 0);
    QCOMPARE(s.comm.bus_set_etiket_value(-1, 1, value, 8), 0);
    QCOMPARE(driver.read(QStringLiteral("command"), commandOffset(1), 40), QByteArray(40, '\0'));

    // entries 0..5 pending, the driver frees 3 and 5: the next two go to 3, then 5
    for (int id = 1; id <= 5; ++id)
        QVERIFY(s.comm.shared_buffer_command_add(id, 1, value, 8));
    QVERIFY(driver.write(QStringLiteral("command"), commandOffset(3), le64(0)));
    QVERIFY(driver.write(QStringLiteral("command"), commandOffset(5), le64(0)));
    QVERIFY(s.comm.shared_buffer_command_add(100, 1, value, 8));
    QVERIFY(s.comm.shared_buffer_command_add(101, 1, value, 8));
    QCOMPARE(driver.read(QStringLiteral("command"), commandOffset(3), 24), le64(PendingMarker) + le64(3) + le64(100));
    QCOMPARE(driver.read(QStringLiteral("command"), commandOffset(5), 24), le64(PendingMarker) + le64(5) + le64(101));
    QCOMPARE(driver.read(QStringLiteral("command"), commandOffset(6), 8), le64(0));
    driver.command(QStringLiteral("detach"));
}

void tst_SharedMemory::fullCommandBuffer()
{
    LogCapture log;
    Server s;
    DriverStandIn driver;
    QVERIFY(startWithDriver(s, driver));

    // 999 pending: the new command takes the last free slot
    QByteArray entries;
    for (int i = 0; i < NUMBER_OF_COMMAND - 1; ++i)
        entries += pendingCommandSlot(i, quint64(i));
    QVERIFY(driver.write(QStringLiteral("command"), 0, entries));
    const char value[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    QVERIFY(s.comm.shared_buffer_command_add(77, 3, value, 8));
    QCOMPARE(driver.read(QStringLiteral("command"), commandOffset(999), 24),
             le64(PendingMarker) + le64(999) + le64(77));

    // 1000 pending: only the new command is dropped, the others stay for their drivers
    const QByteArray before = driver.read(QStringLiteral("command"), 0, CommandBufferSize);
    QCOMPARE(before.size(), CommandBufferSize);
    QVERIFY(!s.comm.shared_buffer_command_add(78, 3, value, 8));
    QCOMPARE(log.count(QStringLiteral("[ERROR]  i == NUMBER_OF_COMMAND ")), 1);
    QVERIFY(driver.read(QStringLiteral("command"), 0, CommandBufferSize) == before);
    driver.command(QStringLiteral("detach"));
}

void tst_SharedMemory::eventDrain()
{
    Server s;
    QSignalSpy logged(&s.comm, &Comm::logTagData);
    DriverStandIn driver;
    QVERIFY(startWithDriver(s, driver));

    const int slot = 7;
    QVERIFY(driver.write(QStringLiteral("event"), slot * 48,
                         eventSlot(slot, 12, E_VARIABLETYPE_DBL, doubleBytes(21.5), 1705363200000)));
    // The drain runs every 500 ms: it has picked the event up once by the
    // end of a 1 s timer started now. Timers fire in the order they fall due,
    // so a busy machine delays both alike.
    int drainedInASecond = -1;
    QTimer second;
    second.setSingleShot(true);
    connect(&second, &QTimer::timeout, this, [&] { drainedInASecond = logged.count(); });
    second.start(1000);
    QTRY_VERIFY_WITH_TIMEOUT(drainedInASecond >= 0, testsupport::HangMs);
    QCOMPARE(drainedInASecond, 1);
    const TagLog log = logged.at(0).at(0).value<TagLog>();
    QCOMPARE(log.tag_id, 12);
    QCOMPARE(log.data_value, 21.5);
    QCOMPARE(log.logtime, Q_INT64_C(1705363200000));
    QCOMPARE(driver.read(QStringLiteral("event"), slot * 48, 8), le64(0)); // the slot is free again

    // an empty buffer emits nothing
    s.comm.historical_shared_check();
    s.comm.historical_shared_check();
    QCOMPARE(logged.count(), 1);
    driver.command(QStringLiteral("detach"));
}

void tst_SharedMemory::damagedEventsAreDropped()
{
    LogCapture log;
    Server s;
    QSignalSpy logged(&s.comm, &Comm::logTagData);
    DriverStandIn driver;
    QVERIFY(startWithDriver(s, driver));

    // driver holds the lock while it writes three entries: the drain sees all at once
    QCOMPARE(driver.command(QStringLiteral("lock event")), QStringLiteral("locked"));
    QVERIFY(driver.write(QStringLiteral("event"), 0, eventSlot(0, 64000, 1, QByteArray(8, '\0'), 1)));
    QVERIFY(driver.write(QStringLiteral("event"), 48, eventSlot(1, 5, 17, QByteArray(8, '\0'), 2)));
    QVERIFY(driver.write(QStringLiteral("event"), 96, eventSlot(2, 6, E_VARIABLETYPE_U16,
                                                                testsupport::fromHex("01 02 00 00 00 00 00 00"), 3)));
    QCOMPARE(driver.command(QStringLiteral("unlock event")), QStringLiteral("unlocked"));

    QTRY_COMPARE_WITH_TIMEOUT(logged.count(), 1, testsupport::HangMs);
    QCOMPARE(logged.at(0).at(0).value<TagLog>().data_value, 258.0);
    QCOMPARE(log.count(QStringLiteral("[ERROR] Event slot 0 dropped: tag id 64000, type 1")), 1);
    QCOMPARE(log.count(QStringLiteral("[ERROR] Event slot 1 dropped: tag id 5, type 17")), 1);
    QCOMPARE(driver.read(QStringLiteral("event"), 0, 144).count(char(0x88)), 0); // all three freed
    driver.command(QStringLiteral("detach"));
}

void tst_SharedMemory::mirrorSlots()
{
    Server s;
    pEtiketItem_t item;
    QCOMPARE(s.comm.bus_etiket_init(1, 1), -1); // no mirror yet
    QCOMPARE(s.comm.bus_read_etiket(&item, 1), -1);
    DriverStandIn driver;
    QVERIFY(startWithDriver(s, driver));

    // a driver's status bits are cleared by the initialisation
    const int last = TagIdCheck::MaxTagId * 24;
    QVERIFY(driver.write(QStringLiteral("mirror"), last + 4, testsupport::fromHex("07 00 00 C0")));
    QCOMPARE(s.comm.bus_etiket_init(63999, E_VARIABLETYPE_DBL), 24);
    QCOMPARE(driver.read(QStringLiteral("mirror"), last, 8), testsupport::fromHex("FF F9 00 00 07 00 00 00"));

    // the driver writes a value; the server reads the whole slot
    QVERIFY(driver.write(QStringLiteral("mirror"), last + 4,
                         testsupport::fromHex("07 00 00 40 05 00 00 00 00 C7 A5 65") + doubleBytes(21.5)));
    QCOMPARE(s.comm.bus_read_etiket(&item, 63999), 24);
    QCOMPARE(item.Id, 63999u);
    QCOMPARE(item.Type, 0x40000007u);
    QCOMPARE(item.RxCount, 5u);
    QCOMPARE(item.ReadTime, 1705363200u);
    QVariant v;
    CoreApp::get_etiket_value(&v, item.Type, reinterpret_cast<const uchar *>(item.buffer));
    QCOMPARE(v.toDouble(), 21.5);

    // out of range: -1 and the record untouched
    pEtiketItem_t untouched;
    untouched.RxCount = 99;
    for (qint64 id : {qint64(64000), qint64(-1), qint64(0x100000000LL)}) {
        QCOMPARE(s.comm.bus_etiket_init(id, 1), -1);
        QCOMPARE(s.comm.bus_read_etiket(&untouched, id), -1);
        QCOMPARE(untouched.RxCount, 99u);
    }
    driver.command(QStringLiteral("detach"));
}

void tst_SharedMemory::survivingSegmentsAreAttached()
{
    // A server killed while it ran: its segments stay, with a pending command
    // and event, and nobody cleaned up their locks.
    {
        DriverStandIn killedServer;
        QVERIFY(killedServer.start());
        QCOMPARE(killedServer.command(QStringLiteral("create")), QStringLiteral("created 1536000 40000 48000"));
        QVERIFY(killedServer.write(QStringLiteral("command"), 0, pendingCommandSlot(0, 42)));
        QVERIFY(killedServer.write(QStringLiteral("event"), 0,
                                   eventSlot(0, 3, E_VARIABLETYPE_U16, testsupport::fromHex("00 07 00 00 00 00 00 00"), 9)));
        QVERIFY(killedServer.crash());
    }

    LogCapture log;
    Server s;
    QSignalSpy logged(&s.comm, &Comm::logTagData);
    s.comm.createSharedMemory();
    QVERIFY(s.comm.shmIsOk());
    for (const char *line : {"[OK] Ubapxqrx_kqbqxx sharedMemory->create: 1", "[OK] sharedCmdBuffer->create: 1",
                             "[OK] sharedHistoricalBuffer->create: 1"})
        QCOMPARE(log.count(QLatin1String(line)), 1);
    // what they held is kept: the event is logged, the command waits for its driver
    QTRY_COMPARE_WITH_TIMEOUT(logged.count(), 1, testsupport::HangMs);
    QCOMPARE(logged.at(0).at(0).value<TagLog>().tag_id, 3);
    QCOMPARE(logged.at(0).at(0).value<TagLog>().data_value, 7.0);

    // A driver started now shares the server's lock: while it holds the
    // command buffer, the server's queueing waits for it.
    DriverStandIn driver;
    QVERIFY(driver.start());
    QVERIFY(driver.attach());
    QCOMPARE(driver.read(QStringLiteral("command"), 0, 40), pendingCommandSlot(0, 42));
    driver.send(QStringLiteral("hold command 1000"));
    QCOMPARE(driver.nextLine(testsupport::HangMs), QStringLiteral("locked"));
    const char value[8] = {};
    QVERIFY(s.comm.shared_buffer_command_add(43, 1, value, 8));
    QCOMPARE(driver.nextLine(0), QStringLiteral("releasing"));
    QCOMPARE(driver.read(QStringLiteral("command"), commandOffset(1), 24), le64(PendingMarker) + le64(1) + le64(43));
    driver.command(QStringLiteral("detach"));
    s.comm.destroySharedMemory();
}

void tst_SharedMemory::segmentTooSmall_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("mirror") << 0;
    QTest::newRow("command") << 1;
    QTest::newRow("event") << 2;
}

void tst_SharedMemory::segmentTooSmall()
{
    QFETCH(int, which);
    const char *keys[3] = {TagMirrorKey, CommandBufferKey, EventBufferKey};
    const int sizes[3] = {TagMirrorSize, CommandBufferSize, EventBufferSize};
    // an older build's segment, one slot short
    QSharedMemory older{QLatin1String(keys[which])};
    QVERIFY(older.create(sizes[which] - 24));

    LogCapture log;
    Server s;
    s.comm.createSharedMemory();
    QVERIFY(!s.comm.shmIsOk());
    QCOMPARE(log.countContaining(QStringLiteral("%1 segment holds %2 bytes, %3 expected")
                                     .arg(QLatin1String(keys[which]))
                                     .arg(sizes[which] - 24)
                                     .arg(sizes[which])),
             1);
    QCOMPARE(log.countContaining(QStringLiteral("create: 0")), 1);
    pEtiketItem_t item;
    if (which == 0)
        QCOMPARE(s.comm.bus_read_etiket(&item, 63999), -1);
    const char value[8] = {};
    if (which == 1)
        QVERIFY(!s.comm.shared_buffer_command_add(1, 1, value, 8));
    s.comm.destroySharedMemory();
}

QTEST_GUILESS_MAIN(tst_SharedMemory)
#include "tst_sharedmemory.moc"
