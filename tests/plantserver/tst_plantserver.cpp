// plantserver started as a program, offscreen, with its own HOME and TMPDIR:
// single instance, language and log file, the demo plant of scripts/run with a
// logged-in station, a mixed project with real drivers and a station writing
// to a device, and the drivers it may and may not end.
#include "appsettings.h"
#include "latetcpproxy.h"
#include "modbuspeers.h"
#include "privatetmpdir.h"
#include "projectdatabase.h"
#include "projectdbfixture.h"
#include "serversegmentsstandin.h"
#include "sharedmemorylayout.h"
#include "stationstandin.h"
#include "tagvaluecodec.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QSharedMemory>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/types.h>

using namespace plantserver;

namespace {

const QString Bin = QStringLiteral(SCADA_BIN_DIR);

// The value of tag id in a station's TAGSTATE line; invalid when absent.
QVariant taggedValue(const QString &line, int id)
{
    const QString records = line.section(QStringLiteral(" records="), 1);
    for (const QString &record : records.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList f = record.split(QLatin1Char(','));
        if (f.size() == 5 && f.at(0).toInt() == id)
            return TagValueCodec::readValue(int(f.at(1).toUInt() & 0xFF), QByteArray::fromHex(f.at(4).toLatin1()).constData());
    }
    return QVariant();
}

// Asks for one tag and waits for its value.
QVariant readTag(testsupport::StationStandIn &station, int id)
{
    station.send(QStringLiteral("tags %1").arg(id));
    return taggedValue(station.waitFor(QStringLiteral("TAGSTATE ")), id);
}

// SIGTERM ends the server with status 0; else its status, then what it said.
#define VERIFY_STOPPED_CLEANLY(server)                                                                                 \
    do {                                                                                                               \
        const int rc_ = (server).terminate();                                                                          \
        QVERIFY2(rc_ == 0, qPrintable(QStringLiteral("exit %1\n").arg(rc_) + (server).story()));                     \
    } while (false)

bool alive(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0;
}

// The demo plant of scripts/run in dir, as scripts/demo-plant makes it.
bool makeDemoProject(const QString &dir, int stationPort, QString *why)
{
    if (!QFile::copy(QStringLiteral(SAMPLE_DIR "/HalvorenScada.ini"), dir + QStringLiteral("/HalvorenScada.ini"))) {
        *why = QStringLiteral("cannot copy the demo's ini");
        return false;
    }
    QProcess demo;
    demo.start(Bin + QStringLiteral("/demoproject"), {QStringLiteral("-source"), QStringLiteral(SAMPLE_DIR),
                                                       QStringLiteral("-dir"), dir, QStringLiteral("-port"),
                                                       QString::number(stationPort)});
    if (!demo.waitForFinished(testsupport::HangMs) || demo.exitCode() != 0) {
        *why = QString::fromLocal8Bit(demo.readAllStandardError());
        return false;
    }
    return true;
}

// The receive count of tag id in the tag mirror, as a driver left it; 0 when
// the mirror cannot be attached.
quint32 mirrorRxCount(int id)
{
    QSharedMemory mirror(QString::fromLatin1(SharedMemoryLayout::TagMirrorKey));
    if (!mirror.attach(QSharedMemory::ReadOnly))
        return 0;
    return static_cast<const pEtiketItem_t *>(mirror.constData())[id].RxCount;
}

// One plantserver process; its console comes on standard output.
class Server
{
public:
    ~Server()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
        for (qint64 pid : qAsConst(drivers))
            ::kill(pid_t(pid), SIGKILL);
    }
    bool start(const QStringList &args, const QString &program = Bin + QStringLiteral("/plantserver"))
    {
        m_process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        m_process.start(program, args);
        return m_process.waitForStarted(testsupport::HangMs);
    }
    // Waits for a console line that contains text; the lines so far in *seen.
    bool waitFor(const QString &text, int timeoutMs = testsupport::HangMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!output().contains(text)) {
            if (deadline.hasExpired() || !m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
                return output().contains(text);
        }
        return true;
    }
    QString output()
    {
        m_out += QString::fromLocal8Bit(m_process.readAllStandardOutput());
        m_err += QString::fromLocal8Bit(m_process.readAllStandardError());
        return m_out;
    }
    QString errors()
    {
        output();
        return m_err;
    }
    // For a failure message: stderr first, where a sanitizer report or the
    // stop bound's line lands, then the end of the console in the room left.
    QString story()
    {
        const QString err = testsupport::stderrStory(errors(), 600);
        return QStringLiteral("stderr:\n") + err + QStringLiteral("\nconsole:\n")
               + testsupport::lastLines(m_out, 40, qMax(100, 850 - err.size()));
    }
    int terminate()
    {
        ::kill(pid_t(m_process.processId()), SIGTERM);
        if (!m_process.waitForFinished(testsupport::HangMs))
            return -1;
        output();
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -2;
    }
    qint64 pid() const { return m_process.processId(); }
    QProcess &process() { return m_process; }
    QList<qint64> drivers; // ended by pid at the end, whatever happened

private:
    QProcess m_process;
    QString m_out;
    QString m_err;
};

// A project folder with its ini and SQLite database, or on a PostgreSQL
// database of the test cluster.
struct Project
{
    QTemporaryDir dir;
    QString name;
    std::unique_ptr<ProjectDatabase> sqlite;
    ProjectDatabase *db = nullptr;

    bool writeIni(const QString &projectName, DatabaseType type, int debug)
    {
        name = projectName;
        return testsupport::writeFile(dir.filePath(QStringLiteral("HalvorenScada.ini")),
                                      QStringLiteral("[Proje]\nPROJECT_NAME=%1\nDB_TYPE=%2\n[EkranSize]\nDebug=%3\n")
                                          .arg(projectName)
                                          .arg(int(type))
                                          .arg(debug)
                                          .toUtf8());
    }
    bool open(const QString &projectName, int debug = 0)
    {
        if (!writeIni(projectName, DB_SQLITE, debug))
            return false;
        sqlite = std::make_unique<ProjectDatabase>(DB_SQLITE, QStringLiteral("fixture"));
        db = sqlite.get();
        LoginData login;
        login.dbName = dir.filePath(projectName + QStringLiteral(".db"));
        db->setLoginInfo(login);
        return db->connectOnlyDataBase() && db->createTables();
    }
    // The database's name is the project's.
    bool open(testsupport::LogDb &logDb)
    {
        db = logDb.pdb.get();
        return writeIni(logDb.name(), DB_PGSQL, 0);
    }
    void channel(int id, const QString &channelName, int protocol, int port = 0, int group = -1)
    {
        pKanalDef_t ch;
        ch.Id = id;
        ch.Name = channelName;
        ch.ProtokolType = Protocol_Type(protocol);
        ch.ServerIP = QStringLiteral("127.0.0.1");
        ch.ServerPORT = quint32(port);
        ch.GroupID = group;
        ch.Enabled = true;
        db->insertChannelWithId(&ch);
    }
    void tag(int id, int channelId, Variable_Type type, const QString &macro = QString(), bool logged = false)
    {
        pEtiketDef_t t;
        t.Id = id;
        t.Name = QStringLiteral("T%1").arg(id);
        t.Kanal_Id = channelId;
        t.VariableType = type;
        t.VariableSize = 2;
        t.DeviceAddress = QStringLiteral("1");
        t.VariableAddress = QString::number(id % 100);
        t.PollFrequency = 500;
        t.Macro = macro;
        t.IsLogging = logged ? 1 : 0;
        t.Enabled = true;
        db->insertTagWithId(&t);
    }
    QString ini(const QString &channelName) const
    {
        return dir.path() + QStringLiteral("/tmp/") + channelName + QStringLiteral(".ini");
    }
};

} // namespace

class TestPlantServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void instancePortSetting_data();
    void instancePortSetting();
    void singleInstance();
    void languageAndLogFile();
    void demoPlant();
    void startTakesOverLocksLeftAtZero();
    void privateKeyInTheServerOnly_data();
    void privateKeyInTheServerOnly();
    void mixedProject();
    void detachedDriversEndedByPid();
    void stuckDriversForcedTogether();
    void stopWritesTheLastRows();
    void headlessProjectThatCannotRun_data();
    void headlessProjectThatCannotRun();
    void unattendedStartWaitsForTheDatabase();
    void signalEndsEveryState_data();
    void signalEndsEveryState();

private:
    void setStationPort(const QString &project, const LoginData *database = nullptr);
    QTemporaryDir m_home;
    int m_port = 0;
    quint16 m_guardPort = 0;
};

void TestPlantServer::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testsupport::usePrivateTmpDir();
    m_port = testsupport::freeLocalPort();
    QVERIFY(m_port != 0);
    // this machine may run other suites' servers
    m_guardPort = testsupport::freeLocalPort();
    QVERIFY(m_guardPort != 0);
    QVERIFY(AppSettings::setInstancePort(m_guardPort));
}

void TestPlantServer::instancePortSetting_data()
{
    QTest::addColumn<QVariant>("written"); // invalid: no key
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("problem");
    QTest::newRow("no key: the default, written") << QVariant() << 55033 << false;
    QTest::newRow("a port") << QVariant(40123) << 40123 << false;
    QTest::newRow("not a number") << QVariant(QStringLiteral("guard")) << 55033 << true;
    QTest::newRow("zero") << QVariant(0) << 55033 << true;
    QTest::newRow("past 65535") << QVariant(70000) << 55033 << true;
}

void TestPlantServer::instancePortSetting()
{
    QFETCH(QVariant, written);
    QFETCH(int, port);
    QFETCH(bool, problem);
    QSettings file(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Halvoren"), QStringLiteral("PlantServer"));
    if (written.isValid())
        file.setValue(QStringLiteral("Connection/InstancePort"), written);
    else
        file.remove(QStringLiteral("Connection/InstancePort"));
    file.sync();
    QString why;
    const int read = AppSettings::instancePort(&why);
    file.sync();
    const QVariant kept = file.value(QStringLiteral("Connection/InstancePort"));
    QVERIFY(AppSettings::setInstancePort(m_guardPort));
    QCOMPARE(read, port);
    QCOMPARE(!why.isEmpty(), problem);
    QCOMPARE(kept.toString(), written.isValid() ? written.toString() : QStringLiteral("55033"));
}

void TestPlantServer::setStationPort(const QString &project, const LoginData *database)
{
    AppSettings::setProjectName(project);
    AppSettings::readSettings();
    AppSettings::data()->serverPort = m_port;
    if (database)
        AppSettings::data()->loginData = *database;
    QVERIFY(AppSettings::writeSettings());
}

void TestPlantServer::singleInstance()
{
    // the port of the settings is the one held
    QTcpServer holder;
    QVERIFY(holder.listen(QHostAddress::LocalHost, m_guardPort));
    Server server;
    QVERIFY(server.start({}));
    QVERIFY(server.process().waitForFinished(testsupport::HangMs));
    QCOMPARE(server.process().exitCode(), 0);
    QVERIFY(server.errors().contains(QStringLiteral("There is a server instance already running. Check system tray icon.")));
}

void TestPlantServer::languageAndLogFile()
{
    Project p;
    QVERIFY(p.open(QStringLiteral("lang")));
    QSettings locale(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("HALVOREN"), QStringLiteral("LocaleSettings"));
    locale.setValue(QStringLiteral("Other/Language"), QStringLiteral("tr"));
    locale.sync();
    // an edited file name stays
    QSettings logs(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Halvoren"),
                   QStringLiteral("DoradIraziv/lang/Logsettings"));
    logs.setValue(QStringLiteral("logging/fileName"), QStringLiteral("edited_log.txt"));
    logs.sync();

    for (int run = 0; run < 2; ++run) {
        Server server;
        QVERIFY(server.start({QStringLiteral("-dir"), p.dir.path()}));
        QVERIFY2(server.waitFor(QStringLiteral("DB Server Init OK")), qPrintable(server.story()));
        const QString qm = QDir::toNativeSeparators(Bin) + QStringLiteral("/lang/plantserver_tr.qm");
        QVERIFY2(server.waitFor(QStringLiteral("[ERR] ")), qPrintable(server.output()));
        QVERIFY(server.output().contains(QStringLiteral("Language file %1 is not found").arg(qm)));
        QVERIFY(server.output().contains(QStringLiteral("Cannot load")) == false);
        VERIFY_STOPPED_CLEANLY(server);
    }
    logs.sync();
    QCOMPARE(logs.value(QStringLiteral("logging/fileName")).toString(), QStringLiteral("edited_log.txt"));
    QCOMPARE(logs.value(QStringLiteral("logging/maxSize")).toInt(), 300000);
    QVERIFY(QFileInfo::exists(QFileInfo(logs.fileName()).absolutePath() + QStringLiteral("/edited_log.txt")));
    locale.setValue(QStringLiteral("Other/Language"), QStringLiteral("en"));
}

void TestPlantServer::demoPlant()
{
    // the start line of scripts/run, on a copy of the demo plant
    QTemporaryDir dir;
    QString why;
    QVERIFY2(makeDemoProject(dir.path(), m_port, &why), qPrintable(why));
    setStationPort(QStringLiteral("demo"));

    Server server;
    QVERIFY(server.start({QStringLiteral("-dir"), dir.path(), QStringLiteral("-start")}));
    QVERIFY2(server.waitFor(QStringLiteral("Halvoren Scada Server is running on port: %1 ").arg(m_port)),
             qPrintable(server.story()));
    QList<QStringList> children = testsupport::childrenOf(server.pid());
    QCOMPARE(children.size(), 1);
    QCOMPARE(QFileInfo(children.first().at(1)).fileName(), QStringLiteral("macrofeed"));
    const qint64 driver = children.first().first().toLongLong();
    server.drivers << driver;

    // a station logs in as the demo operator and sees the counter move
    testsupport::StationStandIn station;
    QVERIFY(station.start(m_port));
    QVERIFY(station.waitFor(QStringLiteral("ACCEPTED ")).endsWith(QStringLiteral(" project=demo")));
    station.send(QStringLiteral("signin demo wrong"));
    QVERIFY(station.waitFor(QStringLiteral("AUTH ")).startsWith(QStringLiteral("AUTH ok=0 ")));
    station.send(QStringLiteral("signin demo demo"));
    QVERIFY(station.waitFor(QStringLiteral("AUTH ")).startsWith(QStringLiteral("AUTH ok=1 rights=-1 ")));
    bool ok = false;
    const int seen = readTag(station, 1).toInt(&ok);
    QVERIFY(ok);
    QTRY_VERIFY_WITH_TIMEOUT(readTag(station, 1).toInt() > seen, testsupport::HangMs);
    // the console shows no digest of the password
    QVERIFY(!server.output().contains(QString::fromLatin1(QCryptographicHash::hash("demo", QCryptographicHash::Sha1).toHex())));
    // on the built-in pair it says so, once
    QCOMPARE(server.output().count(QStringLiteral("runs on the shared demonstration key")), 1);

    // the counter moves on its own
    QTRY_VERIFY_WITH_TIMEOUT(mirrorRxCount(1) > 0, testsupport::HangMs);
    const quint32 first = mirrorRxCount(1);
    QTRY_VERIFY_WITH_TIMEOUT(mirrorRxCount(1) > first, testsupport::HangMs);

    // the three segments and the semaphores of their locks, by their keys
    // while their key files are there
    struct Kept
    {
        QString what;
        key_t key;
        bool semaphore;
    };
    QList<Kept> kept;
    for (const char *name : {SharedMemoryLayout::TagMirrorKey, SharedMemoryLayout::CommandBufferKey,
                             SharedMemoryLayout::EventBufferKey}) {
        const QString key = QString::fromLatin1(name);
        for (const bool semaphore : {false, true}) {
            const QString file = testsupport::qtKeyFilePath(semaphore ? "qipc_systemsem_" : "qipc_sharedmemory_", key);
            const key_t unixKey = ::ftok(QFile::encodeName(file).constData(), 'Q');
            const QString what = QStringLiteral("%1 of %2").arg(QLatin1String(semaphore ? "semaphore" : "segment"), key);
            QVERIFY2(unixKey != -1, qPrintable(what + QStringLiteral(": no key file")));
            QVERIFY2((semaphore ? ::semget(unixKey, 0, 0) : ::shmget(unixKey, 0, 0)) != -1, qPrintable(what));
            kept << Kept{what, unixKey, semaphore};
        }
    }

    VERIFY_STOPPED_CLEANLY(server);
    QVERIFY(server.output().contains(QStringLiteral("Scada Server Stopped")));
    QTRY_VERIFY_WITH_TIMEOUT(!alive(driver), testsupport::HangMs);
    // the server and its driver leave nothing in the kernel
    for (const Kept &k : qAsConst(kept))
        QVERIFY2((k.semaphore ? ::semget(k.key, 0, 0) : ::shmget(k.key, 0, 0)) == -1, qPrintable(k.what + QStringLiteral(" is left")));
}

// A process killed while it made a segment's lock (a driver that attached
// before its server, a server killed in its Start) leaves the lock's count at
// 0, and every later lock on it waits. A Start takes those locks over: the
// plant runs and its driver's tag moves, and so after a server killed while
// it ran.
void TestPlantServer::startTakesOverLocksLeftAtZero()
{
    QTemporaryDir dir;
    QString why;
    QVERIFY2(makeDemoProject(dir.path(), m_port, &why), qPrintable(why));
    setStationPort(QStringLiteral("demo"));
    for (const char *key : {SharedMemoryLayout::TagMirrorKey, SharedMemoryLayout::CommandBufferKey,
                            SharedMemoryLayout::EventBufferKey})
        QVERIFY2(testsupport::leaveStuckSemaphore(QLatin1String(key), &why), qPrintable(why));

    quint32 seen = 0;
    for (const bool afterKill : {false, true}) {
        Server server;
        QVERIFY(server.start({QStringLiteral("-dir"), dir.path(), QStringLiteral("-start")}));
        QVERIFY2(server.waitFor(QStringLiteral("Halvoren Scada Server is running on port: %1 ").arg(m_port)),
                 qPrintable(server.story()));
        for (const char *line : {"Ubapxqrx_kqbqxx sharedMemory->create: 1", "sharedCmdBuffer->create: 1",
                                 "sharedHistoricalBuffer->create: 1"})
            QVERIFY2(server.output().contains(QLatin1String(line)), line);
        const QList<QStringList> children = testsupport::childrenOf(server.pid());
        QCOMPARE(children.size(), 1);
        server.drivers << children.first().first().toLongLong();
        // the macro driver's counter moves (on a kept mirror, past where it was)
        QTRY_VERIFY_WITH_TIMEOUT(mirrorRxCount(1) > seen, testsupport::HangMs);
        seen = mirrorRxCount(1);
        QTRY_VERIFY_WITH_TIMEOUT(mirrorRxCount(1) > seen, testsupport::HangMs);
        seen = mirrorRxCount(1);
        if (afterKill) {
            VERIFY_STOPPED_CLEANLY(server);
        } else {
            server.process().kill(); // its segments and locks stay, as a crash leaves them
            QVERIFY(server.process().waitForFinished(testsupport::HangMs));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!alive(server.drivers.first()), testsupport::HangMs);
    }
}

void TestPlantServer::privateKeyInTheServerOnly_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("holdsKey");
    QTest::addColumn<bool>("holdsCertificate"); // the report viewer speaks no TLS
    QTest::newRow("plantserver") << QStringLiteral("plantserver") << true << true;
    QTest::newRow("stationview") << QStringLiteral("stationview") << false << true;
    QTest::newRow("reportdesk") << QStringLiteral("reportdesk") << false << false;
}

// The built-in pair's private key is in the server's resources and in no
// program a station runs: a copy of a station must not let anyone pose as the
// server. The key resource is stored as it is, so its PEM text shows.
void TestPlantServer::privateKeyInTheServerOnly()
{
    QFETCH(QString, program);
    QFETCH(bool, holdsKey);
    QFETCH(bool, holdsCertificate);
    const QString path = Bin + QLatin1Char('/') + program;
    if (!QFileInfo::exists(path))
        QSKIP("not built");
    QFile binary(path);
    QVERIFY(binary.open(QIODevice::ReadOnly));
    const QByteArray bytes = binary.readAll();
    QCOMPARE(bytes.contains("PRIVATE KEY-----"), holdsKey);
    // the certificate travels with every program that pins the server
    QCOMPARE(bytes.contains("-----BEGIN CERTIFICATE-----"), holdsCertificate);
}

void TestPlantServer::mixedProject()
{
    if (!QFileInfo::exists(Bin + QStringLiteral("/mbgroupfeed")))
        QSKIP("mbgroupfeed is not built");
    testsupport::ModbusServerProcess plc1;
    testsupport::ModbusServerProcess plc2;
    QVERIFY2(plc1.start({QStringLiteral("--hr"), QStringLiteral("1=5")}), qPrintable(plc1.errorString()));
    QVERIFY2(plc2.start({QStringLiteral("--hr"), QStringLiteral("1=6")}), qPrintable(plc2.errorString()));

    Project p;
    QVERIFY(p.open(QStringLiteral("mixed")));
    p.channel(1, QStringLiteral("Tank1"), E_PROTOCOLTYPE_MODBUS_TCP, plc1.port());
    p.channel(2, QStringLiteral("Tank2"), E_PROTOCOLTYPE_MODBUS_TCP, plc2.port());
    p.channel(3, QStringLiteral("Calc"), E_PROTOCOLTYPE_MACRO);
    p.channel(4, QStringLiteral("GroupA"), E_PROTOCOLTYPE_HALVOREN_TCPBUS, plc1.port(), 5);
    p.channel(5, QStringLiteral("GroupB"), E_PROTOCOLTYPE_HALVOREN_TCPBUS, plc2.port(), 5);
    p.channel(6, QStringLiteral("Bacnet"), E_PROTOCOLTYPE_BACNET_MSTP);
    p.channel(7, QStringLiteral("../x"), E_PROTOCOLTYPE_MODBUS_TCP, plc1.port());
    p.tag(101, 1, E_VARIABLETYPE_S16);
    p.tag(201, 2, E_VARIABLETYPE_U16);
    p.tag(301, 3, E_VARIABLETYPE_FLT, QStringLiteral("[o0 = o0 + 1][E]"));
    p.tag(401, 4, E_VARIABLETYPE_S16);
    p.tag(501, 5, E_VARIABLETYPE_S16);
    p.tag(601, 6, E_VARIABLETYPE_S16);
    QVERIFY(p.db->executeQuery(
        QStringLiteral("INSERT INTO users (user_id, active, username, password, rights, rights2, groups, groups2, "
                       "specialroles) VALUES (1, 1, 'op', '%1', -1, -1, 0, 0, 0)")
            .arg(QString::fromLatin1(QCryptographicHash::hash("op-pass", QCryptographicHash::Sha1).toHex()))));
    setStationPort(QStringLiteral("mixed"));

    // a driver of someone else, under a driver's name
    QTemporaryDir other;
    const QString decoyPath = other.filePath(QStringLiteral("mbtcpfeed"));
    QVERIFY(QFile::copy(QStringLiteral(DECOYDRIVER), decoyPath));
    QProcess decoy;
    decoy.start(decoyPath, QStringList());
    QVERIFY(decoy.waitForStarted(testsupport::HangMs));

    Server server;
    QVERIFY(server.start({QStringLiteral("-dir"), p.dir.path(), QStringLiteral("-start")}));
    QVERIFY2(server.waitFor(QStringLiteral("Halvoren Scada Server is running on port: %1 ").arg(m_port)),
             qPrintable(server.story()));
    const QString out = server.output();
    const int channels = out.indexOf(QStringLiteral("Channel List Loaded"));
    const int tags = out.indexOf(QStringLiteral("Tag List Loaded"));
    const int users = out.indexOf(QStringLiteral("User List Loaded"));
    QVERIFY(channels > 0 && channels < tags && tags < users);
    QVERIFY(out.contains(QStringLiteral("Channel name \"../x\" cannot name a file")));

    QStringList started;
    for (const QStringList &child : testsupport::childrenOf(server.pid())) {
        server.drivers << child.first().toLongLong();
        started << QFileInfo(child.at(1)).fileName() + QLatin1Char(' ') + child.mid(2).join(QLatin1Char(' '));
    }
    started.sort();
    QCOMPARE(started, (QStringList{QStringLiteral("macrofeed ") + p.ini(QStringLiteral("Calc")),
                                   QStringLiteral("mbgroupfeed ") + p.ini(QStringLiteral("GroupA")) + QLatin1Char(' ')
                                       + p.ini(QStringLiteral("GroupB")),
                                   QStringLiteral("mbtcpfeed ") + p.ini(QStringLiteral("Tank1")),
                                   QStringLiteral("mbtcpfeed ") + p.ini(QStringLiteral("Tank2"))}));
    QVERIFY(QFileInfo::exists(p.ini(QStringLiteral("Bacnet")))); // its ini, no driver

    QSharedMemory mirror(QString::fromLatin1(SharedMemoryLayout::TagMirrorKey));
    QVERIFY(mirror.attach(QSharedMemory::ReadOnly));
    const auto *mirrored = static_cast<const pEtiketItem_t *>(mirror.constData());
    const QList<QPair<int, int>> types{{101, 0}, {201, 1}, {301, 6}, {401, 0}, {501, 0}, {601, 0}};
    for (const auto &t : types) {
        QCOMPARE(int(mirrored[t.first].Id), t.first);
        QCOMPARE(int(mirrored[t.first].Type & 0xFF), t.second);
    }
    mirror.detach();

    // a logged-in station reads a device's register, writes it, and its next
    // reads bring the device's new value back
    testsupport::StationStandIn station;
    QVERIFY(station.start(m_port));
    station.send(QStringLiteral("signin op op-pass"));
    QVERIFY(station.waitFor(QStringLiteral("AUTH ")).startsWith(QStringLiteral("AUTH ok=1 ")));
    QTRY_COMPARE_WITH_TIMEOUT(readTag(station, 101), QVariant(5), testsupport::HangMs);
    char value[8];
    QVERIFY(TagValueCodec::writeValue(E_VARIABLETYPE_S16, 1234, value));
    station.send(QStringLiteral("write 101 ") + QString::fromLatin1(QByteArray(value, 8).toHex()));
    testsupport::ModbusTestClient device(plc1.port());
    QTRY_COMPARE_WITH_TIMEOUT(device.readHolding(1, 1), QVector<quint16> { 1234 }, testsupport::HangMs);
    QTRY_COMPARE_WITH_TIMEOUT(readTag(station, 101), QVariant(1234), testsupport::HangMs);
    QVERIFY(server.output().contains(QStringLiteral("Write Request from op --> Etiketid: 101 , Value :1234")));

    VERIFY_STOPPED_CLEANLY(server);
    for (qint64 pid : qAsConst(server.drivers))
        QTRY_VERIFY_WITH_TIMEOUT(!alive(pid), testsupport::HangMs);
    QCOMPARE(decoy.state(), QProcess::Running);
    decoy.kill();
    decoy.waitForFinished();
}

void TestPlantServer::detachedDriversEndedByPid()
{
    Project p;
    QVERIFY(p.open(QStringLiteral("detached"), 1));
    p.channel(1, QStringLiteral("Calc"), E_PROTOCOLTYPE_MACRO);
    p.tag(11, 1, E_VARIABLETYPE_FLT, QStringLiteral("[o0 = o0 + 1][E]"));
    setStationPort(QStringLiteral("detached"));

    Server server;
    QVERIFY(server.start({QStringLiteral("-dir"), p.dir.path(), QStringLiteral("-start")}));
    QVERIFY2(server.waitFor(QStringLiteral("Halvoren Scada Server is running on port")),
             qPrintable(server.story()));
    // not a child: the PID file knows it
    QTRY_VERIFY_WITH_TIMEOUT(
        QFileInfo::exists(p.dir.path() + QStringLiteral("/tmp/drivers.pid")), testsupport::HangMs);
    const QByteArray record = testsupport::readFile(p.dir.path() + QStringLiteral("/tmp/drivers.pid"));
    const qint64 pid = record.left(record.indexOf('\t')).toLongLong();
    QVERIFY(pid > 1);
    server.drivers << pid;
    QVERIFY(alive(pid));
    QVERIFY(testsupport::childrenOf(server.pid()).isEmpty());
    VERIFY_STOPPED_CLEANLY(server);
    QTRY_VERIFY_WITH_TIMEOUT(!alive(pid), testsupport::HangMs);
    QVERIFY(!QFileInfo::exists(p.dir.path() + QStringLiteral("/tmp/drivers.pid")));
}

// Drivers that ignore SIGTERM are forced together, not one after another, so
// a signalled stop with three of them still ends within its bound, cleanly.
void TestPlantServer::stuckDriversForcedTogether()
{
    QTemporaryDir bin; // the server starts the drivers found beside itself
    QVERIFY(QFile::copy(Bin + QStringLiteral("/plantserver"), bin.filePath(QStringLiteral("plantserver"))));
    QVERIFY(QFile::copy(QStringLiteral(DECOYDRIVER), bin.filePath(QStringLiteral("macrofeed"))));
    Project p;
    QVERIFY(p.open(QStringLiteral("stuck")));
    for (int c = 1; c <= 3; ++c) {
        p.channel(c, QStringLiteral("Calc%1").arg(c), E_PROTOCOLTYPE_MACRO);
        p.tag(10 + c, c, E_VARIABLETYPE_FLT, QStringLiteral("[o0 = o0 + 1][E]"));
    }
    setStationPort(QStringLiteral("stuck"));

    Server server;
    QVERIFY(server.start({QStringLiteral("-dir"), p.dir.path(), QStringLiteral("-start")},
                         bin.filePath(QStringLiteral("plantserver"))));
    QVERIFY2(server.waitFor(QStringLiteral("Halvoren Scada Server is running on port")),
             qPrintable(server.story()));
    QTRY_COMPARE_WITH_TIMEOUT(testsupport::childrenOf(server.pid()).size(), 3, testsupport::HangMs);
    for (const QStringList &child : testsupport::childrenOf(server.pid()))
        server.drivers << child.at(0).toLongLong();
    VERIFY_STOPPED_CLEANLY(server);
    for (qint64 pid : qAsConst(server.drivers))
        QTRY_VERIFY_WITH_TIMEOUT(!alive(pid), testsupport::HangMs);
}

void TestPlantServer::stopWritesTheLastRows()
{
    REQUIRE_PG();
    testsupport::LogDb db;
    QString why;
    QVERIFY2(db.open(&why), qPrintable(why));
    Project p;
    QVERIFY(p.open(db));
    // logged tags of a channel without a driver: their only rows are the
    // disconnection rows Stop writes
    const int logged = 300;
    p.channel(1, QStringLiteral("Field"), E_PROTOCOLTYPE_BACNET_MSTP);
    for (int id = 1; id <= logged; ++id)
        p.tag(id, 1, E_VARIABLETYPE_S16, QString(), true);
    const LoginData login = testsupport::pgLogin(db.name());
    setStationPort(db.name(), &login);
    const QString nullRows = QStringLiteral("SELECT count(*) FROM logs.tag_log WHERE data_value IS NULL");

    {
        // SIGTERM as soon as the plant runs: the same Stop, every row written
        Server server;
        QVERIFY(server.start({QStringLiteral("-dir"), p.dir.path(), QStringLiteral("-start")}));
        QVERIFY2(server.waitFor(QStringLiteral("Halvoren Scada Server is running on port")),
                 qPrintable(server.story()));
        VERIFY_STOPPED_CLEANLY(server);
        QCOMPARE(db.one(nullRows), QString::number(logged));
    }

    // another session holds the log table: the logger hangs in its insert,
    // and the program still ends, after its bound, with exit code 0
    Server server;
    QVERIFY(server.start({QStringLiteral("-dir"), p.dir.path(), QStringLiteral("-start")}));
    QVERIFY2(server.waitFor(QStringLiteral("Halvoren Scada Server is running on port")),
             qPrintable(server.story()));
    QSqlDatabase holder = QSqlDatabase::database(db.pdb->connectionName());
    QVERIFY(holder.transaction());
    QVERIFY(QSqlQuery(holder).exec(QStringLiteral("LOCK TABLE logs.tag_log IN ACCESS EXCLUSIVE MODE")));
    VERIFY_STOPPED_CLEANLY(server);
    QVERIFY(holder.rollback());
    QVERIFY2(server.output().contains(QStringLiteral("Log writer still busy")), qPrintable(server.output()));
    QVERIFY(server.output().contains(QStringLiteral("Worker thread \"logger\" did not end within")));
    QVERIFY(server.output().contains(QStringLiteral("Scada Server Stopped")));
}

void TestPlantServer::headlessProjectThatCannotRun_data()
{
    QTest::addColumn<bool>("withIni");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("folder without a project ini")
        << false << 2 << QStringList{QStringLiteral("project file not found here")};
    QTest::newRow("database refuses the connection")
        << true << 3
        << QStringList{QStringLiteral("The database login cannot be asked for: cancelled (no display: the default "
                                      "answer is taken)"),
                       QStringLiteral("Plant Server: Cannot connect to database ! Please check your database username "
                                      "and password (no display: the default answer is taken)")};
}

// Without a display nobody answers a box: its text goes to the console and
// the program ends with a non-zero status instead of waiting for ever.
void TestPlantServer::headlessProjectThatCannotRun()
{
    QFETCH(bool, withIni);
    QFETCH(int, exitCode);
    QFETCH(QStringList, lines);
    Project p;
    if (withIni) {
        QVERIFY(p.writeIni(QStringLiteral("refused"), DB_PGSQL, 0));
        LoginData login = testsupport::pgLogin(QStringLiteral("refused"));
        login.serverPort = testsupport::freeLocalPort(); // nobody listens there
        setStationPort(QStringLiteral("refused"), &login);
    }
    // started by hand (with "-start" the database is waited for)
    Server server;
    QVERIFY(server.start({QStringLiteral("-dir"), p.dir.path()}));
    QVERIFY2(server.process().waitForFinished(testsupport::HangMs), qPrintable(server.output()));
    QCOMPARE(server.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(server.process().exitCode(), exitCode);
    lines << QStringLiteral("The project cannot run: the server ends");
    for (const QString &line : qAsConst(lines))
        QVERIFY2(server.output().contains(line), qPrintable(server.output()));
}

// Started with "-start", as the watchdog starts it, before its database is
// up: no box, one console line, and the plant runs once the database answers.
void TestPlantServer::unattendedStartWaitsForTheDatabase()
{
    REQUIRE_PG();
    testsupport::LogDb db;
    QString why;
    QVERIFY2(db.open(&why), qPrintable(why));
    Project p;
    QVERIFY(p.open(db));
    p.channel(1, QStringLiteral("Field"), E_PROTOCOLTYPE_BACNET_MSTP);
    p.tag(1, 1, E_VARIABLETYPE_S16);
    const testsupport::PgServer pg = testsupport::pgServer();
    testsupport::LateTcpProxy database(pg.host, quint16(pg.port));
    QVERIFY(database.port() != 0);
    LoginData login = testsupport::pgLogin(db.name());
    login.serverPort = database.port(); // refused until it opens
    setStationPort(db.name(), &login);

    Server server;
    QVERIFY(server.start({QStringLiteral("-dir"), p.dir.path(), QStringLiteral("-start")}));
    const QString waiting = QStringLiteral("The project database is not reachable yet: the server waits for it");
    QVERIFY2(server.waitFor(waiting), qPrintable(server.story()));
    QVERIFY(database.open());
    QVERIFY2(server.waitFor(QStringLiteral("Halvoren Scada Server is running on port: %1 ").arg(m_port),
                 testsupport::LongHangMs),
        qPrintable(server.story()));
    const QString out = server.output();
    QCOMPARE(out.count(waiting), 1);
    QVERIFY2(!out.contains(QStringLiteral("no display")) && !out.contains(QStringLiteral("Server will not start")),
             qPrintable(out));
    QVERIFY(out.indexOf(QStringLiteral("DB Server Init OK")) > out.indexOf(waiting));
    VERIFY_STOPPED_CLEANLY(server);
}

void TestPlantServer::signalEndsEveryState_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("stopped") << QStringLiteral("stopped");
    QTest::newRow("running") << QStringLiteral("running");
    QTest::newRow("database never answers") << QStringLiteral("hung");
}

// SIGTERM ends the program within its 4 s bound whatever it is doing, a start
// stuck on a database that accepts the connection and never answers included.
void TestPlantServer::signalEndsEveryState()
{
    QFETCH(QString, state);
    Project p;
    QTcpServer silent; // accepts, never answers
    QStringList args{QStringLiteral("-dir"), p.dir.path()};
    QString reached;
    if (state == QLatin1String("hung")) {
        QVERIFY(p.writeIni(QStringLiteral("hung"), DB_PGSQL, 0));
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        LoginData login = testsupport::pgLogin(QStringLiteral("hung"));
        login.serverPort = silent.serverPort();
        setStationPort(QStringLiteral("hung"), &login);
        reached = QStringLiteral("Preparing project database connection");
    } else {
        QVERIFY(p.open(QStringLiteral("sig")));
        setStationPort(QStringLiteral("sig"));
        if (state == QLatin1String("running"))
            args << QStringLiteral("-start");
        reached = state == QLatin1String("running") ? QStringLiteral("Halvoren Scada Server is running on port")
                                                     : QStringLiteral("DB Server Init OK");
    }
    Server server;
    QVERIFY(server.start(args));
    QVERIFY2(server.waitFor(reached), qPrintable(server.story()));
    if (state == QLatin1String("hung")) {
        QTRY_VERIFY_WITH_TIMEOUT(
            silent.hasPendingConnections(), testsupport::HangMs); // the start waits on it now
        QTest::qWait(300);
    }
    QElapsedTimer clock;
    clock.start();
    QVERIFY(::kill(pid_t(server.pid()), SIGTERM) == 0);
    QVERIFY2(server.process().waitForFinished(testsupport::HangMs), qPrintable(server.story()));
    // Past the program's own 4 s, room for a loaded machine to deliver the
    // signal and reap the process; a stop without a bound would hang.
    QVERIFY2(clock.elapsed() < 4000 + 6000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(server.process().exitStatus(), QProcess::NormalExit);
}

QTEST_MAIN(TestPlantServer)
#include "tst_plantserver.moc"
