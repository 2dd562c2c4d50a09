#include "channelini.h"
#include "comm.h"
#include "mainparent.h"
#include "modbuspeers.h"
#include "modbuspoller.h"
#include "serverchannelfiles.h"
#include "serversegmentsstandin.h"
#include "tcpclient.h"
#include "testsupport.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using testsupport::ChannelIni;
using testsupport::ChannelIniTag;
using testsupport::FaultyModbusServerFake;
using testsupport::fromHex;
using testsupport::ModbusServerProcess;
using testsupport::ModbusTestClient;
using testsupport::ServerSegmentsStandIn;

namespace {
QString driverPath()
{
    return QStringLiteral(SCADA_BIN_DIR "/mbtcpfeed");
}

ChannelIniTag tag(int id, int address, int size = 2, int type = E_VARIABLETYPE_U16, int function = 3,
                  const QString &unit = QStringLiteral("1"))
{
    ChannelIniTag t;
    t.id = id;
    t.pollFrequency = function;
    t.deviceAddress = unit;
    t.variableAddress = QString::number(address);
    t.variableSize = size;
    t.variableType = type;
    return t;
}

QString planText(const QList<mbtcpfeed::pPollRtuItem_t> &plan)
{
    QStringList groups;
    for (const auto &group : plan) {
        QStringList blocks;
        for (const auto &block : group.PollItemList)
            blocks << QStringLiteral("%1+%2").arg(block.StartAddress).arg(block.Length);
        groups << QStringLiteral("u%1 f%2: %3").arg(group.RtuId).arg(group.FunctionCode).arg(blocks.join(' '));
    }
    return groups.join(QStringLiteral(" | "));
}

constexpr quint32 Fresh = pEtiketItem_t::ValueReceivedBit;
constexpr quint32 Stale = pEtiketItem_t::StaleBit;

// Calls back on each tick of a timer, before the timer emits timeout and so
// before any of its slots runs.
class TimerTickWatch : public QObject
{
public:
    TimerTickWatch(QTimer *timer, std::function<void()> onTick) : m_timer(timer), m_onTick(std::move(onTick))
    {
        timer->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_timer && event->type() == QEvent::Timer
            && static_cast<QTimerEvent *>(event)->timerId() == m_timer->timerId())
            m_onTick();
        return false;
    }

private:
    QTimer *m_timer;
    std::function<void()> m_onTick;
};
} // namespace
Q_DECLARE_METATYPE(QList<ChannelIniTag>)

class TestMbTcpFeed : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void withoutArgumentsGreetsAndExits();
    void missingIniKeepsRunning();
    void pollPlan_data();
    void pollPlan();

    // One driver in this process against the libmodbus device, in stages.
    void liveFirstRequestAndValues();
    void liveValuesKeepComing();
    void liveWrites();
    void liveDeviceStopped();
    void liveCleanup();

    void lateAnswerKeepsOneRequestInFlight();
    void exceptionAnswerEndsTheWait();
    void programAgainstPymodbus();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ServerSegmentsStandIn> m_server;
    std::unique_ptr<ModbusServerProcess> m_device;
    std::unique_ptr<mbtcpfeed::mainparent> m_driver;
    QElapsedTimer m_started;
};

void TestMbTcpFeed::initTestCase()
{
    testsupport::usePrivateTmpDir(); // the driver attaches nothing of another test's
    QVERIFY(m_dir.isValid());
}

void TestMbTcpFeed::withoutArgumentsGreetsAndExits()
{
    QProcess driver;
    driver.start(driverPath(), QStringList());
    QVERIFY(driver.waitForFinished(testsupport::HangMs));
    QCOMPARE(driver.exitStatus(), QProcess::NormalExit);
    QCOMPARE(driver.exitCode(), 255);
    QCOMPARE(driver.readAllStandardOutput(), QByteArray("Hello mbtcpfeed...\n"));
}

void TestMbTcpFeed::missingIniKeepsRunning()
{
    const QString ini = QStringLiteral("/nonexistent/channel 1.ini");
    QProcess driver;
    driver.start(driverPath(), QStringList{ini, QStringLiteral("/second/is/ignored.ini")});
    QByteArray out;
    const QByteArray banner = "Modbus Driver (v2.16) Started ...  \n" + ini.toUtf8() + "\n";
    QVERIFY(QTest::qWaitFor(
        [&] {
            out += driver.readAllStandardOutput();
            return out.contains(banner);
        },
        testsupport::HangMs));
    QVERIFY(out.startsWith("Hello mbtcpfeed...\n"));
    QVERIFY(out.contains("mbtcpfeed_v1.3  Started with ini file: " + ini.toUtf8() + "\n"));
    QVERIFY(!out.contains("ignored"));
    QVERIFY(out.contains("sharedMemory->attach failed \n"));
    QCOMPARE(driver.state(), QProcess::Running);
    driver.kill();
    driver.waitForFinished(5000);
}

void TestMbTcpFeed::pollPlan_data()
{
    QTest::addColumn<QList<ChannelIniTag>>("tags");
    QTest::addColumn<int>("responseTimeout");
    QTest::addColumn<QString>("plan");
    QTest::addColumn<int>("usedTimeout");

    QTest::newRow("blocks of at most 65 addresses")
        << QList<ChannelIniTag>{tag(1, 0), tag(2, 10), tag(3, 64), tag(4, 65), tag(5, 200)} << 5
        << "u1 f3: 0+65 65+1 200+1" << 850;
    QTest::newRow("8 bytes take 4 registers") << QList<ChannelIniTag>{tag(1, 100, 8, E_VARIABLETYPE_DBL)} << 10
                                              << "u1 f3: 100+4" << 10;
    QTest::newRow("function from PollFrequency, coils by type")
        << QList<ChannelIniTag>{tag(1, 0, 2, E_VARIABLETYPE_U16, 2), tag(2, 5, 1, E_VARIABLETYPE_BOOLEAN, 3)} << 1000
        << "u1 f3: 0+1 | u1 f1: 5+1" << 1000;
    QTest::newRow("groups by unit and function, in first-tag order")
        << QList<ChannelIniTag>{tag(1, 0), tag(2, 0, 2, 1, 4), tag(3, 0, 2, 1, 3, QStringLiteral("2")), tag(4, 1)}
        << 1000 << "u1 f3: 0+2 | u1 f4: 0+1 | u2 f3: 0+1" << 1000;
    QTest::newRow("a tag across a block's end is read whole")
        << QList<ChannelIniTag>{tag(1, 0), tag(2, 64, 4, E_VARIABLETYPE_U32)} << 1000 << "u1 f3: 0+66 65+1" << 1000;
    QTest::newRow("a one-byte register tag occupies nothing")
        << QList<ChannelIniTag>{tag(1, 0), tag(2, 7, 1, E_VARIABLETYPE_U16)} << 1000 << "u1 f3: 0+1" << 1000;
    QTest::newRow("damaged numbers read as 0")
        << QList<ChannelIniTag>{tag(1, 70000, 2, 1, 3, QStringLiteral("x1"))} << 1000 << "u0 f3: 0+1" << 1000;
    QList<ChannelIniTag> twelve;
    for (int i = 1; i <= 12; ++i)
        twelve << tag(i, 0, 2, 1, 3, QString::number(i));
    QTest::newRow("ini groups in text order")
        << twelve << 1000
        << "u1 f3: 0+1 | u10 f3: 0+1 | u11 f3: 0+1 | u12 f3: 0+1 | u2 f3: 0+1 | u3 f3: 0+1 | u4 f3: 0+1 "
           "| u5 f3: 0+1 | u6 f3: 0+1 | u7 f3: 0+1 | u8 f3: 0+1 | u9 f3: 0+1"
        << 1000;
}

void TestMbTcpFeed::pollPlan()
{
    QFETCH(QList<ChannelIniTag>, tags);
    QFETCH(int, responseTimeout);
    QFETCH(QString, plan);
    QFETCH(int, usedTimeout);
    ChannelIni channel;
    channel.serverIp.clear(); // no device: only the plan matters
    channel.serverPort = 0;
    channel.responseTimeout = responseTimeout;
    channel.tags = tags;
    const QString ini = m_dir.filePath(QStringLiteral("plan.ini"));
    QFile::remove(ini);
    QVERIFY(testsupport::writeChannelIni(ini, channel));
    mbtcpfeed::mainparent driver(ini);
    QCOMPARE(planText(driver.mPoller->PollRtuItemList), plan);
    QCOMPARE(driver.mPoller->ResponseTimeout, usedTimeout);
    QCOMPARE(driver.mComm->ModbusEtiketList.size(), tags.size());
}

void TestMbTcpFeed::liveFirstRequestAndValues()
{
    m_server.reset(new ServerSegmentsStandIn);
    QVERIFY2(m_server->isReady(), qPrintable(m_server->errorString()));
    m_device.reset(new ModbusServerProcess);
    QVERIFY2(m_device->start({"--hr", "100=0x1234", "--hr", "101=0x5678", "--ir", "100=0x4321", "--co", "9=1",
                              "--hr", "300=7"}),
             qPrintable(m_device->errorString()));

    ChannelIni channel;
    channel.serverPort = m_device->port();
    channel.responseTimeout = 300;
    channel.frameTimeout = 50;
    channel.tags = {tag(1, 100), // holding register
                    tag(2, 100, 2, E_VARIABLETYPE_U16, 4), // input register, same address
                    tag(3, 100, 4, E_VARIABLETYPE_U32), // shares register 100 with tag 1
                    tag(4, 0, 1, E_VARIABLETYPE_BOOLEAN), tag(5, 9, 1, E_VARIABLETYPE_BOOLEAN), // coils 0 and 9
                    tag(6, 200, 4, E_VARIABLETYPE_S32), tag(7, 20, 1, E_VARIABLETYPE_BOOLEAN),
                    tag(8, 300, 2, E_VARIABLETYPE_S16)};
    for (const ChannelIniTag &t : channel.tags)
        m_server->initTag(t.id, quint32(t.variableType));
    const QString ini = m_dir.filePath(QStringLiteral("live.ini"));
    QVERIFY(testsupport::writeChannelIni(ini, channel));

    const quint32 started = quint32(QDateTime::currentSecsSinceEpoch());
    m_started.start();
    m_driver.reset(new mbtcpfeed::mainparent(ini));
    // The first request waits for the 2 s start delay (and FrameTimeout) on a
    // connection opened at once, not for the first 10 s reconnect tick.
    QVERIFY(m_driver->mPoller->ResponseTimeoutTimer->isActive());
    QCOMPARE(m_driver->mPoller->ResponseTimeoutTimer->interval(), 2000);
    QVERIFY(m_driver->mClient->ClientSocket->state() != QAbstractSocket::UnconnectedState);
    QTRY_VERIFY_WITH_TIMEOUT(m_server->slot(1).RxCount > 0, testsupport::HangMs);
    const qint64 firstAnswer = m_started.elapsed();
    QVERIFY2(firstAnswer >= 1900, qPrintable(QString::number(firstAnswer))); // not sooner

    // A whole cycle with its status pass.
    QTRY_VERIFY_WITH_TIMEOUT(m_server->slot(8).Type & Fresh, testsupport::HangMs);
    const quint32 now = quint32(QDateTime::currentSecsSinceEpoch());
    QCOMPARE_HEX(m_server->value(1, 2), fromHex("12 34"));
    QCOMPARE_HEX(m_server->value(2, 2), fromHex("43 21"));
    QCOMPARE_HEX(m_server->value(3, 4), fromHex("12 34 56 78"));
    QCOMPARE_HEX(m_server->value(4, 1), fromHex("00"));
    QCOMPARE_HEX(m_server->value(5, 1), fromHex("01")); // coil index 9: bit 1 of data byte 1
    QCOMPARE_HEX(m_server->value(8, 2), fromHex("00 07"));
    for (int id = 1; id <= 8; ++id) {
        QVERIFY2(m_server->slot(id).RxCount > 0, qPrintable(QString::number(id)));
        QVERIFY(m_server->slot(id).ReadTime >= started && m_server->slot(id).ReadTime <= now);
    }
}

void TestMbTcpFeed::liveValuesKeepComing()
{
    QVERIFY(m_driver);
    quint32 before[9];
    for (int id = 1; id <= 8; ++id)
        before[id] = m_server->slot(id).RxCount;
    for (int pass = 0; pass < 3; ++pass) {
        for (int id = 1; id <= 8; ++id) {
            QTRY_VERIFY_WITH_TIMEOUT(m_server->slot(id).RxCount > before[id], testsupport::HangMs);
            before[id] = m_server->slot(id).RxCount;
            QCOMPARE(m_server->slot(id).Type & (Fresh | Stale), Fresh);
            QCOMPARE(m_server->slot(id).Type & 0xFFu, quint32(m_server->slot(id).Type & 0xFFu));
        }
        QCOMPARE_HEX(m_server->value(1, 2), fromHex("12 34"));
        QCOMPARE_HEX(m_server->value(2, 2), fromHex("43 21"));
        QCOMPARE_HEX(m_server->value(3, 4), fromHex("12 34 56 78"));
    }
}

void TestMbTcpFeed::liveWrites()
{
    QVERIFY(m_driver);
    const int foreign = m_server->addCommand(99, 2, fromHex("00 00 00 09"));
    m_server->addCommand(6, 2, fromHex("00 01 00 02"));
    m_server->addCommand(7, 16, fromHex("01"));
    m_server->addCommand(8, 0, fromHex("FF FE"));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->pendingCommands(), 1, testsupport::HangMs);
    QCOMPARE(m_server->command(foreign).itemHeader, SharedMemoryLayout::PendingMarker);

    ModbusTestClient check(m_device->port());
    QVERIFY(check.isConnected());
    QTRY_COMPARE_WITH_TIMEOUT(check.readHolding(200, 2), (QVector<quint16> { 1, 2 }), testsupport::HangMs);
    QTRY_COMPARE_WITH_TIMEOUT(check.readCoil(20), 1, testsupport::HangMs);
    QTRY_COMPARE_WITH_TIMEOUT(check.readHolding(300, 1), QVector<quint16> { 0xFFFE }, testsupport::HangMs);

    // What was written comes back on a later cycle.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->value(6, 4), fromHex("00 01 00 02"), testsupport::HangMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_server->value(7, 1), fromHex("01"), testsupport::HangMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_server->value(8, 2), fromHex("FF FE"), testsupport::HangMs);
    QCOMPARE(m_server->command(foreign).itemHeader, SharedMemoryLayout::PendingMarker);
}

void TestMbTcpFeed::liveDeviceStopped()
{
    QVERIFY(m_driver);
    QTimer *reconnect = m_driver->mClient->Timer;
    QCOMPARE(reconnect->interval(), 10000);
    // Whether every tag was stale at each of the driver's reconnect ticks,
    // looked at before the tick reaches any slot: stale marked in the tick
    // itself does not count.
    QList<bool> staleAtTick;
    TimerTickWatch recorder(reconnect, [&] {
        bool all = true;
        for (int id = 1; id <= 8; ++id)
            all = all && (m_server->slot(id).Type & Stale);
        staleAtTick << all;
    });
    // The device stops right after a tick (which does nothing while the link
    // is up), so the next one is a whole period away. The status passes after
    // the lost connection (ResponseTimeout + FrameTimeout, a cycle or two)
    // mark every tag before it: both run on the driver's timers in this
    // process, so a busy machine delays them alike. Only this process
    // standing still for nearly the whole period breaks the order, as both
    // are then due at once (a stop of 11 s did; 5 s and 9 s did not).
    QTRY_VERIFY_WITH_TIMEOUT(!staleAtTick.isEmpty(), testsupport::HangMs);
    const int ticksBeforeStop = staleAtTick.size();
    const int port = m_device->port();
    m_device->stop();
    for (int id = 1; id <= 8; ++id)
        QTRY_VERIFY_WITH_TIMEOUT(m_server->slot(id).Type & Stale, testsupport::HangMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_driver->mClient->isConnected, 0, testsupport::HangMs);
    const quint32 stoppedAt = m_server->slot(1).RxCount;

    // The device comes back on its port: a later reconnect tick finds it.
    QVERIFY2(m_device->start({"--hr", "100=0x0BAD"}, port), qPrintable(m_device->errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(m_server->slot(1).RxCount > stoppedAt, testsupport::HangMs);
    QVERIFY(staleAtTick.size() > ticksBeforeStop);
    QVERIFY2(staleAtTick.at(ticksBeforeStop), "the tags were not all stale at the first reconnect tick");
    QTRY_COMPARE_WITH_TIMEOUT(m_server->value(1, 2), fromHex("0B AD"), testsupport::HangMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_server->slot(1).Type & (Fresh | Stale), Fresh, testsupport::HangMs);
}

void TestMbTcpFeed::liveCleanup()
{
    m_driver.reset();
    m_device.reset();
    m_server.reset();
}

void TestMbTcpFeed::lateAnswerKeepsOneRequestInFlight()
{
    ServerSegmentsStandIn server;
    QVERIFY(server.isReady());
    FaultyModbusServerFake device;
    device.setRegister(0, 0x1111);
    device.setRegister(100, 0x2222);
    // Block A (address 0) is answered 50 ms after its 300 ms time-out, so the
    // late answer comes while block B, answered in 150 ms, is in flight.
    auto isBlockA = [](const QByteArray &frame) { return frame.at(8) == 0 && frame.at(9) == 0; };
    device.setScript([&](const QByteArray &request) {
        return QList<FaultyModbusServerFake::Piece>{{device.answer(request), isBlockA(request) ? 350 : 150}};
    });
    QVERIFY(device.listen());

    ChannelIni channel;
    channel.serverPort = device.port();
    channel.responseTimeout = 300;
    channel.frameTimeout = 0;
    channel.tags = {tag(1, 0), tag(2, 100)};
    const QString ini = m_dir.filePath(QStringLiteral("late.ini"));
    QVERIFY(testsupport::writeChannelIni(ini, channel));
    mbtcpfeed::mainparent driver(ini);

    auto requestsBetween = [&device](qint64 from, qint64 to) {
        int n = 0;
        for (qint64 t : device.requestTimes())
            n += t >= from && t < to;
        return n;
    };
    QTRY_VERIFY_WITH_TIMEOUT(device.requests().size() > 4, testsupport::HangMs);
    // Some 18 cycles, however long the machine takes for them.
    const int first = device.requests().size();
    const qint64 t0 = QDateTime::currentMSecsSinceEpoch();
    QTRY_VERIFY_WITH_TIMEOUT(device.requests().size() >= first + 36, testsupport::HangMs);
    const qint64 span = QDateTime::currentMSecsSinceEpoch() - t0;
    // One request in flight: a step ends no sooner than B's 150 ms answer or
    // A's 300 ms time-out (timers may fire 5% early), so the span holds at most
    // span / 142 requests and the one in flight at its start. A load only
    // stretches the span; steps started by late answers would multiply them.
    const int sent = requestsBetween(t0, t0 + span + 1);
    QVERIFY2(sent <= span / 142 + 2, qPrintable(QStringLiteral("%1 in %2 ms").arg(sent).arg(span)));

    // No request goes out while B's answer is still due: the late answer of A
    // did not start a step of its own.
    QByteArray waitingFor; // transaction of the B request in flight
    int lateAnswers = 0;
    for (const FaultyModbusServerFake::Event &e : device.events()) {
        if (e.request) {
            QVERIFY2(waitingFor.isEmpty(), "a request went out while block B was in flight");
            if (!isBlockA(e.bytes))
                waitingFor = e.bytes.left(2);
        } else if (e.bytes.left(2) == waitingFor) {
            waitingFor.clear();
        } else if (!waitingFor.isEmpty()) {
            ++lateAnswers; // A's answer, arriving during B
        }
    }
    QVERIFY(lateAnswers > 3);
    // The late answers still carried A's value.
    QCOMPARE_HEX(server.value(1, 2), fromHex("11 11"));
    QCOMPARE_HEX(server.value(2, 2), fromHex("22 22"));
}

void TestMbTcpFeed::exceptionAnswerEndsTheWait()
{
    ServerSegmentsStandIn server;
    QVERIFY(server.isReady());
    FaultyModbusServerFake device;
    device.setRegister(0, 0x1111);
    device.setRegister(100, 0x2222);
    // The block at 100 is misaddressed: illegal data address, every time. A
    // late exception for the other block must not end its wait either.
    device.setScript([&](const QByteArray &request) -> QList<FaultyModbusServerFake::Piece> {
        if (request.at(8) == 0 && request.at(9) == 100)
            return {{request.left(4) + fromHex("00 03") + request.mid(6, 1) + fromHex("83 02"), 0}};
        return {{device.answer(request), 0}};
    });
    QVERIFY(device.listen());

    ChannelIni channel;
    channel.serverPort = device.port();
    // Beyond the hang bound: only answers move the cycle on.
    channel.responseTimeout = 2 * testsupport::HangMs;
    channel.frameTimeout = 10;
    channel.tags = {tag(1, 0), tag(2, 100)};
    for (const ChannelIniTag &t : channel.tags)
        server.initTag(t.id, quint32(t.variableType));
    const QString ini = m_dir.filePath(QStringLiteral("exception.ini"));
    QVERIFY(testsupport::writeChannelIni(ini, channel));
    QProcess driver;
    driver.start(driverPath(), QStringList{ini});
    QVERIFY(driver.waitForStarted(testsupport::HangMs));

    // Ten requests, five of them after an exception: a driver that waited
    // out the time-out after one would not send the next within the bound.
    QTRY_VERIFY_WITH_TIMEOUT(device.requests().size() >= 10, testsupport::HangMs);
    QTRY_VERIFY_WITH_TIMEOUT(server.slot(1).Type & Fresh, testsupport::HangMs);
    QCOMPARE(server.slot(1).Type & Stale, 0u);
    QVERIFY(server.slot(2).Type & Stale);
    QCOMPARE(server.slot(2).RxCount, 0u);
    QCOMPARE_HEX(server.value(1, 2), fromHex("11 11"));
    driver.kill();
    driver.waitForFinished(testsupport::HangMs);
    const QByteArray out = driver.readAllStandardOutput();
    QCOMPARE(out.count("Modbus exception: rtu 1, function 3, exception code 2, block 100+1\n"), 1);
}

void TestMbTcpFeed::programAgainstPymodbus()
{
    ServerSegmentsStandIn server;
    QVERIFY(server.isReady());
    ModbusServerProcess device(ModbusServerProcess::Pymodbus);
    // Plain, inverse, double and coil values; the double 1.5 is 3F F8 00 00 00 00 00 00.
    QVERIFY2(device.start({"--hr", "10=0x1234", "--hr", "20=0x5678", "--hr", "21=0x9ABC", "--hr", "30=0x3FF8",
                           "--co", "5=1"}),
             qPrintable(device.errorString()));

    // The channel file comes from the server's own writer.
    testsupport::ServerChannelFiles files;
    pKanalDef_t line;
    line.Id = 4;
    line.Name = QStringLiteral("Line A");
    line.ServerIP = QStringLiteral("127.0.0.1");
    line.ServerPORT = quint32(device.port());
    line.ResponseTimeout = 500;
    line.FrameTimeout = 20;
    files.addChannel(line);
    const QList<ChannelIniTag> tags = {tag(11, 10, 2, E_VARIABLETYPE_U16), tag(12, 20, 4, E_VARIABLETYPE_INVERSE_S32),
                                       tag(13, 30, 8, E_VARIABLETYPE_DBL), tag(14, 5, 1, E_VARIABLETYPE_BOOLEAN),
                                       tag(15, 200, 4, E_VARIABLETYPE_U32), tag(16, 210, 2, E_VARIABLETYPE_S16),
                                       tag(17, 6, 1, E_VARIABLETYPE_BOOLEAN)};
    for (const ChannelIniTag &t : tags) {
        pEtiketDef_t def;
        def.Id = t.id;
        def.Name = QStringLiteral("T%1").arg(t.id);
        def.Kanal_Id = line.Id;
        def.KanalName = line.Name;
        def.DeviceAddress = t.deviceAddress;
        def.VariableAddress = t.variableAddress;
        def.VariableSize = t.variableSize;
        def.VariableType = Variable_Type(t.variableType);
        files.addTag(def);
        server.initTag(t.id, quint32(t.variableType));
    }
    const QString ini = files.write(line.Name);
    QVERIFY(!ini.isEmpty());

    QProcess driver;
    driver.setStandardOutputFile(QProcess::nullDevice());
    driver.start(driverPath(), QStringList{ini});
    QVERIFY(driver.waitForStarted(testsupport::HangMs));

    QTRY_VERIFY_WITH_TIMEOUT(server.slot(17).RxCount > 0 && server.slot(13).RxCount > 0, testsupport::HangMs);
    QCOMPARE_HEX(server.value(11, 2), fromHex("12 34"));
    QCOMPARE_HEX(server.value(12, 4), fromHex("56 78 9A BC"));
    QCOMPARE_HEX(server.value(13), fromHex("3F F8 00 00 00 00 00 00"));
    QCOMPARE_HEX(server.value(14, 1), fromHex("01"));
    QCOMPARE_HEX(server.value(17, 1), fromHex("00"));

    server.addCommand(15, 3, fromHex("00 01 00 02"));
    server.addCommand(16, 0, fromHex("80 01"));
    server.addCommand(17, 16, fromHex("01"));
    QTRY_COMPARE_WITH_TIMEOUT(server.pendingCommands(), 0, testsupport::HangMs);
    ModbusTestClient check(device.port());
    QVERIFY(check.isConnected());
    QTRY_COMPARE_WITH_TIMEOUT(check.readHolding(200, 2), (QVector<quint16> { 1, 2 }), testsupport::HangMs);
    QTRY_COMPARE_WITH_TIMEOUT(check.readHolding(210, 1), QVector<quint16> { 0x8001 }, testsupport::HangMs);
    QTRY_COMPARE_WITH_TIMEOUT(check.readCoil(6), 1, testsupport::HangMs);
    QTRY_COMPARE_WITH_TIMEOUT(server.value(15, 4), fromHex("00 01 00 02"), testsupport::HangMs);

    QCOMPARE(driver.state(), QProcess::Running);
    driver.kill();
    driver.waitForFinished(5000);
}

QTEST_GUILESS_MAIN(TestMbTcpFeed)
#include "tst_mbtcpfeed.moc"
