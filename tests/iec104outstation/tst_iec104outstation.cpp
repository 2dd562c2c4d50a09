// The test outstation against the master's link and application layers, over
// loopback: link start, interrogation, commands, time tags and the scripted
// faults the driver tests rely on.
#include "cp56time2a.h"
#include "iec104link.h"
#include "iec104recorder.h"
#include "iec10xasdu.h"
#include "outstationprocess.h"
#include "testsupport.h"

#include <QDateTime>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// The master side as the driver wires it: socket events and a 1 s tick.
class Master : public QObject, public Iec104Recorder
{
public:
    QTcpSocket socket;
    // Built for common address 3 and writing to socket; declared after socket, it is destroyed
    // before it, which is why the destructor detaches the socket's signals first.
    std::unique_ptr<pIec10xInstance_t> inst = iec104_master_alloc(&socket, 3);
    // Single-shot: the instance re-arms it through tickTimer, and each timeout runs one pass of
    // iec104_timer_process.
    QTimer tick;

    Master()
    {
        // Set before any signal is wired, so every object and result the instance reports lands in
        // the recorder lists the tests compare.
        inst->handler = this;
        tick.setSingleShot(true);
        inst->tickTimer = &tick;
        connect(&tick, &QTimer::timeout, this, [this] { iec104_timer_process(inst.get()); });
        // On connect the instance sends STARTDT act at once; after a disconnect its sequence
        // numbers start again from 0.
        connect(&socket, &QTcpSocket::connected, this, [this] { iec104_on_link_connect(inst.get()); });
        connect(&socket, &QTcpSocket::disconnected, this, [this] { iec104_on_link_disconnect(inst.get()); });
        connect(&socket, &QTcpSocket::readyRead, this, [this] {
            // The whole block goes in as read; the instance's assembler copes with APDUs split
            // across reads or joined in one.
            const QByteArray block = socket.readAll();
            iec104_link_recv(inst.get(), reinterpret_cast<const uchar *>(block.constData()), block.size());
        });
    }
    ~Master() override
    {
        // the socket outlives the record by member order and reports its close
        socket.disconnect(this);
    }
};

} // namespace

// init and cleanup give every test its own station process and master.
class TestIec104Outstation : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void interrogationAndCommands();
    void scriptedFaults_data();
    void scriptedFaults();
    void silentStationNeverStartsDataTransfer();

private:
    bool script(const QString &line) { return m_station->script(line); }
    bool waitForEvent(const QString &prefix) { return m_station->waitForEvent(prefix); }
    bool connectMaster();

    std::unique_ptr<testsupport::OutstationProcess> m_station;
    std::unique_ptr<Master> m_master;
};

// The station is started first so its port is known before the master connects; a failed start
// ends the test here.
void TestIec104Outstation::init()
{
    m_station = std::make_unique<testsupport::OutstationProcess>();
    QVERIFY(m_station->start());
    m_master = std::make_unique<Master>();
}

void TestIec104Outstation::cleanup()
{
    // The master goes first; its destructor detaches the socket before the instance is freed.
    m_master.reset();
    m_station.reset();
}

bool TestIec104Outstation::connectMaster()
{
    m_master->socket.connectToHost(QHostAddress::LocalHost, m_station->port());
    // Returns once the station reports STARTDT, not when data transfer is confirmed; callers that
    // need transfer wait on dataTransfer themselves.
    return waitForEvent(QStringLiteral("STARTDT"));
}

void TestIec104Outstation::interrogationAndCommands()
{
    QVERIFY(script("point 1 10 1"));
    QVERIFY(script("point 1 11 0"));
    QVERIFY(script("point 13 100 1.5"));
    // A double point scripted with value 2 is decoded by the master as 1, so it is expected below
    // as "3/7/1".
    QVERIFY(script("point 3 7 2"));
    QVERIFY(connectMaster());
    QTRY_VERIFY_WITH_TIMEOUT(m_master->inst->dataTransfer, testsupport::HangMs);

    iec10x_master_send_interrogation(m_master->inst.get());
    QVERIFY(waitForEvent("GI"));
    // The interrogation's termination is reported as type 100 with cause 10; the points arrive in
    // the order they were scripted, and requestState returns to 0.
    QTRY_COMPARE_WITH_TIMEOUT(m_master->results, QStringList { "100/10" }, testsupport::HangMs);
    QCOMPARE(m_master->objects, (QStringList{"1/10/1", "1/11/0", "13/100/1.5", "3/7/1"}));
    QCOMPARE(int(m_master->inst->requestState), 0);

    m_master->objects.clear();
    m_master->results.clear();
    iec10x_master_clear_objects(m_master->inst.get());
    QVERIFY(iec10x_master_build_obj(m_master->inst.get(), C_SE_NC_1, 100, 0, -2.25f));
    QVERIFY(iec10x_master_send_command(m_master->inst.get(), C_SE_NC_1, 6, 1));
    QVERIFY(waitForEvent("COMMAND"));
    // The station's event carries type, IOA and value: type 50 is C_SE_NC_1, here at IOA 100 with
    // -2.25.
    QCOMPARE(m_station->lastEvent(), QStringLiteral("COMMAND 50 100 -2.25"));
    QTRY_COMPARE_WITH_TIMEOUT(m_master->results, QStringList { "50/10" }, testsupport::HangMs);
    // The object comes twice, once in the confirmation and once in the termination; only the
    // termination, cause 10, is a result.
    QCOMPARE(m_master->objects, (QStringList{"50/100/-2.25", "50/100/-2.25"}));
    QCOMPARE(m_master->inst->t1Count, quint16(0)); // the echo acknowledged the command

    // a negative confirmation is reported, not decoded
    m_master->objects.clear();
    m_master->results.clear();
    // With negative on, the confirmation carries cause 71, which is 7 with the negative bit 0x40,
    // and the master records no object for it.
    QVERIFY(script("negative on"));
    iec10x_master_clear_objects(m_master->inst.get());
    QVERIFY(iec10x_master_build_obj(m_master->inst.get(), C_SC_NA_1, 20, 1, 0));
    QVERIFY(iec10x_master_send_command(m_master->inst.get(), C_SC_NA_1, 6, 1));
    QVERIFY(waitForEvent("COMMAND 45 20 1"));
    QTRY_COMPARE_WITH_TIMEOUT(m_master->results, QStringList { "45/71" }, testsupport::HangMs);
    QVERIFY(m_master->objects.isEmpty());

    // a spontaneous time-tagged float
    const QDateTime t(QDate(2024, 6, 15), QTime(12, 30, 10), Qt::LocalTime);
    // Type 36, IOA 101, value 4.5, with the same seven-octet time tag the cp56 test reads as
    // 2024-06-15 12:30:10 local time, so the master appends those milliseconds.
    QVERIFY(script("spont 36 101 4.5 10271E0C0F0618"));
    QTRY_COMPARE_WITH_TIMEOUT(m_master->objects,
        QStringList { QStringLiteral("36/101/4.5@%1").arg(t.toMSecsSinceEpoch()) }, testsupport::HangMs);
    QCOMPARE(m_master->socket.state(), QAbstractSocket::ConnectedState);
}

void TestIec104Outstation::scriptedFaults_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("objects");
    QTest::addColumn<bool>("closes");
    // Columns: the script lines, the objects the master must decode, and whether the master drops
    // the link.
    QTest::newRow("wrong N(S)") << QStringList{"skip-ns", "spont 1 10 1"} << QStringList{} << true;
    QTest::newRow("N(R) beyond VS") << QStringList{"nr-beyond", "spont 1 10 1"} << QStringList{} << true;
    QTest::newRow("split APDU") << QStringList{"split", "spont 13 100 1.5"} << QStringList{"13/100/1.5"} << false;
    QTest::newRow("joined APDUs") << QStringList{"joined 2", "spont 1 10 1", "spont 1 11 0"}
                                  << QStringList{"1/10/1", "1/11/0"} << false;
    // Common address 5 in the fifth and sixth octets does not match the master's 3, so that ASDU
    // is dropped but still counted, and the next frame is in sequence.
    QTest::newRow("foreign common address")
        << QStringList{"asdu 01 01 03 00 05 00 0A 00 00 01", "spont 1 11 1"} << QStringList{"1/11/1"} << false;
    // Five objects are announced, but the second stops after its IOA, so only the first decodes.
    QTest::newRow("N beyond the ASDU")
        << QStringList{"asdu 01 05 03 00 03 00 0A 00 00 01 0B 00 00"} << QStringList{"1/10/1"} << false;
    // Minute octet 0x3C is 60, an invalid time, so the object arrives without its time tag.
    QTest::newRow("invalid time tag")
        << QStringList{"spont 30 12 1 10273C0C0F0618"} << QStringList{"30/12/1"} << false;
}

void TestIec104Outstation::scriptedFaults()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, objects);
    QFETCH(bool, closes);
    QVERIFY(connectMaster());
    QTRY_VERIFY_WITH_TIMEOUT(m_master->inst->dataTransfer, testsupport::HangMs);
    for (const QString &line : lines)
        QVERIFY(script(line));
    if (closes) {
        // The master detects the fault and closes; the station reports the drop, and the faulty
        // object is never decoded.
        QVERIFY(waitForEvent("DISCONNECTED"));
        QTRY_COMPARE_WITH_TIMEOUT(
            m_master->socket.state(), QAbstractSocket::UnconnectedState, testsupport::HangMs);
        QVERIFY(m_master->objects.isEmpty());
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(m_master->objects, objects, testsupport::HangMs);
        // the link is still in step: one more object goes through
        QVERIFY(script("spont 1 99 1"));
        QTRY_COMPARE_WITH_TIMEOUT(m_master->objects.size(), objects.size() + 1, testsupport::HangMs);
        QCOMPARE(m_master->socket.state(), QAbstractSocket::ConnectedState);
    }
}

void TestIec104Outstation::silentStationNeverStartsDataTransfer()
{
    // The station stays silent on STARTDT, so data transfer never starts though TCP is up.
    QVERIFY(script("startdt off"));
    QVERIFY(script("point 1 10 1"));
    QVERIFY(connectMaster());
    QVERIFY(m_master->inst->linkActive);
    // the master asks again on its next STARTDT tick; nothing else flows
    QVERIFY(waitForEvent("STARTDT"));
    QCOMPARE(int(m_master->inst->dataTransfer), 0);
    QVERIFY(m_master->objects.isEmpty());
}

QTEST_GUILESS_MAIN(TestIec104Outstation)
#include "tst_iec104outstation.moc"
