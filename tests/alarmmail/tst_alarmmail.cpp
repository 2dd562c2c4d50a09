// Alarms as the stations see them and as they are mailed: the defined-alarms
// list and acknowledgements under the read rights, the 5 s active-alarm push
// to logged-in stations (real logins over TLS against an SQLite project
// database), and one mail per instance to aiosmtpd after the mail delay.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "alarmhandler.h"
#include "appsettings.h"
#include "comm.h"
#include "coreapp.h"
#include "mailserverprocess.h"
#include "plainconsole.h"
#include "privatetmpdir.h"
#include "projectdbfixture.h"
#include "projectdatabase.h"
#include "recordmetatypes.h"
#include "srvr/clientmanager.h"
#include "srvr/serverprocess.h"
#include "stationstandin.h"
#include "tagchannelitemmodel.h"
#include "tagvaluecodec.h"
#include "testsupport.h"

using namespace plantserver;
using kavo::mRti::srvr::ClientManager;
using kavo::mRti::srvr::ServerProcess;
using testsupport::LogCapture;
using testsupport::MailServerProcess;
using testsupport::StationStandIn;

namespace {

const char *Digest = "a94a8fe5ccb19ba61c4c0873d391e987982fbbd3"; // SHA-1 of "test"
const QString AlarmName = QStringLiteral("Kazan Sıcaklığı\r\nBcc: x@evil <b>");

pAlarmItem_t alarm(int id, int tag, qint64 readRight1, const QList<int> &subscribers)
{
    pAlarmItem_t a;
    a.Id = id;
    a.alarm_name = id == 1 ? AlarmName : QStringLiteral("A%1").arg(id);
    a.alarm_desc = QStringLiteral("Boiler <%1> too hot").arg(id);
    a.alarm_class = QStringLiteral("Process");
    a.tagID = tag;
    a.comp_type = 1; // above 5
    a.limitVal = 5;
    a.readRight1 = readRight1;
    a.subscribers = subscribers;
    a.enabled = 1;
    return a;
}

pEtiketItem_t record(int tagId, double value)
{
    pEtiketItem_t item;
    item.Id = quint32(tagId);
    item.Type = pEtiketItem_t::ValueReceivedBit | E_VARIABLETYPE_DBL;
    TagValueCodec::writeValue(item, value);
    return item;
}

// Project "Pump": channel PLC1 at station North, tags 10..12;
//  alarm 1 on tag 10, read right 0, subscribers ada and bo
//  alarm 2 on tag 11, read right 1, subscribers ada
//  alarm 3 on tag 12, no read right, subscribers ada
// users (password "test"): 1 ada (right 0, mail on), 2 bo (no rights, mail
// off), 3 cy (right 0, mail on, no subscriptions), 4 guest (right 0, guest).
struct Plant
{
    QTemporaryDir dir;
    PlainConsole console;
    ProjectDatabase pdb{DB_SQLITE, QStringLiteral("alarmmail")};
    std::unique_ptr<CoreApp> core;
    std::unique_ptr<Comm> comm;
    std::unique_ptr<AlarmHandler> handler;

    bool start()
    {
        LoginData login;
        login.dbName = dir.filePath(QStringLiteral("p.db"));
        pdb.setLoginInfo(login);
        if (!pdb.connectOnlyDataBase() || !pdb.createTables())
            return false;
        pKanalDef_t ch;
        ch.Id = 1;
        ch.Name = QStringLiteral("PLC1");
        ch.Station = QStringLiteral("North");
        pdb.insertChannelWithId(&ch);
        for (int id : {10, 11, 12}) {
            pEtiketDef_t t;
            t.Id = id;
            t.Kanal_Id = 1;
            t.KanalName = QStringLiteral("PLC1");
            t.Name = QStringLiteral("Tag%1").arg(id);
            pdb.insertTagWithId(&t);
        }
        for (pAlarmItem_t a : {alarm(1, 10, 1, {1, 2}), alarm(2, 11, 2, {1}), alarm(3, 12, 0, {1})})
            pdb.insertAlarmWithId(&a);
        if (!pdb.executeQuery(QStringLiteral(
                "INSERT INTO users (user_id, active, username, password, rights, rights2, groups, groups2, specialroles, "
                "email, mailNotifications) VALUES "
                "(1, 1, 'ada', '%1', 1, 0, 0, 0, 0, 'ada@example.org', 1),"
                "(2, 1, 'bo', '%1', 0, 0, 0, 0, 0, 'bo@example.org', 0),"
                "(3, 1, 'cy', '%1', 1, 0, 0, 0, 0, 'cy@example.org', 1),"
                "(4, 1, 'guest', '%1', 1, 0, 0, 0, 4, 'guest@example.org', 0)")
                                   .arg(QLatin1String(Digest))))
            return false;
        pdb.initTagChannelItemModel();
        if (!testsupport::writeFile(dir.filePath(QStringLiteral("HalvorenScada.ini")), "[Proje]\nPROJECT_NAME=Pump\n"))
            return false;
        core = std::make_unique<CoreApp>(&console, nullptr,
                                         QStringList{QStringLiteral("plantserver"), QStringLiteral("-dir"), dir.path()});
        comm = std::make_unique<Comm>(core.get());
        core->setProDbInstance(&pdb);
        if (!core->load_project_information())
            return false;
        core->load_kanal_list();
        core->load_tag_list();
        core->load_user_list();
        handler.reset(AlarmHandler::instance()); // the one the server's parts reach
        handler->init(comm.get(), pdb.tagChannelItemModel(), {});
        // the password check on the database object, queued both ways
        QObject::connect(comm.get(), &Comm::authRequest, &pdb, &ProjectDatabase::authenticateUser,
                         Qt::QueuedConnection);
        QObject::connect(&pdb, &ProjectDatabase::authUserResponse, comm.get(), &Comm::onAuthRequestResponse,
                         Qt::QueuedConnection);
        AppSettings::data()->serverPort = 0;
        AppSettings::data()->zombieCheckPeriod = 3600 * 1000;
        comm->initialize();
        return comm->startListening();
    }

    ~Plant()
    {
        comm.reset();
        handler.reset();
    }

    bool logIn(StationStandIn &station, const QString &user)
    {
        if (!station.start(comm->listeningPort()) || station.waitFor(QStringLiteral("ACCEPTED ")).isEmpty())
            return false;
        station.send(QStringLiteral("login %1 %2").arg(user, QLatin1String(Digest)));
        return station.waitFor(QStringLiteral("AUTH ")).startsWith(QLatin1String("AUTH ok=1"));
    }

    AlarmLog instance(int alarmId)
    {
        AlarmLog a;
        handler->activeAlarmWithID(alarmId, &a);
        return a;
    }
};

// The server's mail settings pointed at the test's mail server.
AppData *useMailServer(const MailServerProcess &mail, const QString &caFile)
{
    AppData *s = AppSettings::data();
    s->SMTP_host = QStringLiteral("127.0.0.1");
    s->SMTP_port = mail.port;
    s->SMTP_user = QStringLiteral("mailer");
    s->SMTP_pwd = QStringLiteral("s3cret");
    s->SMTP_caFile = caFile;
    return s;
}

QList<EventLog> eventsOf(QSignalSpy &spy)
{
    QList<EventLog> out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).value<EventLog>();
    spy.clear();
    return out;
}

} // namespace

class tst_AlarmMail : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void alarmListAndAcknowledgements();
    void activeAlarmsPush();
    void mailOncePerInstance();
    void mailStateSurvivesRestart();
    void mailBodyTexts();

private:
    QTemporaryDir m_tmp;
};

void tst_AlarmMail::initTestCase()
{
    registerRecordMetaTypes();
    QVERIFY(m_tmp.isValid());
    testsupport::usePrivateTmpDir(); // the server's shared-memory segments
    qputenv("XDG_CONFIG_HOME", m_tmp.filePath(QStringLiteral("config")).toLocal8Bit());
    QVERIFY(testsupport::makeServerCertificate(m_tmp.path()));
}

void tst_AlarmMail::alarmListAndAcknowledgements()
{
    Plant plant;
    QVERIFY(plant.start());
    StationStandIn ada, bo, guest;
    QVERIFY(plant.logIn(ada, QStringLiteral("ada")));
    QVERIFY(plant.logIn(bo, QStringLiteral("bo")));
    QVERIFY(plant.logIn(guest, QStringLiteral("guest")));

    // only the alarms the user may read
    ada.send(QStringLiteral("alarms"));
    QCOMPARE(ada.waitFor(QStringLiteral("REGISTEREDALARMS ")), QStringLiteral("REGISTEREDALARMS ids=1,3"));
    bo.send(QStringLiteral("alarms"));
    QCOMPARE(bo.waitFor(QStringLiteral("REGISTEREDALARMS ")), QStringLiteral("REGISTEREDALARMS ids=3"));

    plant.handler->checkForAlarm(record(10, 9));
    QCOMPARE(plant.handler->getAlarmState(1), ALRM_STATE_ACTIVE);
    QSignalSpy events(plant.comm.get(), &Comm::logEventData);
    LogCapture log;
    // refused: a user not covering the read right, a guest
    bo.send(QStringLiteral("ack 1 seen"));
    guest.send(QStringLiteral("ack 1 seen"));
    bo.send(QStringLiteral("alarms")); // answered after the acknowledgement was handled
    bo.waitFor(QStringLiteral("REGISTEREDALARMS "));
    guest.send(QStringLiteral("alarms"));
    guest.waitFor(QStringLiteral("REGISTEREDALARMS "));
    QCOMPARE(plant.handler->getAlarmState(1), ALRM_STATE_ACTIVE);
    QCOMPARE(events.count(), 0);
    QCOMPARE(log.countContaining(QStringLiteral("Alarm Acknowledgement DENIED from ")), 2);

    // the first acknowledgement counts, the second is ignored
    ada.send(QStringLiteral("ack 1 on my way"));
    ada.send(QStringLiteral("ack 1 again"));
    ada.send(QStringLiteral("alarms"));
    ada.waitFor(QStringLiteral("REGISTEREDALARMS "));
    QCOMPARE(plant.handler->getAlarmState(1), ALRM_STATE_ACKNOWLEDGED);
    QCOMPARE(plant.instance(1).acknowledger, QStringLiteral("ada"));
    QCOMPARE(plant.instance(1).ackmessage, QStringLiteral("on my way"));
    const QList<EventLog> logged = eventsOf(events);
    QCOMPARE(logged.size(), 1);
    QCOMPARE(logged.at(0).event_desc, QStringLiteral("AlarmAcknowlege"));
    QCOMPARE(logged.at(0).state_desc, QStringLiteral("Alarm id 1 Acknowledged"));
    QCOMPARE(logged.at(0).ip_adr, QStringLiteral("::ffff:127.0.0.1"));
    QCOMPARE(logged.at(0).user_name, QStringLiteral("ada"));
    QCOMPARE(logged.at(0).tag_id, -1);
}

void tst_AlarmMail::activeAlarmsPush()
{
    Plant plant;
    QVERIFY(plant.start());
    QVERIFY(plant.comm->activeAlarmsTimer()->isActive());
    QCOMPARE(plant.comm->activeAlarmsTimer()->interval(), 5000);
    // no pass while the stations log in: each sees the alarms in its first message
    plant.comm->activeAlarmsTimer()->stop();
    StationStandIn cy1, cy2, ada, bo;
    QVERIFY(plant.logIn(cy1, QStringLiteral("cy")));
    QVERIFY(plant.logIn(cy2, QStringLiteral("cy")));
    QVERIFY(plant.logIn(ada, QStringLiteral("ada")));
    QVERIFY(plant.logIn(bo, QStringLiteral("bo")));
    plant.handler->checkForAlarm(record(10, 9));
    plant.handler->checkForAlarm(record(11, 9));
    plant.handler->checkForAlarm(record(12, 9));
    plant.comm->activeAlarmsTimer()->start();

    // the timer's own pass; a subscription without the
    // read right shows nothing (ada lacks alarm 2's, bo alarm 1's)
    QCOMPARE(cy1.waitFor(QStringLiteral("ACTIVEALARMS ")), QStringLiteral("ACTIVEALARMS level=0 ids="));
    QCOMPARE(cy2.waitFor(QStringLiteral("ACTIVEALARMS ")), QStringLiteral("ACTIVEALARMS level=0 ids="));
    QCOMPARE(ada.waitFor(QStringLiteral("ACTIVEALARMS ")), QStringLiteral("ACTIVEALARMS level=0 ids=1,3"));
    QCOMPARE(bo.waitFor(QStringLiteral("ACTIVEALARMS ")), QStringLiteral("ACTIVEALARMS level=0 ids="));
}

void tst_AlarmMail::mailOncePerInstance()
{
    MailServerProcess mail;
    QVERIFY(mail.start(m_tmp.path()));
    Plant plant;
    QVERIFY(plant.start());
    plant.comm->activeAlarmsTimer()->stop(); // the passes run by hand here
    AppData *s = useMailServer(mail, m_tmp.filePath(QStringLiteral("cert.pem")));
    s->SMTP_mailDelay = 3600;
    LogCapture log;

    plant.handler->checkForAlarm(record(10, 9)); // alarm 1: ada (mail) and bo (no mail)
    plant.comm->checkActiveAlarms();             // not due yet
    QVERIFY(!plant.instance(1).mailSent);

    // alarm 3 recovers before its delay; alarm 2 is acknowledged before it
    plant.handler->checkForAlarm(record(12, 9));
    plant.handler->checkForAlarm(record(12, 1));
    plant.handler->checkForAlarm(record(11, 9));
    const qint64 raised2 = plant.instance(2).trigertime;
    plant.handler->setAlarmAckowledged(2, QStringLiteral("ada"), QStringLiteral("seen"));
    QCOMPARE(plant.instance(2).trigertime, -1);

    s->SMTP_mailDelay = 0;
    QTest::qWait(5);
    plant.comm->checkActiveAlarms();
    QVERIFY(plant.instance(1).mailSent);
    QVERIFY(plant.instance(2).mailSent);
    QTRY_COMPARE_WITH_TIMEOUT(log.countContaining(QStringLiteral("Alarm mail sent to ada <ada@example.org>")),
        2, testsupport::HangMs);
    plant.comm->checkActiveAlarms(); // nothing twice
    QTest::qWait(300);
    QCOMPARE(mail.count(), 2);

    QStringList subjects;
    int acknowledgedOnes = 0;
    for (int n = 1; n <= 2; ++n) {
        QCOMPARE(mail.envelope(n).value("from").toString(), QStringLiteral("tarvelin"));
        QCOMPARE(mail.envelope(n).value("to").toVariant().toStringList(), QStringList{"ada@example.org"});
        QCOMPARE(mail.envelope(n).value("login").toString(), QStringLiteral("mailer"));
        const QByteArray data = mail.data(n);
        QVERIFY(!data.left(data.indexOf("\r\n\r\n")).contains("\nBcc:")); // no header of its own
        const QList<QByteArray> lines = data.split('\n');
        for (int i = 0; i < lines.size() - 1; ++i)
            QVERIFY(lines.at(i).endsWith('\r'));
        const int at = data.indexOf("Subject: ");
        subjects << QString::fromLatin1(data.mid(at, data.indexOf("\r\n", at) - at));
        const QString body = testsupport::mailBody(data);
        if (body.contains(QStringLiteral("Boiler &lt;2&gt; too hot"))) { // acknowledged: its real trigger time
            ++acknowledgedOnes;
            QVERIFY(body.contains(QDateTime::fromMSecsSinceEpoch(raised2).toString("dd.MM.yyyy hh:mm:ss")));
        }
    }
    QCOMPARE(acknowledgedOnes, 1);
    const QString subject1 = QStringLiteral("Subject: =?UTF-8?B?%1?=")
                                 .arg(QString::fromLatin1(
                                     QStringLiteral("Alarm State : Kazan SıcaklığıBcc: x@evil <b>").toUtf8().toBase64()));
    QVERIFY2(subjects.contains(subject1), qPrintable(subjects.join('|')));
    QVERIFY(subjects.contains(QStringLiteral("Subject: Alarm State : A2")));
}

// The active-alarm rows on PostgreSQL carry the mailed flag and the raise
// time through a Stop and Start (the handler rebuilt from the rows, as the
// server's start does): nothing is mailed twice, and an instance acknowledged
// inside its delay keeps its due time instead of being mailed at once.
void tst_AlarmMail::mailStateSurvivesRestart()
{
    REQUIRE_PG();
    testsupport::LogDb rows;
    QString why;
    QVERIFY2(rows.open(&why), qPrintable(why));
    MailServerProcess mail;
    QVERIFY(mail.start(m_tmp.path()));
    Plant plant;
    QVERIFY(plant.start());
    plant.comm->activeAlarmsTimer()->stop();
    ProjectDatabase *log = rows.pdb.get();
    QObject::connect(plant.handler.get(), &AlarmHandler::updateAALog, log, &ProjectDatabase::upsertAlogData);
    QObject::connect(plant.handler.get(), &AlarmHandler::removeAALog, log, &ProjectDatabase::removeAlogData);
    AppData *s = useMailServer(mail, m_tmp.filePath(QStringLiteral("cert.pem")));
    auto restart = [&] {
        plant.handler->init(plant.comm.get(), plant.pdb.tagChannelItemModel(), log->activeAlarms());
    };

    s->SMTP_mailDelay = 0;
    plant.handler->checkForAlarm(record(10, 9)); // alarm 1, mailed now
    QTest::qWait(5);
    plant.comm->checkActiveAlarms();
    QTRY_COMPARE_WITH_TIMEOUT(mail.count(), 1, testsupport::HangMs);
    s->SMTP_mailDelay = 3600;
    plant.handler->checkForAlarm(record(11, 9)); // alarm 2, acknowledged inside its delay
    const qint64 raised2 = plant.instance(2).trigertime;
    plant.handler->setAlarmAckowledged(2, QStringLiteral("ada"), QStringLiteral("seen"));

    restart();
    QVERIFY(plant.instance(1).mailSent);
    QCOMPARE(plant.instance(2).raisedTime, raised2);
    plant.comm->checkActiveAlarms();
    restart();
    plant.comm->checkActiveAlarms();
    QTest::qWait(500);
    QCOMPARE(mail.count(), 1); // neither again nor early

    s->SMTP_mailDelay = 0; // alarm 2 falls due: once, with its own trigger time
    plant.comm->checkActiveAlarms();
    QTRY_COMPARE_WITH_TIMEOUT(mail.count(), 2, testsupport::HangMs);
    QVERIFY(testsupport::mailBody(mail.data(2))
                .contains(QDateTime::fromMSecsSinceEpoch(raised2).toString("dd.MM.yyyy hh:mm:ss")));
    restart();
    plant.comm->checkActiveAlarms();
    QTest::qWait(500);
    QCOMPARE(mail.count(), 2);
}

void tst_AlarmMail::mailBodyTexts()
{
    pAlarmItem_t a = alarm(1, 10, 0, {});
    a.comp_type = 3;
    a.checkVal1 = 1.23456789;
    a.checkVal2 = 20;
    const qint64 t = QDateTime(QDate(2026, 3, 1), QTime(12, 0, 5)).toMSecsSinceEpoch();
    const QString body = Comm::alarmMailBody(a, t, t + 60000, QStringLiteral("Tag<10>"), QStringLiteral("North"),
                                             QStringLiteral("PLC1"));
    QVERIFY(body.contains(QStringLiteral("Alarm Process / Kazan Sıcaklığı\r\nBcc: x@evil &lt;b&gt; has occured.")));
    QVERIFY(body.contains(QStringLiteral("<p>01.03.2026 12:00:05<br />")));
    QVERIFY(body.contains(QStringLiteral("<p>01.03.2026 12:01:05<br />")));
    QVERIFY(body.contains(QStringLiteral("Tag 'Tag&lt;10&gt;' with tagID ' 10 ' is  between  1.23457 and 20")));
    QVERIFY(body.contains(QStringLiteral("Station name:&nbsp;' North&nbsp;'")));
    QVERIFY(body.contains(QStringLiteral("Channel name:&nbsp;' PLC1 '")));
    QVERIFY(!body.contains(QStringLiteral("<b>")));
}

QTEST_GUILESS_MAIN(tst_AlarmMail)
#include "tst_alarmmail.moc"
