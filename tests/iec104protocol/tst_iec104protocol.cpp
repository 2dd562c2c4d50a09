// Link and application layers of the IEC 60870-5-104 master on a real loopback
// connection. Ticks are driven by hand; expected bytes are written from the
// standard's frame layouts, not produced by our own builders.
#include "cp56time2a.h"
#include "iec104link.h"
#include "iec10xasdu.h"
#include "iec104recorder.h"
#include "octetfield.h"
#include "testsupport.h"

#include <QDateTime>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <memory>

using testsupport::fromHex;
using testsupport::toHex;

namespace {

// Builds an I-frame: start octet 0x68, the ASDU length plus four control octets, then N(S) and
// N(R) as 15-bit numbers shifted left one so the I-format bit stays 0, low octet first; N(S) 5
// gives 0A 00, and 32767 gives FE FF.
QByteArray iFrame(quint16 ns, quint16 nr, const QByteArray &asdu)
{
    QByteArray f;
    f.append(char(0x68)).append(char(asdu.size() + 4));
    f.append(char((ns << 1) & 0xFF)).append(char(ns >> 7));
    f.append(char((nr << 1) & 0xFF)).append(char(nr >> 7));
    return f + asdu;
}

// One single point, common address 3.
const QByteArray singlePoint = fromHex("01 01 03 00 03 00 0A 00 00 01");

} // namespace

class TestIec104Protocol : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void octetFields_data();
    void octetFields();
    void octetFieldWrites();

    void uFrameAnswers_data();
    void uFrameAnswers();
    void startdtOnConnectRepeatsUntilConfirmed();
    void acknowledgementAfterWFrames();
    void acknowledgementOnT2();
    void testFrameAfterT3Silence();
    void unacknowledgedCommandClosesOnT1();
    void unansweredInterrogationAndTestFrameCloseOnT1();
    void sequenceNumbersWrap();
    void outOfSequenceFrameCloses();
    void acknowledgementCheck_data();
    void acknowledgementCheck();
    void droppedAsduStillCounts_data();
    void droppedAsduStillCounts();
    void splitFrameIsReassembled();
    void framesBackToBack();

    void decode_data();
    void decode();
    void commandEchoes_data();
    void commandEchoes();
    void cp56Conversion_data();
    void cp56Conversion();
    void buildExactBytes();
    void typeGroups();

private:
    void feed(const QByteArray &bytes);
    QByteArray sent();
    void tick(int times = 1);
    void startDataTransfer();
    bool closed() const { return m_client->state() == QAbstractSocket::UnconnectedState; }

    // Kept across tests: init listens only on the first call, and every connection goes to the
    // same port.
    QTcpServer m_server;
    std::unique_ptr<QTcpSocket> m_client;
    // The accepted end stands for the station; sent() reads from it what the master wrote.
    std::unique_ptr<QTcpSocket> m_peer;
    std::unique_ptr<pIec10xInstance_t> m_inst;
    qint64 m_written = 0; // bytes the master wrote since the last sent()
    // Handed to the instance, which sets its interval and starts it; the tests drive ticks through
    // tick() instead of its timeout.
    QTimer m_tick;
    Iec104Recorder m_handler;
};

void TestIec104Protocol::init()
{
    if (!m_server.isListening())
        QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
    m_client = std::make_unique<QTcpSocket>();
    m_written = 0;
    // Counts every byte the master's socket reports as written, so sent() knows how much the peer
    // must receive.
    connect(m_client.get(), &QTcpSocket::bytesWritten, this, [this](qint64 n) { m_written += n; });
    m_client->connectToHost(QHostAddress::LocalHost, m_server.serverPort());
    QVERIFY(m_client->waitForConnected(testsupport::HangMs));
    QVERIFY(m_server.waitForNewConnection(testsupport::HangMs));
    m_peer.reset(m_server.nextPendingConnection());
    QVERIFY(m_peer);
    // Common address 3, the one singlePoint and the expected frames carry.
    m_inst = iec104_master_alloc(m_client.get(), 3);
    QVERIFY(m_inst);
    m_tick.setSingleShot(true);
    m_tick.stop();
    m_inst->tickTimer = &m_tick;
    // A fresh recorder, also when a test calls init() again midway to start over on a new
    // connection.
    m_handler = Iec104Recorder();
    m_inst->handler = &m_handler;
}

void TestIec104Protocol::cleanup()
{
    // The instance goes before the sockets it writes to.
    m_inst.reset();
    m_peer.reset();
    m_client.reset();
}

void TestIec104Protocol::feed(const QByteArray &bytes)
{
    // Bytes bypass the socket and go straight to the link layer, as a read block would.
    iec104_link_recv(m_inst.get(), reinterpret_cast<const uchar *>(bytes.constData()), bytes.size());
}

// What the master wrote since the last call, by the socket's own count of
// written bytes, so no waiting is needed for "nothing". Nothing counts once
// the master closed the link.
QByteArray TestIec104Protocol::sent()
{
    if (m_client->state() == QAbstractSocket::ConnectedState)
        m_client->flush();
    const qint64 pending = m_client->state() == QAbstractSocket::ConnectedState ? m_written : 0;
    m_written = 0;
    if (pending == 0)
        return {};
    QByteArray got;
    // Reads until the peer holds as many bytes as were counted, or until a wait of HangMs passes
    // without data.
    while (got.size() < pending && m_peer->waitForReadyRead(testsupport::HangMs))
        got += m_peer->readAll();
    return got;
}

void TestIec104Protocol::tick(int times)
{
    for (int i = 0; i < times; ++i)
        iec104_timer_process(m_inst.get());
}

void TestIec104Protocol::startDataTransfer()
{
    // Connecting sends STARTDT act (07); the fed confirmation (0B) starts data transfer, and
    // sent() then returns the act written on connect.
    iec104_on_link_connect(m_inst.get());
    feed(fromHex("68 04 0B 00 00 00"));
    QCOMPARE(toHex(sent()), QStringLiteral("68 04 07 00 00 00"));
    QVERIFY(m_inst->linkActive && m_inst->dataTransfer);
}

void TestIec104Protocol::octetFields_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("len");
    QTest::addColumn<quint32>("value");
    // Fields are little-endian: 0A 00 00 is 10; a length of 0 reads nothing and gives 0, and any
    // length above 4 reads only the first four octets, 0x04030201.
    QTest::newRow("ioa 10") << fromHex("0A 00 00") << 3 << quint32(10);
    QTest::newRow("unsigned 16") << fromHex("FF FF") << 2 << quint32(65535);
    QTest::newRow("length 0") << fromHex("12") << 0 << quint32(0);
    QTest::newRow("length above 4 reads 4") << fromHex("01 02 03 04 05 06") << 6 << quint32(0x04030201);
}

void TestIec104Protocol::octetFields()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, len);
    QFETCH(quint32, value);
    QCOMPARE(iec10x::str_get_integer(reinterpret_cast<const uchar *>(bytes.constData()), len), value);
}

void TestIec104Protocol::octetFieldWrites()
{
    uchar buf[8] = {};
    // Each write returns the octets it filled; -1 in three octets keeps the low 24 bits, FF FF FF,
    // and 1.0f is the IEEE 754 pattern 0x3F800000 written low octet first.
    QCOMPARE(iec10x::str_put_integer(buf, 20, 2), 2);
    QCOMPARE(toHex(reinterpret_cast<char *>(buf), 2), QStringLiteral("14 00"));
    QCOMPARE(iec10x::str_put_integer(buf, -1, 3), 3);
    QCOMPARE(toHex(reinterpret_cast<char *>(buf), 3), QStringLiteral("FF FF FF"));
    QCOMPARE(iec10x::str_put_float(buf, 1.0f, 0), 4);
    QCOMPARE(toHex(reinterpret_cast<char *>(buf), 4), QStringLiteral("00 00 80 3F"));
    QCOMPARE(iec10x::str_get_float(buf, 0), 1.0f);
}

void TestIec104Protocol::uFrameAnswers_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("answer");
    // a and b are linkActive and dataTransfer after the frame; the instance starts idle, so no
    // STARTDT has been sent.
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    // Control octets 43 and 83 are TESTFR act and con, 07 and 0B STARTDT act and con, and 13 and
    // 23 STOPDT act and con.
    QTest::newRow("TESTFR act on idle link") << fromHex("68 04 43 00 00 00") << "68 04 83 00 00 00" << 1 << 0;
    QTest::newRow("TESTFR con") << fromHex("68 04 83 00 00 00") << "" << 0 << 0;
    QTest::newRow("STARTDT act") << fromHex("68 04 07 00 00 00") << "68 04 0B 00 00 00" << 1 << 1;
    // An unrequested STARTDT con still sets both flags.
    QTest::newRow("STARTDT con") << fromHex("68 04 0B 00 00 00") << "" << 1 << 1;
    QTest::newRow("STOPDT act after start")
        << fromHex("68 04 07 00 00 00 68 04 13 00 00 00") << "68 04 0B 00 00 00 68 04 23 00 00 00" << 1 << 0;
    QTest::newRow("unknown function") << fromHex("68 04 0F 00 00 00") << "" << 0 << 0;
    // A length below four is not a valid APDU; it gets no answer and the flags stay 0.
    QTest::newRow("length below 4 skipped") << fromHex("68 03 43 00 00") << "" << 0 << 0;
    // Octets before the start octet are passed over until 0x68.
    QTest::newRow("garbage before frame") << fromHex("00 FF 68 04 43 00 00 00") << "68 04 83 00 00 00" << 1 << 0;
}

void TestIec104Protocol::uFrameAnswers()
{
    QFETCH(QByteArray, frame);
    QFETCH(QString, answer);
    QFETCH(int, a);
    QFETCH(int, b);
    feed(frame);
    QCOMPARE(toHex(sent()), answer);
    QCOMPARE(int(m_inst->linkActive), a);
    QCOMPARE(int(m_inst->dataTransfer), b);
}

void TestIec104Protocol::startdtOnConnectRepeatsUntilConfirmed()
{
    // after a station's TESTFR the next tick asks to start data transfer...
    feed(fromHex("68 04 43 00 00 00"));
    QCOMPARE(toHex(sent()), QStringLiteral("68 04 83 00 00 00"));
    tick();
    QCOMPARE(toHex(sent()), QStringLiteral("68 04 07 00 00 00"));
    // While STARTDT is unconfirmed, the tick interval is 5 s.
    QCOMPARE(m_tick.interval(), 5000);

    // ...and a new connection asks at once, then every 5 s until confirmed
    iec104_on_link_connect(m_inst.get());
    QCOMPARE(toHex(sent()), QStringLiteral("68 04 07 00 00 00"));
    QCOMPARE(m_tick.interval(), 5000);
    QVERIFY(m_tick.isActive());
    tick();
    QCOMPARE(toHex(sent()), QStringLiteral("68 04 07 00 00 00"));
    QCOMPARE(m_tick.interval(), 5000);
    feed(fromHex("68 04 0B 00 00 00"));
    tick();
    QCOMPARE(toHex(sent()), QString());
    // After the confirmation no STARTDT goes out, and the interval drops back to 1 s.
    QCOMPARE(m_tick.interval(), 1000);
}

void TestIec104Protocol::acknowledgementAfterWFrames()
{
    startDataTransfer();
    for (quint16 ns = 0; ns < 8; ++ns)
        feed(iFrame(ns, 0, singlePoint));
    QCOMPARE(m_inst->VR, quint16(8));
    QCOMPARE(m_handler.objects.size(), 8);
    // acknowledged on receipt of the w-th frame, not a tick later
    QCOMPARE(toHex(sent()), QStringLiteral("68 04 01 00 10 00"));
    // Twelve ticks pass, past t2, and nothing is sent because all received frames are
    // acknowledged.
    tick(12);
    QCOMPARE(toHex(sent()), QString());
    // fewer than w wait for t2; the count starts again after each S-frame
    for (quint16 ns = 8; ns < 15; ++ns)
        feed(iFrame(ns, 0, singlePoint));
    QCOMPARE(toHex(sent()), QString());
    feed(iFrame(15, 0, singlePoint));
    // The sixteenth frame completes the next eight; N(R) 16 encodes as 0x20.
    QCOMPARE(toHex(sent()), QStringLiteral("68 04 01 00 20 00"));
}

void TestIec104Protocol::acknowledgementOnT2()
{
    startDataTransfer();
    feed(iFrame(0, 0, singlePoint));
    // One unacknowledged frame: nine ticks send nothing, and the tenth sends the S-frame with N(R)
    // 1, encoded 02 00.
    tick(9);
    QCOMPARE(toHex(sent()), QString());
    tick();
    QCOMPARE(toHex(sent()), QStringLiteral("68 04 01 00 02 00"));
}

void TestIec104Protocol::testFrameAfterT3Silence()
{
    startDataTransfer();
    // Nineteen silent ticks send nothing; the twentieth sends TESTFR act.
    tick(19);
    QCOMPARE(toHex(sent()), QString());
    tick();
    QCOMPARE(toHex(sent()), QStringLiteral("68 04 43 00 00 00"));
    feed(fromHex("68 04 83 00 00 00")); // confirmed: t3 starts again
    tick(19);
    QCOMPARE(toHex(sent()), QString());
    tick();
    QCOMPARE(toHex(sent()), QStringLiteral("68 04 43 00 00 00"));
}

void TestIec104Protocol::unacknowledgedCommandClosesOnT1()
{
    startDataTransfer();
    iec10x_master_clear_objects(m_inst.get());
    QCOMPARE(iec10x_master_build_obj(m_inst.get(), C_SC_NA_1, 20, 1, 0), 1);
    QVERIFY(iec10x_master_send_command(m_inst.get(), C_SC_NA_1, 6, 1));
    // Length 0x0E is 4 control plus 10 ASDU octets; type 0x2D is 45, with one object, cause 6,
    // common address 3, IOA 0x14 (20) and SCO 01.
    QCOMPARE(toHex(sent()), QStringLiteral("68 0E 00 00 00 00 2D 01 06 00 03 00 14 00 00 01"));
    // t1 is 15 ticks: the fourteenth leaves the link open, and the fifteenth closes it and resets
    // VS to 0.
    tick(14);
    QVERIFY(!closed());
    tick();
    QVERIFY(closed());
    QCOMPARE(int(m_inst->linkActive), 0);
    QCOMPARE(m_inst->VS, quint16(0));

    // an acknowledgement in time stops t1
    init();
    startDataTransfer();
    QCOMPARE(iec10x_master_build_obj(m_inst.get(), C_SC_NA_1, 20, 1, 0), 1);
    QVERIFY(iec10x_master_send_command(m_inst.get(), C_SC_NA_1, 6, 1));
    tick(14);
    // An S-frame with N(R) 1 acknowledges the command before t1 runs out; five more ticks pass the
    // old deadline without a close.
    feed(fromHex("68 04 01 00 02 00"));
    tick(5);
    QVERIFY(!closed());
}

void TestIec104Protocol::unansweredInterrogationAndTestFrameCloseOnT1()
{
    // a station that keeps TCP open but answers nothing
    startDataTransfer();
    iec10x_master_send_interrogation(m_inst.get());
    // Type 0x64 is 100, the interrogation, with qualifier 0x14 (20); it starts t1 like a command.
    QCOMPARE(toHex(sent()), QStringLiteral("68 0E 00 00 00 00 64 01 06 00 03 00 00 00 00 14"));
    tick(14);
    QVERIFY(!closed());
    tick();
    QVERIFY(closed());

    // answered in time (I-frame confirming it), t1 stops
    init();
    startDataTransfer();
    iec10x_master_send_interrogation(m_inst.get());
    tick(10);
    // N(R) 1 in this I-frame acknowledges the interrogation; its ASDU is the confirmation, cause
    // 7.
    feed(iFrame(0, 1, fromHex("64 01 07 00 03 00 00 00 00 14")));
    tick(10);
    QVERIFY(!closed());

    // a test frame after t3 silence, never confirmed
    init();
    startDataTransfer();
    tick(20);
    QCOMPARE(toHex(sent()), QStringLiteral("68 04 43 00 00 00"));
    // The unanswered TESTFR act closes the link when t1 runs out 15 ticks later.
    tick(14);
    QVERIFY(!closed());
    tick();
    QVERIFY(closed());

    // confirmed, the link stays
    init();
    startDataTransfer();
    tick(20);
    QCOMPARE(toHex(sent()), QStringLiteral("68 04 43 00 00 00"));
    tick(3);
    feed(fromHex("68 04 83 00 00 00"));
    tick(16);
    QVERIFY(!closed());
}

void TestIec104Protocol::sequenceNumbersWrap()
{
    startDataTransfer();
    // At 32767 the next frame uses the highest 15-bit N(S); peerAcknowledged equal to VS means
    // nothing is open yet.
    m_inst->VS = 32767;
    m_inst->peerAcknowledged = 32767;
    m_inst->VR = 32767;
    QCOMPARE(iec10x_master_build_obj(m_inst.get(), C_SC_NA_1, 20, 1, 0), 1);
    QVERIFY(iec10x_master_send_command(m_inst.get(), C_SC_NA_1, 6, 1));
    // N(S) and N(R) 32767 both encode as FE FF, and VS wraps to 0 after the send.
    QCOMPARE(toHex(sent().left(6)), QStringLiteral("68 0E FE FF FE FF"));
    QCOMPARE(m_inst->VS, quint16(0));

    // the station's frame 32767 acknowledges ours; VR wraps to 0
    feed(iFrame(32767, 0, singlePoint));
    QVERIFY(!closed());
    QCOMPARE(m_inst->VR, quint16(0));
    QCOMPARE(m_inst->t1Count, quint16(0));
    feed(iFrame(0, 0, singlePoint));
    QCOMPARE(m_inst->VR, quint16(1));
    QCOMPARE(m_handler.objects.size(), 2);
}

void TestIec104Protocol::outOfSequenceFrameCloses()
{
    testsupport::LogCapture log;
    startDataTransfer();
    for (quint16 ns = 0; ns < 4; ++ns)
        feed(iFrame(ns, 0, singlePoint));
    // a frame after the faulty one in the same block is not looked at
    feed(iFrame(5, 0, singlePoint) + fromHex("68 04 43 00 00 00"));
    // The message carrying VR 4 and VS 5 is logged exactly once.
    QCOMPARE(log.count(QStringLiteral("Alinan pakette eksik var, VR(4), VS(5) \n")), 1);
    QVERIFY(closed());
    QCOMPARE(m_handler.objects.size(), 4);
    // Closing clears both link flags.
    QCOMPARE(int(m_inst->linkActive), 0);
    QCOMPARE(int(m_inst->dataTransfer), 0);
}

void TestIec104Protocol::acknowledgementCheck_data()
{
    // oldestOpen is peerAcknowledged; an N(R) is accepted when it lies from oldestOpen up to VS,
    // counted modulo 32768, and anything else closes the link.
    QTest::addColumn<int>("vs");
    QTest::addColumn<int>("oldestOpen");
    QTest::addColumn<int>("nr");
    QTest::addColumn<bool>("closes");
    QTest::newRow("all acknowledged") << 2 << 0 << 2 << false;
    QTest::newRow("one still open") << 2 << 0 << 1 << false;
    QTest::newRow("beyond VS") << 2 << 0 << 3 << true;
    QTest::newRow("nothing sent, any other") << 0 << 0 << 1 << true;
    // Open frames are 32766, 32767 and 0 with VS 1, so 32767 is inside the window.
    QTest::newRow("behind VS across the wrap") << 1 << 32766 << 32767 << false;
    QTest::newRow("beyond VS across the wrap") << 1 << 32767 << 2 << true;
    QTest::newRow("going backwards") << 5 << 3 << 2 << true;
}

void TestIec104Protocol::acknowledgementCheck()
{
    QFETCH(int, vs);
    QFETCH(int, oldestOpen);
    QFETCH(int, nr);
    QFETCH(bool, closes);
    startDataTransfer();
    m_inst->VS = quint16(vs);
    m_inst->peerAcknowledged = quint16(oldestOpen);
    // t1Count is preset so the check can tell a full acknowledgement, which clears it, from a
    // partial one, which leaves it at 3.
    m_inst->t1Count = 3;
    // An S-frame: 68 04 01 00 followed by N(R), encoded as in iFrame().
    feed(QByteArray::fromHex("68040100") + QByteArray(1, char((nr << 1) & 0xFF)) + QByteArray(1, char(nr >> 7)));
    QCOMPARE(closed(), closes);
    if (!closes)
        QCOMPARE(m_inst->t1Count, quint16(nr == vs ? 0 : 3));
}

void TestIec104Protocol::droppedAsduStillCounts_data()
{
    QTest::addColumn<QByteArray>("asdu");
    // Common address 5 does not match, the second row stops after the six-octet header, and the
    // third has no ASDU at all.
    QTest::newRow("common address 5") << fromHex("01 01 03 00 05 00 0A 00 00 01");
    QTest::newRow("header only") << fromHex("01 01 03 00 03 00");
    QTest::newRow("empty") << QByteArray();
}

void TestIec104Protocol::droppedAsduStillCounts()
{
    QFETCH(QByteArray, asdu);
    startDataTransfer();
    feed(iFrame(0, 0, asdu));
    QVERIFY(!closed());
    // Each dropped ASDU still advances VR, so the next frame, with N(S) 1, is in sequence.
    QCOMPARE(m_inst->VR, quint16(1));
    QVERIFY(m_handler.objects.isEmpty());
    feed(iFrame(1, 0, singlePoint));
    QVERIFY(!closed());
    QCOMPARE(m_handler.objects, QStringList{QStringLiteral("1/10/1")});
    tick(9);
    QCOMPARE(toHex(sent()), QString());
    tick();
    // Both frames are acknowledged by t2: N(R) 2 encodes as 04 00.
    QCOMPARE(toHex(sent()), QStringLiteral("68 04 01 00 04 00"));
}

void TestIec104Protocol::splitFrameIsReassembled()
{
    const QByteArray frame = iFrame(0, 0, singlePoint);
    // every cut position, and a cut into three reads of which the first two hold one octet each
    QList<QList<QByteArray>> cuts;
    // The frame is 16 octets, so the cuts run from after octet 1 to after octet 15.
    for (int at = 1; at < frame.size(); ++at)
        cuts << QList<QByteArray>{frame.left(at), frame.mid(at)};
    cuts << QList<QByteArray>{frame.left(1), frame.mid(1, 1), frame.mid(2)};
    for (const QList<QByteArray> &blocks : cuts) {
        // Disconnecting before each cut resets VR, so each pass starts from N(S) 0; the I-frame is
        // decoded without STARTDT.
        iec104_on_link_disconnect(m_inst.get());
        m_handler.objects.clear();
        for (const QByteArray &b : blocks)
            feed(b);
        QCOMPARE(m_handler.objects, QStringList{QStringLiteral("1/10/1")});
        QCOMPARE(m_inst->VR, quint16(1));
        // Nothing stays buffered once the whole frame has come in.
        QCOMPARE(m_inst->assembler.pending(), 0);
    }
    // a partial frame does not survive a new connection
    feed(frame.left(5));
    iec104_on_link_connect(m_inst.get());
    QCOMPARE(m_inst->assembler.pending(), 0);
}

void TestIec104Protocol::framesBackToBack()
{
    startDataTransfer();
    QVERIFY(iec10x_master_build_obj(m_inst.get(), C_SC_NA_1, 20, 1, 0));
    QVERIFY(iec10x_master_send_command(m_inst.get(), C_SC_NA_1, 6, 1));
    sent();
    // The command leaves one frame open, so t1 runs.
    QCOMPARE(m_inst->t1Count, quint16(1));
    // S-frame acknowledging the command, then TESTFR act
    feed(fromHex("68 04 01 00 02 00 68 04 43 00 00 00"));
    // The S-frame's N(R) 1 clears t1, and the TESTFR act behind it in the same block is still
    // answered.
    QCOMPARE(m_inst->t1Count, quint16(0));
    QCOMPARE(toHex(sent()), QStringLiteral("68 04 83 00 00 00"));
}

void TestIec104Protocol::decode_data()
{
    QTest::addColumn<QByteArray>("asdu");
    QTest::addColumn<QStringList>("objects");
    // Time-tagged objects expect this instant in local-time milliseconds after an @; the octets 10
    // 27 1E 0C 0F 06 18 below are 10000 ms, minute 30, hour 12, day 15, month 6 and year 24.
    const qint64 t = QDateTime(QDate(2024, 6, 15), QTime(12, 30, 10), Qt::LocalTime).toMSecsSinceEpoch();
    const QString at = QStringLiteral("@%1").arg(t);
    // Objects read as type/IOA/value; in the first row 0x02 announces two objects, each a
    // three-octet IOA and one SIQ octet.
    QTest::newRow("two single points")
        << fromHex("01 02 03 00 03 00 0A 00 00 01 0B 00 00 00") << QStringList{"1/10/1", "1/11/0"};
    QTest::newRow("floats in sequence")
        << fromHex("0D 82 14 00 03 00 64 00 00 00 00 C0 3F 00 00 00 20 C0 00")
        << QStringList{"13/100/1.5", "13/101/-2.5"};
    QTest::newRow("double point 03 skipped")
        << fromHex("1F 02 03 00 03 00 01 00 00 03 10 27 1E 0C 0F 06 18 02 00 00 02 10 27 1E 0C 0F 06 18")
        << QStringList{"31/2/1" + at};
    QTest::newRow("double points off and on")
        << fromHex("03 02 03 00 03 00 01 00 00 01 02 00 00 02") << QStringList{"3/1/0", "3/2/1"};
    // The normalised value 00 80 is reported as the raw signed integer -32768.
    QTest::newRow("normalised -32768") << fromHex("09 01 03 00 03 00 05 00 00 00 80 00")
                                       << QStringList{"9/5/-32768"};
    QTest::newRow("float with time")
        << fromHex("24 01 03 00 03 00 64 00 00 00 00 C0 3F 00 10 27 1E 0C 0F 06 18")
        << QStringList{"36/100/1.5" + at};
    QTest::newRow("single point with time, quality bits ignored")
        << fromHex("1E 01 03 00 03 00 07 00 00 81 10 27 9E 8C EF 06 18") << QStringList{"30/7/1" + at};
    QTest::newRow("month 0 gives no time tag")
        << fromHex("24 01 03 00 03 00 64 00 00 00 00 C0 3F 00 10 27 1E 0C 0F 00 18")
        << QStringList{"36/100/1.5"};
    QTest::newRow("more objects announced than present")
        << fromHex("01 05 03 00 03 00 0A 00 00 01 0B 00 00") << QStringList{"1/10/1"};
    QTest::newRow("sequence cut inside an element")
        << fromHex("0D 83 14 00 03 00 64 00 00 00 00 C0 3F 00 00 00 20") << QStringList{"13/100/1.5"};
    QTest::newRow("no objects") << fromHex("01 00 03 00 03 00 0A 00 00 01") << QStringList{};
    // Type 15 is not decoded, so its object is skipped.
    QTest::newRow("unknown type") << fromHex("0F 01 03 00 03 00 0A 00 00 01 02 03 04 05")
                                  << QStringList{};
}

void TestIec104Protocol::decode()
{
    QFETCH(QByteArray, asdu);
    QFETCH(QStringList, objects);
    startDataTransfer();
    feed(iFrame(0, 0, asdu));
    QCOMPARE(m_handler.objects, objects);
}

void TestIec104Protocol::commandEchoes_data()
{
    QTest::addColumn<QByteArray>("asdu");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("objects");
    QTest::addColumn<QStringList>("reports");
    // result is the return of iec10x_master_process_I_Frame, state the requestState after it, and
    // objects and reports what the recorder got.
    QTest::newRow("single command confirmed")
        << fromHex("2D 01 07 00 03 00 14 00 00 01") << 1 << 16 << QStringList{"45/20/1"} << QStringList{};
    QTest::newRow("single command terminated")
        << fromHex("2D 01 0A 00 03 00 14 00 00 01") << 1 << 0 << QStringList{"45/20/1"} << QStringList{"45/10"};
    QTest::newRow("negative confirmation")
        << fromHex("2D 01 47 00 03 00 14 00 00 01") << -1 << 12 << QStringList{} << QStringList{"45/71"};
    QTest::newRow("foreign originator")
        << fromHex("32 01 07 05 03 00 64 00 00 00 00 C0 3F 00") << -1 << 12 << QStringList{}
        << QStringList{"50/1287"};
    QTest::newRow("interrogation confirmed")
        << fromHex("64 01 07 00 03 00 00 00 00 14") << 1 << 13 << QStringList{} << QStringList{};
    QTest::newRow("interrogation terminated")
        << fromHex("64 01 0A 00 03 00 00 00 00 14") << 1 << 0 << QStringList{} << QStringList{"100/10"};
    QTest::newRow("clock synchronisation")
        << fromHex("67 01 07 00 03 00 00 00 00 10 27 1E 0C 0F 06 18") << 2 << 12 << QStringList{}
        << QStringList{};
}

void TestIec104Protocol::commandEchoes()
{
    QFETCH(QByteArray, asdu);
    QFETCH(int, result);
    QFETCH(int, state);
    QFETCH(QStringList, objects);
    QFETCH(QStringList, reports);
    // Every row starts from an interrogation sent, so the state column shows how each echo moves
    // it.
    m_inst->requestState = IEC10X_REQUEST_GI_SENT;
    // The ASDU is split by hand: the header octets give type, VSQ and a two-octet cause, and
    // everything after the six header octets is passed as object bytes.
    const QByteArray objectBytes = asdu.mid(6);
    const int cause = quint8(asdu[2]) | (quint8(asdu[3]) << 8);
    QCOMPARE(iec10x_master_process_I_Frame(m_inst.get(), quint8(asdu[0]), quint8(asdu[1]), cause,
                                           objectBytes.size(),
                                           reinterpret_cast<const uchar *>(objectBytes.constData())),
             result);
    QCOMPARE(int(m_inst->requestState), state);
    QCOMPARE(m_handler.objects, objects);
    QCOMPARE(m_handler.results, reports);
    // A null instance is refused with -1.
    QCOMPARE(iec10x_master_process_I_Frame(nullptr, 1, 1, 3, 0, nullptr), -1);
}

void TestIec104Protocol::cp56Conversion_data()
{
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<QDateTime>("expected");
    QTest::newRow("2024-06-15 12:30:10") << fromHex("10 27 1E 0C 0F 06 18")
                                        << QDateTime(QDate(2024, 6, 15), QTime(12, 30, 10), Qt::LocalTime);
    // 5F EA is 59999 ms, kept as 59.999 s; the year octet 0x63 (99) maps to 2099.
    QTest::newRow("milliseconds kept") << fromHex("5F EA 3B 17 1F 0C 63")
                                      << QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59, 999), Qt::LocalTime);
    QTest::newRow("month 0") << fromHex("10 27 1E 0C 0F 00 18") << QDateTime();
    QTest::newRow("month 13") << fromHex("10 27 1E 0C 0F 0D 18") << QDateTime();
    QTest::newRow("minute 60") << fromHex("10 27 3C 0C 0F 06 18") << QDateTime();
    QTest::newRow("hour 24") << fromHex("10 27 1E 18 0F 06 18") << QDateTime();
    // 60000 ms would be a 60th second and is invalid.
    QTest::newRow("60000 ms") << fromHex("60 EA 1E 0C 0F 06 18") << QDateTime();
    // Day 0x1E with month 2 is 30 February, so checking each field alone is not enough.
    QTest::newRow("30 February") << fromHex("10 27 1E 0C 1E 02 18") << QDateTime();
    QTest::newRow("day 0") << fromHex("10 27 1E 0C 00 06 18") << QDateTime();
}

void TestIec104Protocol::cp56Conversion()
{
    QFETCH(QByteArray, octets);
    QFETCH(QDateTime, expected);
    const cp56time2a_t t = cp56time2a_read(reinterpret_cast<const uchar *>(octets.constData()));
    QCOMPARE(cp56time2a_valid(t), expected.isValid());
    // Invalid times give 0 ms, as does a null pointer.
    QCOMPARE(stdlib_CP56Time2_to_EpochMs(&t), expected.isValid() ? expected.toMSecsSinceEpoch() : 0);
    QCOMPARE(stdlib_CP56Time2_to_EpochMs(nullptr), qint64(0));
    if (expected.isValid()) {
        uchar back[7];
        // Writing the time back takes 7 octets, and reading them gives the same milliseconds.
        QCOMPARE(cp56time2a_write(back, expected), 7);
        const cp56time2a_t again = cp56time2a_read(back);
        QCOMPARE(stdlib_CP56Time2_to_EpochMs(&again), expected.toMSecsSinceEpoch());
    }
}

void TestIec104Protocol::buildExactBytes()
{
    // No data transfer is started here; the interrogation still goes out, with N(S) 0.
    iec10x_master_send_interrogation(m_inst.get());
    QCOMPARE(toHex(sent()), QStringLiteral("68 0E 00 00 00 00 64 01 06 00 03 00 00 00 00 14"));
    QCOMPARE(int(m_inst->requestState), int(IEC10X_REQUEST_GI_SENT));
    QCOMPARE(m_inst->t1Count, quint16(1)); // the interrogation waits for its confirmation

    // SCO is on for any non-zero value, DCO 2 on and 1 off; qualifier bits
    // (select, pulse) always zero, so 129 does not mean "select"
    struct Command { int type; quint32 ioa; int ivalue; float fvalue; const char *asdu; };
    const Command commands[] = {
        {C_SC_NA_1, 20, 1, 0, "2D 01 06 00 03 00 14 00 00 01"},
        {C_SC_NA_1, 20, 0, 0, "2D 01 06 00 03 00 14 00 00 00"},
        {C_SC_NA_1, 20, 129, 0, "2D 01 06 00 03 00 14 00 00 01"},
        {C_SC_NA_1, 20, -1, 0, "2D 01 06 00 03 00 14 00 00 01"},
        {C_DC_NA_1, 21, 2, 0, "2E 01 06 00 03 00 15 00 00 02"},
        {C_DC_NA_1, 21, 1, 0, "2E 01 06 00 03 00 15 00 00 02"},
        {C_DC_NA_1, 21, 0, 0, "2E 01 06 00 03 00 15 00 00 01"},
        {C_DC_NA_1, 21, 256, 0, "2E 01 06 00 03 00 15 00 00 02"},
        {C_SE_NC_1, 100, 0, 1.5f, "32 01 06 00 03 00 64 00 00 00 00 C0 3F 00"},
    };
    // Each command is sent with VS equal to peerAcknowledged, so only the new frame is open:
    // t1Count is 1 and VS advances by one.
    quint16 ns = 1;
    for (const Command &c : commands) {
        m_inst->VS = ns;
        m_inst->peerAcknowledged = ns;
        m_inst->VR = 0;
        iec10x_master_clear_objects(m_inst.get());
        QCOMPARE(iec10x_master_build_obj(m_inst.get(), c.type, c.ioa, c.ivalue, c.fvalue), 1);
        QVERIFY(iec10x_master_send_command(m_inst.get(), c.type, 6, 1));
        const QByteArray frame = sent();
        // The ASDU follows the six APCI octets; the table shows SCO 01 for any non-zero value, and
        // DCO 01 for 0 but 02 for 1, 2 and 256.
        QCOMPARE(toHex(frame.mid(6)), QString::fromLatin1(c.asdu));
        // The length octet counts everything after itself and the start octet.
        QCOMPARE(quint8(frame[1]), quint8(frame.size() - 2));
        QCOMPARE(m_inst->t1Count, quint16(1));
        QCOMPARE(m_inst->VS, quint16(ns + 1));
        ++ns;
    }
    // unknown types build nothing, and nothing is sent without objects
    iec10x_master_clear_objects(m_inst.get());
    // Type 58 is not one the builder knows: no object is built, and the send is refused with
    // nothing written.
    QCOMPARE(iec10x_master_build_obj(m_inst.get(), 58, 1, 1, 0), 0);
    QVERIFY(!iec10x_master_send_command(m_inst.get(), 58, 6, 1));
    QCOMPARE(toHex(sent()), QString());
    // the build area never overflows
    int added = 0;
    // Each C_SE_NC_1 object takes 8 octets (three IOA, four float, one qualifier), so the area
    // holds IEC10X_OBJECT_AREA / 8, and the next build returns 0.
    while (iec10x_master_build_obj(m_inst.get(), C_SE_NC_1, 1, 0, 1.0f))
        ++added;
    QCOMPARE(added, IEC10X_OBJECT_AREA / 8);
}

void TestIec104Protocol::typeGroups()
{
    // Compatible pairs seen here are 1 with 30, 45 with 1, 3 with 46, 34 with 48 and 36 with 50; 1
    // with 13, 110 with 9 and even 7 with 7 give 0.
    QCOMPARE(iec10x_type_compatible(1, 30), 1);
    QCOMPARE(iec10x_type_compatible(45, 1), 1);
    QCOMPARE(iec10x_type_compatible(3, 46), 1);
    QCOMPARE(iec10x_type_compatible(34, 48), 1);
    QCOMPARE(iec10x_type_compatible(36, 50), 1);
    QCOMPARE(iec10x_type_compatible(1, 13), 0);
    QCOMPARE(iec10x_type_compatible(110, 9), 0);
    QCOMPARE(iec10x_type_compatible(7, 7), 0);
    // Types map to SCADA data types: 31 to 2, 36 to 6, and the interrogation type 100 to 0.
    QCOMPARE(iec10x_type_to_scadatype(31), 2);
    QCOMPARE(iec10x_type_to_scadatype(36), 6);
    QCOMPARE(iec10x_type_to_scadatype(100), 0);
}

QTEST_GUILESS_MAIN(TestIec104Protocol)
#include "tst_iec104protocol.moc"
