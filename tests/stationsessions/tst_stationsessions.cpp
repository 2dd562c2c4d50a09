#include <QElapsedTimer>
#include <QEventLoop>
#include <QScopeGuard>
#include <QSharedMemory>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <vector>

#include "appsettings.h"
#include "comm.h"
#include "coreapp.h"
#include "plainconsole.h"
#include "privatetmpdir.h"
#include "projectdbfixture.h"
#include "projectdatabase.h"
#include "recordmetatypes.h"
#include "sharedmemorylayout.h"
#include "srvr/clientmanager.h"
#include "srvr/serverprocess.h"
#include "stationstandin.h"
#include "tagchannelitemmodel.h"
#include "testsupport.h"
#include "user/filetransfermessage.h"
#include "user/reportrequestmessage.h"
#include "user/reportresponsemessage.h"
#include "user/tagrequestmessage.h"
#include "user/tagtrendresponsemessage.h"
#include "componentloader.h"
#include "latetcpproxy.h"
#include "loginthrottle.h"
#include "pagedescriptor.h"
#include "reportmanager.h"
#include <QCryptographicHash>

using namespace plantserver;
using namespace SharedMemoryLayout;
using kavo::mRti::srvr::ClientManager;
using kavo::mRti::srvr::ServerProcess;
using testsupport::LogCapture;
using testsupport::StationStandIn;

namespace {

// One record of a TAGSTATE line: id, type, rxcount, readtime, value hex.
struct Record
{
    quint32 id, type, rx, time;
    QString value;
};

struct TagState
{
    int sender = -1;
    int node = -1;
    QList<Record> records;
};

TagState parseTagState(const QString &line)
{
    TagState st;
    for (const QString &part : line.split(QLatin1Char(' '))) {
        const int eq = part.indexOf(QLatin1Char('='));
        const QString key = part.left(eq);
        const QString value = part.mid(eq + 1);
        if (key == QLatin1String("sender"))
            st.sender = value.toInt();
        else if (key == QLatin1String("node"))
            st.node = value.toInt();
        else if (key == QLatin1String("records"))
            for (const QString &r : value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                const QStringList f = r.split(QLatin1Char(','));
                st.records << Record{f.at(0).toUInt(), f.at(1).toUInt(), f.at(2).toUInt(), f.at(3).toUInt(), f.at(4)};
            }
    }
    return st;
}

// The first value of key in a station's line ("trans=7" -> "7").
QString field(const QString &line, const QString &key)
{
    return line.section(key + QLatin1Char('='), 1).section(QLatin1Char(' '), 0, 0);
}

int fedOf(const QString &acceptedLine)
{
    const int at = acceptedLine.indexOf(QLatin1String("fed="));
    return acceptedLine.mid(at + 4).section(QLatin1Char(' '), 0, 0).toInt();
}

ServerProcess *sessionOf(int fed)
{
    for (ServerProcess *s : ClientManager::instance()->sessionKeys())
        if ((s->getNodeId() & 0xFFFF) == fed)
            return s;
    return nullptr;
}

// What a successful login leaves on a session.
void login(ServerProcess *session, const QString &name, qint64 rights, qint64 rights2, int roles = 0)
{
    UserData_t user;
    user.username = name;
    user.rights = rights;
    user.rights2 = rights2;
    user.specialRoles = roles;
    session->setUserdat(user);
    session->setIsFederateAuthOk(true);
    session->setConnectionCheck(true);
}

QByteArray pad8(const char *hex)
{
    QByteArray b = testsupport::fromHex(hex);
    return b + QByteArray(8 - b.size(), '\0');
}

// The server of a project "Pump" with tags 0..1499 in its mirror, listening on
// a free port; a driver's view of the mirror and the command buffer.
struct Server
{
    QTemporaryDir dir;
    PlainConsole console;
    ProjectDatabase pdb{DB_SQLITE, QStringLiteral("sessions")};
    std::unique_ptr<CoreApp> core;
    std::unique_ptr<Comm> comm;
    QSharedMemory mirror{QLatin1String(TagMirrorKey)};
    QSharedMemory commands{QLatin1String(CommandBufferKey)};

    bool start(const QByteArray &projectIni = "[Proje]\nPROJECT_NAME=Pump\n")
    {
        TagChannelItemModel *m = pdb.tagChannelItemModel();
        pKanalDef_t ch;
        ch.Id = 1;
        ch.Name = QStringLiteral("PLC1");
        m->addChannel(ch);
        for (int id = 0; id < 1500; ++id) {
            pEtiketDef_t t;
            t.Id = id;
            t.Kanal_Id = 1;
            t.Name = QStringLiteral("T%1").arg(id);
            switch (id) {
            case 10: t.ReadRight1 = 1; break;  // right 1
            case 11: t.ReadRight2 = 2; break;  // right 66
            case 12: t.ReadRight1 = 4; break;  // right 3
            case 20: t.WriteRight2 = 1; break; // right 65
            default: break;
            }
            m->addTag(t);
        }
        if (!testsupport::writeFile(dir.filePath(QStringLiteral("HalvorenScada.ini")), projectIni))
            return false;
        core = std::make_unique<CoreApp>(&console, nullptr,
                                         QStringList{QStringLiteral("plantserver"), QStringLiteral("-dir"), dir.path()});
        comm = std::make_unique<Comm>(core.get());
        core->setProDbInstance(&pdb);
        if (!core->load_project_information())
            return false;
        core->load_kanal_list();
        core->load_tag_list();
        comm->createSharedMemory();
        for (const pEtiketDef_t &t : core->etiketList())
            comm->bus_etiket_init(t.Id, t.VariableType);
        if (!mirror.attach() || !commands.attach())
            return false;
        // the driver has delivered every value: 0x0100 + id, received 3 times
        auto *slots_ = static_cast<pEtiketItem_t *>(mirror.data());
        for (int id = 0; id < 1500; ++id) {
            slots_[id].Type |= pEtiketItem_t::ValueReceivedBit;
            slots_[id].RxCount = 3;
            slots_[id].ReadTime = 1705363200;
            slots_[id].buffer[0] = char((0x100 + id) >> 8);
            slots_[id].buffer[1] = char((0x100 + id) & 0xFF);
        }
        AppSettings::data()->serverPort = 0; // a free port
        AppSettings::data()->zombieCheckPeriod = 3600 * 1000; // the tests check by hand
        comm->initialize();
        return comm->startListening();
    }

    ~Server()
    {
        mirror.detach();
        commands.detach();
        comm.reset();
    }

    int pendingCommands()
    {
        commands.lock();
        int n = 0;
        const auto *c = static_cast<const pCommadSharedRequest_t *>(commands.constData());
        for (int i = 0; i < NUMBER_OF_COMMAND; ++i)
            n += c[i].itemHeader == PendingMarker ? 1 : 0;
        commands.unlock();
        return n;
    }
};

// Starts a station and waits for its greeting; the accepted line in *accepted.
bool connectStation(Server &server, StationStandIn &station, QString *accepted = nullptr)
{
    if (!station.start(server.comm->listeningPort()))
        return false;
    const QString line = station.waitFor(QStringLiteral("ACCEPTED "));
    if (accepted)
        *accepted = line;
    return !line.isEmpty() && sessionOf(fedOf(line));
}

// The password check on that database object, in this thread: queued both ways.
void wirePasswordCheck(Server &server, ProjectDatabase *check)
{
    QObject::disconnect(server.comm.get(), &Comm::authRequest, nullptr, nullptr);
    QObject::connect(server.comm.get(), &Comm::authRequest, check, &ProjectDatabase::authenticateUser,
                     Qt::QueuedConnection);
    QObject::connect(check, &ProjectDatabase::authUserResponse, server.comm.get(), &Comm::onAuthRequestResponse,
                     Qt::QueuedConnection);
    QObject::connect(check, &ProjectDatabase::authUserUnchecked, server.comm.get(), &Comm::onAuthRequestUnchecked,
                     Qt::QueuedConnection);
}

// The server with its password check on a PostgreSQL project database that
// knows "ada" (password "test"), in this thread as the station tests need it.
bool startWithPasswordCheck(Server &server, testsupport::ProjectDb &users, QString *why)
{
    if (!users.open(why))
        return false;
    if (!users.exec(QStringLiteral(
            "INSERT INTO users (user_id, active, username, password, rights, rights2, groups, specialroles) VALUES "
            "(7, true, 'ada', 'a94a8fe5ccb19ba61c4c0873d391e987982fbbd3', 1, 0, 0, 0)"))
        || !server.start()) {
        *why = QStringLiteral("no project database or server");
        return false;
    }
    wirePasswordCheck(server, users.pdb.get());
    return true;
}

// A station's next tag state, asked for after whatever was sent before: the
// session answers in order, so it also shows the earlier requests are done.
TagState roundTrip(StationStandIn &station, const QString &ids)
{
    station.send(QStringLiteral("tags ") + ids);
    return parseTagState(station.waitFor(QStringLiteral("TAGSTATE ")));
}

} // namespace

struct FileFixture;

class tst_StationSessions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void greetingAndGate();
    void zombieCheck();
    void tagReads();
    void tagWrites();
    void damagedFramesAreSkipped();
    void fileServing();
    void stationFetchesOnlyWhatStationsNeed_data();
    void stationFetchesOnlyWhatStationsNeed();
    void loginAgainstTheProjectDatabase();
    void loginAnsweredAfterDisconnect();
    void loginThrottle_data();
    void loginThrottle();
    void passwordGuessingIsThrottled();
    void uncheckedLoginClosesTheConnection();
    void sharedAccountLoginsAreNotSlowed();
    void componentFileServed();
    void reportRouting();
    void reportRoutingGuards();
    void reporterWorkIsBounded();

    void init();
    void cleanupTestCase();

private:
    QTemporaryDir m_tmp;
    std::unique_ptr<FileFixture> m_files;
};

void tst_StationSessions::initTestCase()
{
    registerRecordMetaTypes();
    qRegisterMetaType<kavo::mRti::msg::Message>("kavo::mRti::msg::Message");
    QVERIFY(m_tmp.isValid());
    testsupport::usePrivateTmpDir(); // the server's shared-memory segments
    qputenv("XDG_CONFIG_HOME", m_tmp.filePath(QStringLiteral("config")).toLocal8Bit());
}

void tst_StationSessions::greetingAndGate()
{
    LogCapture log;
    Server server;
    QVERIFY(server.start());
    QCOMPARE(server.comm->zombieChecker()->period(), 3600 * 1000);
    QVERIFY(server.comm->zombieChecker()->isActive());

    StationStandIn station;
    QString accepted;
    QVERIFY(connectStation(server, station, &accepted));
    ServerProcess *session = sessionOf(fedOf(accepted));
    QCOMPARE(accepted, QStringLiteral("ACCEPTED fed=%1 api=101 server=959 project=pump").arg(fedOf(accepted)));
    QCOMPARE(log.count(QStringLiteral("[INFO] SSL connection established with federate: 127.0.0.1")), 1);

    // before login: a tag request, a clock update and a reporter login go unanswered
    server.console.setVerbose(true);
    station.send(QStringLiteral("tags 1"));
    station.send(QStringLiteral("clock"));
    station.send(QStringLiteral("reporterauth"));
    QTRY_COMPARE_WITH_TIMEOUT(
        log.countContaining(QStringLiteral(" from federate  ::ffff:127.0.0.1  : ")), 3, testsupport::HangMs);
    login(session, QStringLiteral("ada"), 0, 0);
    station.send(QStringLiteral("reporterauth")); // passes the gate, answered by nothing
    station.send(QStringLiteral("tags 2"));
    const TagState st = parseTagState(station.nextLine());
    QCOMPARE(st.records.size(), 1);
    QCOMPARE(st.records.at(0).id, 2u);
    QCOMPARE(st.sender, 0);
    QCOMPARE(st.node, session->getNodeId());
    QCOMPARE(log.countContaining(QStringLiteral("TagStateMessage to federate : ::ffff:127.0.0.1 ")), 1);

    station.send(QStringLiteral("clock"));
    QCOMPARE(station.nextLine(), QStringLiteral("CLOCK"));
}

void tst_StationSessions::zombieCheck()
{
    Server server;
    QVERIFY(server.start());
    StationStandIn talking, silent, never;
    QString a, b, c;
    QVERIFY(connectStation(server, talking, &a));
    QVERIFY(connectStation(server, silent, &b));
    QVERIFY(connectStation(server, never, &c));
    login(sessionOf(fedOf(a)), QStringLiteral("a"), 0, 0);
    login(sessionOf(fedOf(b)), QStringLiteral("b"), 0, 0);
    // a clock update before login neither is answered nor keeps the session
    LogCapture log;
    server.console.setVerbose(true);
    never.send(QStringLiteral("clock"));
    QTRY_COMPARE_WITH_TIMEOUT(log.countContaining(QStringLiteral(" from federate ")), 1, testsupport::HangMs);

    server.comm->checkZombieFederates(); // everyone was seen: all stay
    QCOMPARE(server.console.activeConnectionsCount(), 3);

    talking.send(QStringLiteral("clock"));
    QCOMPARE(talking.nextLine(), QStringLiteral("CLOCK"));
    server.comm->checkZombieFederates();
    QCOMPARE(server.console.activeConnectionsCount(), 1);
    QCOMPARE(silent.waitFor(QStringLiteral("DISCONNECTED")), QStringLiteral("DISCONNECTED"));
    QCOMPARE(never.waitFor(QStringLiteral("DISCONNECTED")), QStringLiteral("DISCONNECTED"));
    QVERIFY(sessionOf(fedOf(a)));

    talking.send(QStringLiteral("clock"));
    QCOMPARE(talking.nextLine(), QStringLiteral("CLOCK"));
    server.comm->checkZombieFederates();
    QCOMPARE(server.console.activeConnectionsCount(), 1);
    // silent since the last check: the second check after its last clock update drops it
    server.comm->checkZombieFederates();
    QCOMPARE(server.console.activeConnectionsCount(), 0);
    QCOMPARE(talking.waitFor(QStringLiteral("DISCONNECTED")), QStringLiteral("DISCONNECTED"));
}

void tst_StationSessions::tagReads()
{
    LogCapture log;
    Server server;
    QVERIFY(server.start());
    StationStandIn station;
    QString accepted;
    QVERIFY(connectStation(server, station, &accepted));
    ServerProcess *session = sessionOf(fedOf(accepted));
    login(session, QStringLiteral("ada"), 4, 0); // holds right 3 only

    // a long request is cut at 1024, in request order
    station.send(QStringLiteral("tagrange 0 1500"));
    TagState st = parseTagState(station.waitFor(QStringLiteral("TAGSTATE ")));
    QCOMPARE(st.records.size(), 1024);
    for (int i = 0; i < 1024; ++i)
        QCOMPARE(st.records.at(i).id, quint32(i));

    st = roundTrip(station, QStringLiteral("13,10,11,12,64000,-1"));
    QCOMPARE(st.records.size(), 6);
    // readable: the slot as the driver left it
    const Record open = st.records.at(0);
    QCOMPARE(open.id, 13u);
    QCOMPARE(open.type, 0x40000001u);
    QCOMPARE(open.rx, 3u);
    QCOMPARE(open.time, 1705363200u);
    QCOMPARE(open.value, QStringLiteral("010d000000000000"));
    // ReadRight1 not covered, then only ReadRight2 not covered: blanked, id and type kept
    for (int i : {1, 2}) {
        const Record r = st.records.at(i);
        QCOMPARE(r.id, quint32(9 + i));
        QCOMPARE(r.type, 0x40000001u);
        QCOMPARE(r.rx, 0xFFFFFFFFu);
        QCOMPARE(r.time, 0u);
        QCOMPARE(r.value, QStringLiteral("0000000000000000"));
    }
    QCOMPARE(st.records.at(3).rx, 3u); // right 3 covers tag 12
    // outside the mirror: ids a station ignores, nothing else
    const quint32 ids[] = {64000u, 4294967295u};
    for (int i : {4, 5}) {
        const Record r = st.records.at(i);
        QCOMPARE(r.id, ids[i - 4]);
        QCOMPARE(r.type, 0xFFFFFFFFu);
        QCOMPARE(r.rx, 0xFFFFFFFFu);
        QCOMPARE(r.time, 0u);
        QCOMPARE(r.value, QStringLiteral("0000000000000000"));
    }

    // a request that claims more ids than it holds is dropped; the session goes on
    kavo::mRti::user::TagRequestMessage request;
    request.setTagIds({1, 2});
    QByteArray frame(request.getBuffer(), request.getBufferSize());
    frame.replace(23, 4, testsupport::fromHex("E8 03 00 00")); // the id count: 1000
    station.send(QStringLiteral("raw ") + QString::fromLatin1(frame.toHex()));
    st = roundTrip(station, QStringLiteral("5"));
    QCOMPARE(st.records.size(), 1);
    QCOMPARE(st.records.at(0).id, 5u);
    QCOMPARE(log.countContaining(QStringLiteral("Malformed tag request")), 1);
}

void tst_StationSessions::tagWrites()
{
    LogCapture log;
    Server server;
    QVERIFY(server.start());
    QSignalSpy events(server.comm.get(), &Comm::logEventData);
    StationStandIn station;
    QString accepted;
    QVERIFY(connectStation(server, station, &accepted));
    ServerProcess *session = sessionOf(fedOf(accepted));

    // a guest never writes, whatever its rights
    login(session, QStringLiteral("visitor"), -1, -1, USER_ROLE_GUEST);
    station.send(QStringLiteral("write 21 002a000000000000"));
    roundTrip(station, QStringLiteral("0"));
    QCOMPARE(log.count(QStringLiteral("[INFO] Write Request DENIED  from visitor --> Etiketid: 21 ")), 1);

    // tag 20 asks for right 65: refused without it, allowed once granted
    login(session, QStringLiteral("ada"), 0, 0);
    station.send(QStringLiteral("write 20 002a000000000000"));
    roundTrip(station, QStringLiteral("0"));
    QCOMPARE(log.count(QStringLiteral("[INFO] Write Request DENIED  from ada --> Etiketid: 20 ")), 1);
    QCOMPARE(server.pendingCommands(), 0);
    QCOMPARE(events.count(), 0);

    login(session, QStringLiteral("ada"), 0, 1);
    station.send(QStringLiteral("write 20 002a000000000000"));
    roundTrip(station, QStringLiteral("0"));
    QCOMPARE(server.pendingCommands(), 1);
    const auto *cmd = static_cast<const pCommadSharedRequest_t *>(server.commands.constData());
    QCOMPARE(cmd[0].etiketId, quint64(20));
    QCOMPARE(cmd[0].cmdType, quint64(0x40000001u)); // the mirror's type word, status bit included
    QCOMPARE(QByteArray(cmd[0].buffer, 8), pad8("00 2A"));
    QCOMPARE(log.count(QStringLiteral("[INFO] Write Request from ada --> Etiketid: 20 , Value :42")), 1);
    QCOMPARE(events.count(), 1);
    const EventLog e = events.at(0).at(0).value<EventLog>();
    QCOMPARE(e.tag_id, 20);
    QCOMPARE(e.user_name, QStringLiteral("ada"));
    QCOMPARE(e.ip_adr, QStringLiteral("::ffff:127.0.0.1"));
    QCOMPARE(e.event_desc, QStringLiteral("DataWriteRequest"));
    QCOMPARE(e.state_desc, QStringLiteral("Tag Value Change Request to :42"));
    QVERIFY(qAbs(e.logtime - QDateTime::currentMSecsSinceEpoch()) < 60000);

    // refused: ids outside the mirror silently, an unloaded tag and a short value with a line
    log.clear();
    station.send(QStringLiteral("write -1 002a000000000000"));
    station.send(QStringLiteral("write 64000 002a000000000000"));
    station.send(QStringLiteral("write 1600 002a000000000000"));
    station.send(QStringLiteral("write 21 002a0000"));
    roundTrip(station, QStringLiteral("0"));
    QCOMPARE(log.countContaining(QStringLiteral("Etiketid: -1")), 0);
    QCOMPARE(log.countContaining(QStringLiteral("Etiketid: 64000")), 0);
    QCOMPARE(log.countContaining(QStringLiteral("Write Request DENIED  from ada --> Etiketid: 1600 : no such tag")), 1);
    QCOMPARE(log.countContaining(QStringLiteral("Write Request DENIED  from ada --> Etiketid: 21 : value of 4 bytes")), 1);
    QCOMPARE(server.pendingCommands(), 1);
    QCOMPARE(events.count(), 1);

    // every slot pending: the write is not queued, so it is no value change
    // in the event log, and it gets one line
    log.clear();
    server.commands.lock();
    auto *slots_ = static_cast<pCommadSharedRequest_t *>(server.commands.data());
    for (int i = 0; i < NUMBER_OF_COMMAND; ++i)
        slots_[i].itemHeader = PendingMarker;
    server.commands.unlock();
    station.send(QStringLiteral("write 21 002a000000000000"));
    roundTrip(station, QStringLiteral("0"));
    QCOMPARE(events.count(), 1);
    QCOMPARE(log.count(QStringLiteral(
                 "[ERROR] Write Request from ada --> Etiketid: 21 , Value :42 not queued: i == NUMBER_OF_COMMAND")),
             1);
    QCOMPARE(log.countContaining(QStringLiteral("NUMBER_OF_COMMAND")), 1);
}

void tst_StationSessions::damagedFramesAreSkipped()
{
    Server server;
    QVERIFY(server.start());
    StationStandIn station;
    QString accepted;
    QVERIFY(connectStation(server, station, &accepted));
    login(sessionOf(fedOf(accepted)), QStringLiteral("ada"), 0, 0);

    // a length of 2 MiB is beyond what a station may send: skipped as damage,
    // the request right behind it is answered
    station.send(QStringLiteral("raw 1300002000") + QString(128, QLatin1Char('0')));
    TagState st = roundTrip(station, QStringLiteral("7"));
    QCOMPARE(st.records.size(), 1);
    QCOMPARE(st.records.at(0).id, 7u);

    StationStandIn next;
    QVERIFY(connectStation(server, next, &accepted));
    login(sessionOf(fedOf(accepted)), QStringLiteral("bo"), 0, 0);
    st = roundTrip(next, QStringLiteral("8"));
    QCOMPARE(st.records.size(), 1);
}

void tst_StationSessions::loginAgainstTheProjectDatabase()
{
    REQUIRE_PG();
    testsupport::ProjectDb users(DB_PGSQL);
    QString why;
    QVERIFY2(users.open(&why), qPrintable(why));
    // ada: right 0 of her own, right 2 through group 1, roles 2; SHA-1 of "test"
    QVERIFY(users.exec(QStringLiteral("UPDATE user_groups SET rights = 4 WHERE group_id = 1")));
    QVERIFY(users.exec(QStringLiteral(
        "INSERT INTO users (user_id, active, username, password, rights, rights2, groups, specialroles) VALUES "
        "(7, true, 'ada', 'a94a8fe5ccb19ba61c4c0873d391e987982fbbd3', 1, 8, 1, 2)")));

    Server server;
    QVERIFY(server.start("[Proje]\nPROJECT_NAME=Pump\nPROJECT_VERSION=42\nClientCfaultBgColor=#112233\n"
                         "ClientCfaultTimeout=17\nClientAlarmsText=Alarms\n"));
    wirePasswordCheck(server, users.pdb.get());
    QSignalSpy events(server.comm.get(), &Comm::logEventData);
    LogCapture log;

    StationStandIn station;
    QString accepted;
    QVERIFY(connectStation(server, station, &accepted));
    ServerProcess *session = sessionOf(fedOf(accepted));
    const QString display = QStringLiteral("display=#112233,#000000,#000080,#FFFFFF,17,,,,,,Alarms");

    // refused (a wrong digest, an unknown user): nothing of any record, the gate stays shut
    struct Refusal
    {
        const char *user, *digest;
    };
    for (const Refusal &r : {Refusal{"ada", "0000000000000000000000000000000000000000"},
                             Refusal{"nobody", "a94a8fe5ccb19ba61c4c0873d391e987982fbbd3"}}) {
        station.send(QStringLiteral("login %1 %2").arg(QLatin1String(r.user), QLatin1String(r.digest)));
        QCOMPARE(station.waitFor(QStringLiteral("AUTH ")),
                 QStringLiteral("AUTH ok=0 rights=0 rights2=0 roles=0 version=42 ") + display);
        QVERIFY(!session->getIsFederateAuthOk());
        const EventLog e = events.takeFirst().at(0).value<EventLog>();
        QCOMPARE(e.state_desc, QStringLiteral("User Rejected"));
        QCOMPARE(e.user_name, QLatin1String(r.user));
    }
    QCOMPARE(log.count(QStringLiteral("[INFO] Federate : ada 127.0.0.1 rejected")), 1);

    // accepted on the same connection: effective rights, roles and the settings
    session->setConnectionCheck(false);
    station.send(QStringLiteral("login ada a94a8fe5ccb19ba61c4c0873d391e987982fbbd3"));
    QCOMPARE(station.waitFor(QStringLiteral("AUTH ")),
             QStringLiteral("AUTH ok=1 rights=5 rights2=8 roles=2 version=42 ") + display);
    QVERIFY(session->getIsFederateAuthOk());
    QVERIFY(session->getConnectionCheck());
    QCOMPARE(session->getUserdat().user_id, 7);
    QCOMPARE(session->getUserdat().rights, 5);
    QCOMPARE(server.console.activeConnectionsCount(), 1);
    QCOMPARE(events.count(), 1);
    const EventLog e = events.takeFirst().at(0).value<EventLog>();
    QCOMPARE(e.event_desc, QStringLiteral("UserAuthentication"));
    QCOMPARE(e.state_desc, QStringLiteral("User Authenticated"));
    QCOMPARE(e.ip_adr, QStringLiteral("127.0.0.1"));
    QCOMPARE(e.tag_id, -1);
    QCOMPARE(log.count(QStringLiteral("[INFO] Federate : ada 127.0.0.1 authenticated")), 1);
    // the digest is in no line
    QCOMPARE(log.countContaining(QStringLiteral("a94a8fe5ccb19ba61c4c0873d391e987982fbbd3")), 0);
    const TagState st = roundTrip(station, QStringLiteral("3"));
    QCOMPARE(st.records.size(), 1);
}

void tst_StationSessions::loginThrottle_data()
{
    // Events at ms from 0: "t +user@address#ticket" a login arrives, "t user@address ok|fail|drop"
    // the pair's check ended, "t" only time passes. After each the throttle is asked what goes:
    // "C<ticket>" checked now, "H<ticket>:<delay>" held back by a failure, "w<ms>" the wake-up.
    // Base 500, longest 4000.
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("steps");

    QTest::newRow("correct logins of one pair: one after the other, never slowed")
        << QStringList{"0 +ann@a#1", "0 +ann@a#2", "0 +ann@a#3", "5 ann@a ok", "9 ann@a ok", "12 ann@a ok"}
        << QStringList{"C1", "", "", "C2", "C3", ""};
    QTest::newRow("parallel guesses: each waits behind the last failure")
        << QStringList{"0 +ann@a#1", "0 +ann@a#2", "0 +ann@a#3", "10 ann@a fail", "509", "510", "520 ann@a fail",
                       "1520"}
        << QStringList{"C1", "", "", "H2:500 w500", "w1", "C2", "H3:1000 w1000", "C3"};
    QTest::newRow("guesses one by one: doubling up to the longest")
        << QStringList{"0 +ann@a#1", "1 ann@a fail", "2 +ann@a#2", "502", "503 ann@a fail", "504 +ann@a#3", "1504",
                       "1505 ann@a fail", "1506 +ann@a#4", "3506", "3507 ann@a fail", "3508 +ann@a#5", "7508",
                       "7509 ann@a fail", "7510 +ann@a#6"}
        << QStringList{"C1", "", "H2:500 w499", "C2", "", "H3:1000 w999", "C3", "", "H4:2000 w1999", "C4", "",
                       "H5:4000 w3999", "C5", "", "H6:4000 w3999"};
    QTest::newRow("five parallel guesses after a failure: no faster than one by one")
        << QStringList{"0 +ann@a#1", "10 ann@a fail", "20 +ann@a#2", "20 +ann@a#3", "20 +ann@a#4", "20 +ann@a#5",
                       "20 +ann@a#6", "510", "511 ann@a fail", "1511", "1512 ann@a fail", "3512", "3513 ann@a fail",
                       "7513", "7514 ann@a fail", "11514"}
        << QStringList{"C1", "", "H2:500 w490", "w490", "w490", "w490", "w490", "C2", "H3:1000 w1000", "C3",
                       "H4:2000 w2000", "C4", "H5:4000 w4000", "C5", "H6:4000 w4000", "C6"};
    QTest::newRow("a login after the wait is checked at once, however many failures came before")
        << QStringList{"0 +ann@a#1", "1 ann@a fail", "501 +ann@a#2", "502 ann@a fail", "1502 +ann@a#3",
                       "1503 ann@a fail", "3503 +ann@a#4", "3504 ann@a fail", "60000 +ann@a#5"}
        << QStringList{"C1", "", "C2", "", "C3", "", "C4", "", "C5"};
    QTest::newRow("a login during the wait waits only for the rest of it")
        << QStringList{"0 +ann@a#1", "100 ann@a fail", "400 +ann@a#2", "599", "600"}
        << QStringList{"C1", "", "H2:500 w200", "w1", "C2"};
    QTest::newRow("a success clears the failures")
        << QStringList{"0 +ann@a#1", "1 ann@a fail", "2 +ann@a#2", "502", "503 ann@a ok", "504 +ann@a#3"}
        << QStringList{"C1", "", "H2:500 w499", "C2", "", "C3"};
    QTest::newRow("other names and addresses are not slowed")
        << QStringList{"0 +ann@a#1", "1 ann@a fail", "2 +ann@a#2", "3 +bob@a#3", "4 +ann@b#4"}
        << QStringList{"C1", "", "H2:500 w499", "C3 w498", "C4 w497"};
    QTest::newRow("a login whose station left counts nothing")
        << QStringList{"0 +ann@a#1", "0 +ann@a#2", "1 ann@a drop"} << QStringList{"C1", "", "C2"};
    QTest::newRow("forgotten after a quiet quarter hour")
        << QStringList{"0 +ann@a#1", "1 ann@a fail", "900002 +ann@a#2"} << QStringList{"C1", "", "C2"};
}

void tst_StationSessions::loginThrottle()
{
    QFETCH(QStringList, events);
    QFETCH(QStringList, steps);
    LoginThrottle throttle;
    throttle.setDelays(500, 4000);
    QStringList got;
    for (const QString &e : events) {
        const QStringList f = e.split(QLatin1Char(' '));
        const qint64 at = f.at(0).toLongLong();
        if (f.size() > 1) {
            QString who = f.at(1);
            const bool arrival = who.startsWith(QLatin1Char('+'));
            who.remove(QLatin1Char('+'));
            const QString user = who.section(QLatin1Char('@'), 0, 0);
            const QString address = who.section(QLatin1Char('@'), 1).section(QLatin1Char('#'), 0, 0);
            if (arrival) {
                throttle.arrive(user, address, who.section(QLatin1Char('#'), 1).toInt(), at);
            } else {
                const QString how = f.at(2);
                throttle.finished(user, address,
                                  how == QLatin1String("ok")     ? LoginThrottle::Outcome::Success
                                  : how == QLatin1String("fail") ? LoginThrottle::Outcome::Failure
                                                                 : LoginThrottle::Outcome::Dropped,
                                  at);
            }
        }
        qint64 wake = -2;
        QStringList tokens;
        for (const LoginThrottle::Step &step : throttle.next(at, &wake))
            tokens << (step.kind == LoginThrottle::Step::Check
                           ? QStringLiteral("C%1").arg(step.ticket)
                           : QStringLiteral("H%1:%2").arg(step.ticket).arg(step.delayMs));
        if (wake >= 0)
            tokens << QStringLiteral("w%1").arg(wake);
        got << tokens.join(QLatin1Char(' '));
    }
    QCOMPARE(got, steps);
}

// Wrong passwords sent all at once through a real station connection against
// the project database: each waits behind the failure before it, the answers
// come later and later, the tenth failure closes the connection, and right
// logins of another name or from another address wait for nothing.
void tst_StationSessions::passwordGuessingIsThrottled()
{
    REQUIRE_PG();
    testsupport::ProjectDb users(DB_PGSQL);
    Server server;
    QString why;
    QVERIFY2(startWithPasswordCheck(server, users, &why), qPrintable(why));
    AppData *settings = AppSettings::data();
    const AppData saved = *settings;
    settings->loginDelay = 50; // the doubling as in a plant, faster
    settings->loginDelayMax = 200;
    settings->loginFailuresPerSession = 10;
    LogCapture log;

    StationStandIn guesser;
    QVERIFY(connectStation(server, guesser));
    const QString wrong = QStringLiteral("login ada 0000000000000000000000000000000000000000");
    for (int i = 1; i <= 10; ++i)
        guesser.send(wrong);
    for (int i = 1; i <= 10; ++i)
        QVERIFY2(guesser.waitFor(QStringLiteral("AUTH ")).startsWith(QStringLiteral("AUTH ok=0 ")),
                 qPrintable(QString::number(i)));
    QCOMPARE(guesser.waitFor(QStringLiteral("DISCONNECTED")), QStringLiteral("DISCONNECTED"));
    QStringList delays;
    for (const QString &line : log.lines())
        if (line.contains(QStringLiteral("Login of ada from 127.0.0.1 delayed ")))
            delays << line.section(QStringLiteral(" delayed "), 1).section(QLatin1Char(' '), 0, 0);
    QCOMPARE(delays, QStringList({"50", "100", "200", "200", "200", "200", "200", "200", "200"}));
    QCOMPARE(log.countContaining(QStringLiteral("Federate : ada 127.0.0.1 closed after 10 failed logins")), 1);

    // the right password from another address, then another name from the same one
    log.clear();
    StationStandIn elsewhere;
    QVERIFY(elsewhere.start(server.comm->listeningPort(), QStringLiteral("::1")));
    QVERIFY(!elsewhere.waitFor(QStringLiteral("ACCEPTED ")).isEmpty());
    elsewhere.send(QStringLiteral("login ada a94a8fe5ccb19ba61c4c0873d391e987982fbbd3"));
    QVERIFY(elsewhere.waitFor(QStringLiteral("AUTH ")).startsWith(QStringLiteral("AUTH ok=1 ")));
    StationStandIn other;
    QVERIFY(connectStation(server, other));
    other.send(QStringLiteral("login bob 0000000000000000000000000000000000000000"));
    QVERIFY(other.waitFor(QStringLiteral("AUTH ")).startsWith(QStringLiteral("AUTH ok=0 ")));
    QCOMPARE(log.countContaining(QStringLiteral(" delayed ")), 0);

    // the guessed name from the guessing address, once the last wait (200 ms
    // after the tenth failure) is over: checked at once
    QTest::qWait(300);
    StationStandIn back;
    QVERIFY(connectStation(server, back));
    back.send(QStringLiteral("login ada a94a8fe5ccb19ba61c4c0873d391e987982fbbd3"));
    QVERIFY(back.waitFor(QStringLiteral("AUTH ")).startsWith(QStringLiteral("AUTH ok=1 ")));
    QCOMPARE(log.countContaining(QStringLiteral(" delayed ")), 0);
    *settings = saved;
}

// A login while the project database is away is neither accepted nor
// refused: one console line, the connection closed (the station takes it for
// a lost server and tries again), nothing counted against the name. Once the
// database is back the same login goes through at once.
void tst_StationSessions::uncheckedLoginClosesTheConnection()
{
    REQUIRE_PG();
    testsupport::ProjectDb users(DB_PGSQL);
    Server server;
    QString why;
    QVERIFY2(startWithPasswordCheck(server, users, &why), qPrintable(why));
    // the server's own connection goes through a link the test can cut
    LoginData viaLink = users.login();
    testsupport::LateTcpProxy link(viaLink.serverAdr, quint16(viaLink.serverPort));
    QVERIFY(link.open());
    viaLink.serverAdr = QStringLiteral("127.0.0.1");
    viaLink.serverPort = link.port();
    AppData *settings = AppSettings::data();
    const AppData saved = *settings;
    // the later cases get the plant's figures back, however this one ends
    const auto restore = qScopeGuard([settings, saved] {
        *settings = saved;
        ProjectDatabase::setReconnectBackoff(1000, 30000);
        Comm::setUncheckedLoginCloseDelay(Comm::UncheckedLoginCloseMs);
    });
    ProjectDatabase::setReconnectBackoff(50, 200);
    Comm::setUncheckedLoginCloseDelay(100);
    ProjectDatabase pdb(DB_PGSQL, QStringLiteral("link"));
    pdb.setLoginInfo(viaLink);
    QVERIFY2(pdb.connectOnlyDataBase(), qPrintable(pdb.lastError()));
    wirePasswordCheck(server, &pdb);
    settings->loginDelay = 2000; // a failure counted would show as a held login
    settings->loginDelayMax = 2000;
    LogCapture log;
    const QString right = QStringLiteral("login ada a94a8fe5ccb19ba61c4c0873d391e987982fbbd3");

    link.close();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        StationStandIn station;
        QVERIFY(connectStation(server, station));
        station.send(right);
        QStringList seen;
        while (!seen.contains(QStringLiteral("DISCONNECTED"))) {
            const QString line = station.nextLine();
            QVERIFY2(!line.isEmpty(), qPrintable(seen.join(QLatin1Char('\n'))));
            QVERIFY2(!line.startsWith(QStringLiteral("AUTH ")), qPrintable(line));
            seen << line;
        }
    }
    QCOMPARE(log.countContaining(QStringLiteral(
                 "Login of ada from 127.0.0.1 not checked: the project database is not reachable; closing the connection")),
             3);
    QCOMPARE(log.countContaining(QStringLiteral("rejected")), 0);

    QSignalSpy back(&pdb, &ProjectDatabase::databaseBack);
    QVERIFY(link.open());
    QVERIFY(back.wait(testsupport::HangMs));
    log.clear();
    StationStandIn station;
    QVERIFY(connectStation(server, station));
    station.send(right);
    QVERIFY(station.waitFor(QStringLiteral("AUTH ")).startsWith(QStringLiteral("AUTH ok=1 ")));
    QCOMPARE(log.countContaining(QStringLiteral(" delayed ")), 0);
}

// A control room behind one gateway: stations that log in together with one
// account from one address, several logins on each connection, all in
// flight at once, with the plant's own delays. Checked one after the other,
// none waits for a failure that never came.
void tst_StationSessions::sharedAccountLoginsAreNotSlowed()
{
    REQUIRE_PG();
    testsupport::ProjectDb users(DB_PGSQL);
    Server server;
    QString why;
    QVERIFY2(startWithPasswordCheck(server, users, &why), qPrintable(why));
    AppData *settings = AppSettings::data();
    const AppData saved = *settings;
    settings->loginDelay = 0; // the defaults: 500 ms doubling
    settings->loginDelayMax = 0;
    LogCapture log;

    const int stations = 5;
    const int loginsEach = 10;
    std::vector<std::unique_ptr<StationStandIn>> room;
    for (int i = 0; i < stations; ++i) {
        room.push_back(std::make_unique<StationStandIn>());
        QVERIFY(connectStation(server, *room.back()));
    }
    // After each answer with logins still in line the next check goes out at
    // once, on the event the server posts while handling the answer. The slot
    // below is queued behind that handling, so a look it posts lands behind
    // the server's event: by then the check must have gone out. Only a wait
    // of the server's own (a timer, however short) puts the look first.
    int checks = 0;
    QStringList late;
    QObject marks;
    connect(server.comm.get(), &Comm::authRequest, &marks, [&] { ++checks; });
    connect(
        users.pdb.get(), &ProjectDatabase::authUserResponse, &marks,
        [&] { // queued after the server's own handling of the answer
            if (server.comm->loginThrottle().waitingCount() == 0)
                return;
            const int next = checks + 1;
            QMetaObject::invokeMethod(
                &marks,
                [&, next] {
                    if (checks < next)
                        late << QString::number(next);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    for (int n = 0; n < loginsEach; ++n)
        for (auto &station : room)
            station->send(QStringLiteral("login ada a94a8fe5ccb19ba61c4c0873d391e987982fbbd3"));
    // The event loop itself, not a polling wait: its pauses would slow the
    // server living in this process, not the one under test. The bound only
    // catches a hang: a login held after a failure shows as a "delayed" line.
    QStringList answers;
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer collect;
    connect(&collect, &QTimer::timeout, [&] {
        for (auto &station : room)
            while (station->hasLine())
                if (const QString line = station->nextLine(0); line.startsWith(QStringLiteral("AUTH ")))
                    answers << line;
        if (answers.size() == stations * loginsEach)
            loop.quit();
    });
    bound.start(testsupport::HangMs);
    collect.start(20);
    loop.exec();
    QVERIFY2(answers.size() == stations * loginsEach,
        qPrintable(QStringLiteral("%1 of %2 answered").arg(answers.size()).arg(stations * loginsEach)));
    QCOMPARE(answers.filter(QStringLiteral("AUTH ok=1 ")).size(), stations * loginsEach);
    QVERIFY2(late.isEmpty(), qPrintable(QStringLiteral("checks after a wait: ") + late.join(", ")));
    QCOMPARE(log.countContaining(QStringLiteral(" delayed ")), 0);
    QCOMPARE(server.comm->loginThrottle().waitingCount(), 0);
    *settings = saved;
}

void tst_StationSessions::loginAnsweredAfterDisconnect()
{
    Server server;
    QVERIFY(server.start());
    QSignalSpy requests(server.comm.get(), &Comm::authRequest);
    QSignalSpy events(server.comm.get(), &Comm::logEventData);
    LogCapture log;
    StationStandIn station;
    QString accepted;
    QVERIFY(connectStation(server, station, &accepted));
    station.send(QStringLiteral("login ada a94a8fe5ccb19ba61c4c0873d391e987982fbbd3"));
    QVERIFY(requests.wait(testsupport::HangMs));
    const int key = requests.at(0).at(1).toInt();
    QPointer<ServerProcess> session = ClientManager::instance()->getFeder(key);
    QVERIFY(session);
    station.send(QStringLiteral("quit"));
    // not logged in: the session ends with its connection
    QTRY_VERIFY_WITH_TIMEOUT(!session, testsupport::HangMs);
    QVERIFY(!ClientManager::instance()->getFeder(key));

    UserData_t ada;
    ada.username = QStringLiteral("ada");
    ada.rights = -1;
    server.comm->onAuthRequestResponse(true, ada, key);
    QCOMPARE(events.count(), 0);
    QCOMPARE(log.countContaining(QStringLiteral("Federate : ")), 0);
}

void tst_StationSessions::fileServing()
{
    LogCapture log;
    Server server;
    QVERIFY(server.start());
    QDir root(server.dir.path());
    // the archive: two parts of 65535 and 1 bytes
    QByteArray zip(65536, 'z');
    zip[7] = 'q';
    QVERIFY(testsupport::writeFile(root.filePath(QStringLiteral("project.zip")), zip));
    server.core->readProdatFile();
    QVERIFY(root.mkpath(QStringLiteral("pages")));
    QVERIFY(testsupport::writeFile(root.filePath(QStringLiteral("pages/p1.sca")), "<page/>"));
    QVERIFY(testsupport::writeFile(root.filePath(QStringLiteral("empty.sca")), QByteArray()));
    // outside the project folder: beside it, and a link into it leading there
    QTemporaryDir outside;
    QVERIFY(testsupport::writeFile(outside.filePath(QStringLiteral("secret.ini")), "DbPassword=x"));
    QVERIFY(QFile::link(outside.filePath(QStringLiteral("secret.ini")), root.filePath(QStringLiteral("link.ini"))));

    StationStandIn station;
    QString accepted;
    QVERIFY(connectStation(server, station, &accepted));
    login(sessionOf(fedOf(accepted)), QStringLiteral("ada"), 0, 0);

    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    station.send(QStringLiteral("prodat"));
    const QString crc = QString::number(kavo::mRti::user::FileTransferMessage::checksum(zip));
    const QString first = station.waitFor(QStringLiteral("FILEPART "));
    const QString second = station.waitFor(QStringLiteral("FILEPART "));
    const QString trans = first.section(QStringLiteral("trans="), 1).section(QLatin1Char(' '), 0, 0);
    QVERIFY(trans.toLongLong() >= before);
    QCOMPARE(first, QStringLiteral("FILEPART type=1 part=0/2 trans=%1 crc=%2 name= size=65535 sha1=%3")
                        .arg(trans, crc, QString::fromLatin1(QCryptographicHash::hash(zip.left(65535),
                                                                                     QCryptographicHash::Sha1)
                                                                 .toHex())));
    QCOMPARE(second, QStringLiteral("FILEPART type=1 part=1/2 trans=%1 crc=%2 name= size=1 sha1=%3")
                         .arg(trans, crc, QString::fromLatin1(QCryptographicHash::hash(zip.mid(65535),
                                                                                      QCryptographicHash::Sha1)
                                                                  .toHex())));

    // a file in a subfolder arrives under its bare name
    station.send(QStringLiteral("file 77 pages/p1.sca"));
    QCOMPARE(station.waitFor(QStringLiteral("FILEPART ")),
             QStringLiteral("FILEPART type=3 part=0/1 trans=77 crc=%1 name=p1.sca size=7 sha1=%2")
                 .arg(kavo::mRti::user::FileTransferMessage::checksum("<page/>"))
                 .arg(QString::fromLatin1(QCryptographicHash::hash("<page/>", QCryptographicHash::Sha1).toHex())));

    // refused or not there: nothing comes, the clock answer is next
    const QString refused[] = {QStringLiteral("../") + QFileInfo(outside.path()).fileName() + QStringLiteral("/secret.ini"),
                               outside.filePath(QStringLiteral("secret.ini")), QStringLiteral("link.ini"),
                               QStringLiteral("empty.sca"), QStringLiteral("missing.sca"),
                               QStringLiteral("req_comx_file_no-such-uid")};
    for (const QString &name : refused)
        station.send(QStringLiteral("file 78 ") + name);
    station.send(QStringLiteral("clock"));
    QCOMPARE(station.nextLine(), QStringLiteral("CLOCK"));
}

// A project folder with what a station needs beside what it must never get,
// and two stations on it: a guest (right 1) and a user (rights 1 and 2).
struct FileFixture
{
    Server server;
    StationStandIn guest;
    StationStandIn user;
    QByteArray comx;

    bool start()
    {
        if (!server.start())
            return false;
        QDir root(server.dir.path());
        for (const char *folder : {"pages", "images", "components", "tmp"})
            root.mkpath(QLatin1String(folder));
        const QByteArray secretPage = "<Page><PageProperties><pageAccessRights>2</pageAccessRights>"
                                      "</PageProperties></Page>";
        comx = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Component>\n    <Name>Gate valve</Name>\n"
               "    <Uid>1700000000000_Gate</Uid>\n    <ImageList>\n    </ImageList>\n</Component>\n";
        const QList<QPair<const char *, QByteArray>> files = {
            {"plant.db", "SQLite format 3"}, {"plant.db-journal", "j"}, {"plant.db-wal", "w"},
            {"plant.db-shm", "s"}, {"tmp/scratch.png", "png"}, {"pages/open.sca", "<Page/>"},
            // listed with right 2, its own properties ask nothing: the list holds
            {"pages/secret.sca", "<Page/>"}, {"pages/unlisted.sca", secretPage},
            {"images/pump.png", "png"}, {"components/gate.comx", comx}, {"project.zip", "zip"}};
        for (const auto &f : files)
            if (!testsupport::writeFile(root.filePath(QLatin1String(f.first)), f.second))
                return false;
        // a picture's name leading to the database
        if (!QFile::link(root.filePath(QStringLiteral("plant.db")), root.filePath(QStringLiteral("images/db.png"))))
            return false;
        {
            QSettings ini(root.filePath(QStringLiteral("HalvorenScada.ini")), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Login/DbPassword"), QStringLiteral("x"));
            ini.beginWriteArray(QStringLiteral("EkranDosyasi"), 2);
            SceneLoadData_t open;
            open.relativePath = QStringLiteral("pages/open.sca");
            ini.setArrayIndex(0);
            ini.setValue(QStringLiteral("ScaData"), PageDescriptor::write(open));
            SceneLoadData_t secret;
            secret.relativePath = QStringLiteral("pages/secret.sca");
            secret.rights = 2;
            ini.setArrayIndex(1);
            ini.setValue(QStringLiteral("ScaData"), PageDescriptor::write(secret));
            ini.endArray();
        }
        ComponentLoader::instance()->setLoadPath(root.filePath(QStringLiteral("components")));
        QString accepted;
        if (!connectStation(server, guest, &accepted))
            return false;
        login(sessionOf(fedOf(accepted)), QStringLiteral("visitor"), 1, 0, USER_ROLE_GUEST);
        if (!connectStation(server, user, &accepted))
            return false;
        login(sessionOf(fedOf(accepted)), QStringLiteral("ada"), 3, 0);
        return true;
    }

    ~FileFixture() { ComponentLoader::instance()->setLoadPath(QString()); }
};

void tst_StationSessions::init()
{
    // the file table's project lives through its rows only
    if (qstrcmp(QTest::currentTestFunction(), "stationFetchesOnlyWhatStationsNeed") != 0)
        m_files.reset();
}

void tst_StationSessions::cleanupTestCase()
{
    m_files.reset();
}

void tst_StationSessions::stationFetchesOnlyWhatStationsNeed_data()
{
    QTest::addColumn<bool>("asGuest");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("servedAs"); // empty: nothing comes

    struct Row
    {
        const char *name, *guest, *user;
    };
    const Row rows[] = {
        {"plant.db", "", ""},
        {"plant.db-journal", "", ""},
        {"plant.db-wal", "", ""},
        {"plant.db-shm", "", ""},
        {"HalvorenScada.ini", "", ""},
        {"tmp/scratch.png", "", ""},
        {"images/db.png", "", ""},
        {"pages/secret.sca", "", "secret.sca"},
        {"pages/unlisted.sca", "", "unlisted.sca"},
        {"pages/open.sca", "open.sca", "open.sca"},
        {"images/pump.png", "pump.png", "pump.png"},
        {"components/gate.comx", "gate.comx", "gate.comx"},
        {"req_comx_file_1700000000000_Gate", "gate.comx", "gate.comx"},
        {"project.zip", "project.zip", "project.zip"},
    };
    for (const Row &r : rows) {
        QTest::addRow("guest: %s", r.name) << true << QString::fromLatin1(r.name) << QString::fromLatin1(r.guest);
        QTest::addRow("user: %s", r.name) << false << QString::fromLatin1(r.name) << QString::fromLatin1(r.user);
    }
}

void tst_StationSessions::stationFetchesOnlyWhatStationsNeed()
{
    QFETCH(bool, asGuest);
    QFETCH(QString, name);
    QFETCH(QString, servedAs);
    if (!m_files) {
        m_files = std::make_unique<FileFixture>();
        QVERIFY(m_files->start());
    }
    StationStandIn &station = asGuest ? m_files->guest : m_files->user;
    LogCapture log;
    station.send(QStringLiteral("file 90 ") + name);
    station.send(QStringLiteral("clock"));
    const QString line = station.nextLine();
    if (servedAs.isEmpty()) {
        QCOMPARE(line, QStringLiteral("CLOCK"));
        // refused with one line naming the user and the file
        QCOMPARE(log.countContaining(QStringLiteral("File request DENIED from %1 --> %2: ")
                                         .arg(asGuest ? QStringLiteral("visitor") : QStringLiteral("ada"), name)),
                 1);
    } else {
        QVERIFY2(line.startsWith(QStringLiteral("FILEPART ")), qPrintable(line));
        QCOMPARE(line.section(QStringLiteral(" name="), 1).section(QLatin1Char(' '), 0, 0), servedAs);
        QCOMPARE(station.nextLine(), QStringLiteral("CLOCK"));
        QCOMPARE(log.countContaining(QStringLiteral("DENIED")), 0);
    }
}

void tst_StationSessions::componentFileServed()
{
    Server server;
    QVERIFY(server.start());
    QDir root(server.dir.path());
    QVERIFY(root.mkpath(QStringLiteral("components")));
    const QByteArray comx = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Component>\n    <Name>Gate valve</Name>\n"
                            "    <Category>Valves</Category>\n    <DefaultWidth>48</DefaultWidth>\n"
                            "    <DefaultHeight>24</DefaultHeight>\n    <Uid>1700000000000_Gate</Uid>\n"
                            "    <ImageList>\n    </ImageList>\n</Component>\n";
    QVERIFY(testsupport::writeFile(root.filePath(QStringLiteral("components/gate.comx")), comx));
    ComponentLoader::instance()->setLoadPath(root.filePath(QStringLiteral("components")));

    StationStandIn station;
    QString accepted;
    QVERIFY(connectStation(server, station, &accepted));
    login(sessionOf(fedOf(accepted)), QStringLiteral("ada"), 0, 0);
    // by uid, and by the exact name older stations send
    const QString expected = QStringLiteral("FILEPART type=4 part=0/1 trans=%1 crc=%2 name=gate.comx size=%3 sha1=%4");
    const QString crc = QString::number(kavo::mRti::user::FileTransferMessage::checksum(comx));
    const QString sha1 = QString::fromLatin1(QCryptographicHash::hash(comx, QCryptographicHash::Sha1).toHex());
    station.send(QStringLiteral("file 81 req_comx_file_1700000000000_Gate"));
    QCOMPARE(station.waitFor(QStringLiteral("FILEPART ")), expected.arg(81).arg(crc).arg(comx.size()).arg(sha1));
    station.send(QStringLiteral("file 82 req_comx_file_Gate valve"));
    QCOMPARE(station.waitFor(QStringLiteral("FILEPART ")), expected.arg(82).arg(crc).arg(comx.size()).arg(sha1));

    // added to the running plant: the folder is read again for it
    Comm::setComponentRescanInterval(2000);
    LogCapture log;
    auto component = [](const char *name, const char *uid) {
        return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Component>\n    <Name>") + name
               + "</Name>\n    <Category>Pumps</Category>\n    <DefaultWidth>32</DefaultWidth>\n"
                 "    <DefaultHeight>32</DefaultHeight>\n    <Uid>"
               + uid + "</Uid>\n    <ImageList>\n    </ImageList>\n</Component>\n";
    };
    QVERIFY(testsupport::writeFile(root.filePath(QStringLiteral("components/pump.comx")),
                                   component("Pump", "1700000000001_Pump")));
    station.send(QStringLiteral("file 83 req_comx_file_1700000000001_Pump"));
    QCOMPARE(field(station.waitFor(QStringLiteral("FILEPART ")), QStringLiteral("name")), QStringLiteral("pump.comx"));
    // one not there is named on the console; the next new one waits for the
    // interval, then comes all the same
    QElapsedTimer sinceMiss; // started before the rescan that misses it
    sinceMiss.start();
    station.send(QStringLiteral("file 84 req_comx_file_1700000000009_None"));
    QTRY_COMPARE_WITH_TIMEOUT(
        log.countContaining(QStringLiteral("Component 1700000000009_None asked for by ")), 1,
        testsupport::HangMs);
    QVERIFY(testsupport::writeFile(root.filePath(QStringLiteral("components/fan.comx")),
                                   component("Fan", "1700000000002_Fan")));
    server.console.setVerbose(true); // names each request as the server takes it
    station.send(QStringLiteral("file 85 req_comx_file_1700000000002_Fan"));
    station.send(QStringLiteral("file 86 req_comx_file_1700000000009_None"));
    // Taken: the rescan is due an interval after the miss at the latest, so
    // before a mark of the test's own one and a half intervals from now
    // (timers fire in the order they fall due, however late).
    QTRY_COMPARE_WITH_TIMEOUT(
        log.countContaining(QStringLiteral("FileRequestMessage: mTransNumber: 86")), 1, testsupport::HangMs);
    QObject marks;
    int missesAtMark = -1;
    QTimer::singleShot(3000, Qt::PreciseTimer, &marks, [&] {
        missesAtMark = log.countContaining(QStringLiteral("Component 1700000000009_None asked for by "));
    });
    QCOMPARE(field(station.waitFor(QStringLiteral("FILEPART ")), QStringLiteral("trans")), QStringLiteral("85"));
    // nothing before the interval after the miss is over (a coarse timer may
    // fire 5 % early); a lower bound, so a loaded machine cannot break it
    QVERIFY2(sinceMiss.elapsed() >= 1900, qPrintable(QString::number(sinceMiss.elapsed())));
    QTRY_VERIFY_WITH_TIMEOUT(missesAtMark >= 0, testsupport::HangMs);
    QCOMPARE(missesAtMark, 2); // the rescan came first
    QCOMPARE(ComponentLoader::instance()->componentsData().size(), 3);
    Comm::setComponentRescanInterval(Comm::ComponentRescanMs);
    ComponentLoader::instance()->setLoadPath(QString());
}

namespace {

// The reporter's answer to the request of that server number.
void answerReport(Comm &comm, qint64 serverNo)
{
    kavo::mRti::user::ReportResponseMessage answer;
    answer.setTransNumber(quint64(serverNo));
    answer.setReportData(qCompress(QByteArray("<ExportXML/>")));
    answer.writeMessage();
    comm.onSendMessage(kavo::mRti::msg::Message(answer));
}

QString queryJson(ReportContent content, const QList<int> &tags, qint64 from)
{
    ReportQueryData q;
    q.contentType = content;
    q.timeinterval.intervaltip = TINTERVAL_BETWEEN;
    q.timeinterval.startTime = from - 1;
    q.timeinterval.endTime = from + 60000;
    q.tagfilter.itemIdList = tags;
    q.limitRowCount = 100;
    return q.toJsonString().simplified();
}

} // namespace

// Two stations asking under the same numbers each get their own answers,
// through the real reporter thread on the log database.
void tst_StationSessions::reportRouting()
{
    OPEN_LOGDB(logs);
    const qint64 t0 = QDateTime::currentMSecsSinceEpoch() - 600000;
    QVERIFY(logs.run(QStringLiteral("INSERT INTO channels (kanal_id, kanal_name, station) VALUES (1, 'PLC1', 'N'); "
                                    "INSERT INTO tags (tag_id, tagname, kanal_id) VALUES (4, 'flow', 1), "
                                    "(10, 'secret', 1); "
                                    "INSERT INTO logs.tag_log (tag_id, data_value, logtime) VALUES "
                                    "(4, 7, %1), (4, 9, %2), (10, 70, %1)")
                         .arg(t0)
                         .arg(t0 + 1000)));
    Server server;
    QVERIFY(server.start());
    AppSettings::data()->loginData = logs.login();
    server.comm->createReporterThread();
    QSignalSpy events(server.comm.get(), &Comm::logEventData);

    StationStandIn a, b;
    QString acceptedA, acceptedB;
    QVERIFY(connectStation(server, a, &acceptedA));
    QVERIFY(connectStation(server, b, &acceptedB));
    login(sessionOf(fedOf(acceptedA)), QStringLiteral("ada"), 1, 0, USER_ROLE_REPORTS); // reads tag 10
    login(sessionOf(fedOf(acceptedB)), QStringLiteral("bo"), 0, 0, USER_ROLE_ADMIN);

    // values: the same number, each station its own answer, under its own rights
    a.send(QStringLiteral("dbq 5 0 0 60 10"));
    b.send(QStringLiteral("dbq 5 0 0 60 10"));
    QCOMPARE(a.waitFor(QStringLiteral("DBQ ")), QStringLiteral("DBQ trans=5 value=70"));
    QCOMPARE(b.waitFor(QStringLiteral("DBQ ")), QStringLiteral("DBQ trans=5 value=nan"));

    // reports under one number: a asks for tag 4, b for events
    a.send(QStringLiteral("report 7 ") + queryJson(CONTENT_TAGLOGS, {4}, t0));
    b.send(QStringLiteral("report 7 ") + queryJson(CONTENT_EVENTLOGS, {}, t0));
    const auto xmlOf = [](const QString &line) {
        return kavo::mRti::user::FileTransferMessage::uncompressChecked(
            QByteArray::fromHex(field(line, QStringLiteral("data")).toLatin1()), 1 << 20);
    };
    const QString reportA = a.waitFor(QStringLiteral("REPORT "));
    const QString reportB = b.waitFor(QStringLiteral("REPORT "));
    QCOMPARE(field(reportA, QStringLiteral("trans")), QStringLiteral("7"));
    QCOMPARE(field(reportB, QStringLiteral("trans")), QStringLiteral("7"));
    // tag 4's two rows (its name comes once the reporter has read the tag list)
    QCOMPARE(xmlOf(reportA).count("<Row "), 2);
    QVERIFY2(xmlOf(reportA).contains("c2.Value = \"7\"") && xmlOf(reportA).contains("c2.Value = \"9\""),
             xmlOf(reportA).constData());
    QVERIFY(xmlOf(reportB).contains("<ExportXML>"));
    QVERIFY(!xmlOf(reportB).contains("c1.Tag"));
    // one event each, in whatever order the two requests arrived
    QCOMPARE(events.count(), 2);
    const int adaFirst = events.at(0).at(0).value<EventLog>().user_name == QLatin1String("ada") ? 0 : 1;
    QCOMPARE(events.at(1 - adaFirst).at(0).value<EventLog>().user_name, QStringLiteral("bo"));
    const EventLog e = events.at(adaFirst).at(0).value<EventLog>();
    QCOMPARE(e.tag_id, -1);
    QCOMPARE(e.user_name, QStringLiteral("ada"));
    QCOMPARE(e.event_desc, QStringLiteral("ReportRequest"));
    QCOMPARE(e.state_desc, QStringLiteral("Report Data Requested"));

    // trends under one number, each station its own tag
    a.send(QStringLiteral("trend 9 ") + queryJson(CONTENT_TAGLOGS, {4}, t0));
    b.send(QStringLiteral("trend 9 ") + queryJson(CONTENT_TAGLOGS, {10}, t0));
    const QString trendA = a.waitFor(QStringLiteral("FILEPART "));
    const QString trendB = b.waitFor(QStringLiteral("FILEPART "));
    for (const QString &line : {trendA, trendB}) {
        QCOMPARE(field(line, QStringLiteral("type")), QStringLiteral("0"));
        QCOMPARE(field(line, QStringLiteral("trans")), QStringLiteral("9"));
        QCOMPARE(field(line, QStringLiteral("part")), QStringLiteral("0/1"));
    }
    // a: tag 4 with two rows; b: tag 10 with none (not readable for bo)
    QCOMPARE(field(trendA, QStringLiteral("data")).mid(16, 16), QStringLiteral("0000000400000002"));
    QCOMPARE(field(trendB, QStringLiteral("data")).mid(16), QStringLiteral("0000000a00000000"));

    // every answer delivered: nothing pending, the trend's entry gone with its last part
    QCOMPARE(server.comm->reportTargets().size(), 0);
    for (StationStandIn *s : {&a, &b}) {
        s->send(QStringLiteral("clock"));
        QCOMPARE(s->nextLine(), QStringLiteral("CLOCK"));
    }
    server.comm->stopReporterThread();
}

// Without a reporter the requests stay pending: what stations may not do to
// them, and what happens to an answer whose station has gone.
void tst_StationSessions::reportRoutingGuards()
{
    LogCapture log;
    Server server;
    QVERIFY(server.start());
    QSignalSpy forwarded(server.comm.get(), &Comm::processMessage);
    StationStandIn a, b;
    QString acceptedA, acceptedB;
    QVERIFY(connectStation(server, a, &acceptedA));
    QVERIFY(connectStation(server, b, &acceptedB));
    login(sessionOf(fedOf(acceptedA)), QStringLiteral("ada"), 0, 0, USER_ROLE_REPORTS);
    login(sessionOf(fedOf(acceptedB)), QStringLiteral("bo"), 0, 0);

    // a report needs the reports or the administrator role
    b.send(QStringLiteral("report 3 ") + queryJson(CONTENT_EVENTLOGS, {}, 0));
    roundTrip(b, QStringLiteral("0"));
    QCOMPARE(log.count(QStringLiteral("[INFO] Report Request DENIED from bo")), 1);
    QCOMPARE(forwarded.count(), 0);
    QCOMPARE(server.comm->reportTargets().size(), 0);

    // forwarded under the server's own number, the station's kept beside it
    a.send(QStringLiteral("report 5 ") + queryJson(CONTENT_EVENTLOGS, {}, 0));
    QVERIFY(forwarded.wait(testsupport::HangMs));
    const ReportTargetList &pending = server.comm->reportTargets();
    QCOMPARE(pending.size(), 1);
    const qint64 serverNo = pending.transNos.at(0);
    QCOMPARE(pending.stationTransNos.at(0), 5);
    QCOMPARE(kavo::mRti::user::ReportRequestMessage(forwarded.at(0).at(0).value<kavo::mRti::msg::Message>())
                 .transNumber(),
             quint64(serverNo));
    QCOMPARE(forwarded.at(0).at(1).value<UserData_t>().username, QStringLiteral("ada"));

    // answers sent by a station are not forwarded, whatever their number
    for (qint64 n : {serverNo, qint64(5)}) {
        kavo::mRti::user::ReportResponseMessage fakeReport;
        fakeReport.setTransNumber(quint64(n));
        fakeReport.setReportData(qCompress(QByteArray("<fake/>")));
        kavo::mRti::user::TagTrendResponseMessage fakeTrend;
        fakeTrend.setTransNumber(n);
        for (kavo::mRti::msg::Message *m : {static_cast<kavo::mRti::msg::Message *>(&fakeReport),
                                            static_cast<kavo::mRti::msg::Message *>(&fakeTrend)})
            b.send(QStringLiteral("raw ")
                   + QString::fromLatin1(QByteArray(m->getBuffer(), m->getBufferSize()).toHex()));
    }
    roundTrip(b, QStringLiteral("0"));
    a.send(QStringLiteral("clock"));
    QCOMPARE(a.nextLine(), QStringLiteral("CLOCK"));
    QCOMPARE(pending.size(), 1);

    // the asking station leaves: its answer is dropped and its entry removed
    ServerProcess *sessionA = sessionOf(fedOf(acceptedA));
    a.send(QStringLiteral("quit"));
    QTRY_COMPARE_WITH_TIMEOUT(
        sessionA->socket()->state(), QAbstractSocket::UnconnectedState, testsupport::HangMs);
    answerReport(*server.comm, serverNo);
    QCOMPARE(pending.size(), 0);
    // the others are served on
    QCOMPARE(roundTrip(b, QStringLiteral("1")).records.size(), 1);
}

// One session cannot hold the single reporter: a trend of too many tags and
// requests past the session's waiting share are refused with a console line,
// and the others are forwarded as before.
void tst_StationSessions::reporterWorkIsBounded()
{
    LogCapture log;
    Server server;
    QVERIFY(server.start());
    AppData *settings = AppSettings::data();
    const AppData saved = *settings;
    settings->maxTrendIds = 3;
    settings->maxWaitingRequests = 2;
    QSignalSpy forwarded(server.comm.get(), &Comm::processMessage);
    StationStandIn a, b;
    QString acceptedA, acceptedB;
    QVERIFY(connectStation(server, a, &acceptedA));
    QVERIFY(connectStation(server, b, &acceptedB));
    login(sessionOf(fedOf(acceptedA)), QStringLiteral("ada"), 0, 0, USER_ROLE_REPORTS);
    login(sessionOf(fedOf(acceptedB)), QStringLiteral("bo"), 0, 0, USER_ROLE_REPORTS);

    a.send(QStringLiteral("trend 1 ") + queryJson(CONTENT_TAGLOGS, {1, 2, 3, 4}, 0));
    roundTrip(a, QStringLiteral("0"));
    QCOMPARE(log.countContaining(QStringLiteral("Trend request from ada refused: 4 tags, at most 3")), 1);
    QCOMPARE(forwarded.count(), 0);

    // no reporter runs here: what is forwarded stays waiting
    a.send(QStringLiteral("trend 2 ") + queryJson(CONTENT_TAGLOGS, {1, 2, 3}, 0));
    a.send(QStringLiteral("report 3 ") + queryJson(CONTENT_EVENTLOGS, {}, 0));
    a.send(QStringLiteral("trend 4 ") + queryJson(CONTENT_TAGLOGS, {1}, 0));
    a.send(QStringLiteral("report 5 ") + queryJson(CONTENT_EVENTLOGS, {}, 0));
    roundTrip(a, QStringLiteral("0"));
    QCOMPARE(forwarded.count(), 2);
    QCOMPARE(log.countContaining(QStringLiteral("Trend request from ada refused: 2 requests of this session are still "
                                                "waiting")),
             1);
    QCOMPARE(log.countContaining(QStringLiteral("Report request from ada refused: 2 requests")), 1);
    // another session has a share of its own
    b.send(QStringLiteral("trend 6 ") + queryJson(CONTENT_TAGLOGS, {1}, 0));
    roundTrip(b, QStringLiteral("0"));
    QCOMPARE(forwarded.count(), 3);

    // an answered request frees its place
    const qint64 serverNo = server.comm->reportTargets().transNos.at(1);
    answerReport(*server.comm, serverNo);
    QVERIFY(!a.waitFor(QStringLiteral("REPORT ")).isEmpty());
    a.send(QStringLiteral("trend 7 ") + queryJson(CONTENT_TAGLOGS, {1}, 0));
    roundTrip(a, QStringLiteral("0"));
    QCOMPARE(forwarded.count(), 4);
    *settings = saved;
}

QTEST_GUILESS_MAIN(tst_StationSessions)
#include "tst_stationsessions.moc"
