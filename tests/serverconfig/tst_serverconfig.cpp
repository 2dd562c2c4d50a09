/*
 * Checks how CoreApp loads a project ini and how AppSettings reads and writes the per-user
 * settings file, with the user config home pointed into a temporary folder. The project tests
 * build a CoreApp from a console and an argument list, where -dir names the folder and -start
 * turns on autostart. They then call load_project_information and compare the resulting
 * ServerParameters, log lines and clean-up timer. AppSettings keeps static state: setProjectName
 * picks the file, readSettings fills data() and writeSettings stores it, so each settings test
 * uses its own project name and some reset data() first. Comm::initialize then hands the loaded
 * limits to its client acceptor and may log a line about the TLS key pair.
 */
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "alarmclock.h"
#include "appsettings.h"
#include "comm.h"
#include "coreapp.h"
#include "socket/tlssettings.h"
#include "srvr/clientacceptor.h"
#include "plainconsole.h"
#include "testsupport.h"

using namespace plantserver;
using testsupport::LogCapture;

namespace {

// The only mode the settings file may end with: read and write for the owner.
const QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// owner, group and others; the "User" bits only repeat the owner's
QFile::Permissions modeOf(const QString &path)
{
    return QFile(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

// QVERIFY in a helper returns only from the helper, so callers go on after a failed write and fail
// later, on the load.
void writeIni(const QString &folder, const QString &text)
{
    QDir().mkpath(folder);
    QVERIFY(testsupport::writeFile(folder + QStringLiteral("/HalvorenScada.ini"), text.toUtf8()));
}

// Where the project ini is looked for when no -dir is given.
QString defaultIniPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/project/HalvorenScada.ini");
}

} // namespace

class tst_ServerConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    // project information
    void projectFromDirSwitch();
    void projectName_data();
    void projectName();
    void missingProjectFile_data();
    void missingProjectFile();
    void bareFileNameUsesDefaultBaseFolder();
    void secondLoadPicksUpEdits();

    // settings
    void freshSettings();
    void writtenFile();
    void keyPairsAndColumnsReadBack();
    void olderFileIsTightened();
    void connectionLimits_data();
    void connectionLimits();
    void demonstrationKeyLine_data();
    void demonstrationKeyLine();

private:
    // Shared by all tests. The config home and every project folder live inside it and are removed
    // with it.
    QTemporaryDir m_tmp;
};

void tst_ServerConfig::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    // Set before any settings are opened, so QSettings user-scope files, such as the one
    // freshSettings names, land under the temporary folder.
    qputenv("XDG_CONFIG_HOME", m_tmp.filePath(QStringLiteral("config")).toLocal8Bit());
}

void tst_ServerConfig::projectFromDirSwitch()
{
    const QString folder = m_tmp.filePath(QStringLiteral("p1"));
    // The version is the largest 64-bit unsigned value and must be read without loss; the name is
    // given in mixed case.
    writeIni(folder, QStringLiteral("[EkranSize]\nDebug=2\n"
                                    "[EtiketDosyasi]\nEtiketFile=Pump.tcf\n"
                                    "[Proje]\nPROJECT_NAME=Water\nPROJECT_VERSION=18446744073709551615\n"
                                    "EnableAutoClean=true\nAutoCleanRunTime=03:00:00\nCleanTagLogs=true\n"
                                    "ClientReportsText=Raporlar\n"));
    LogCapture log;
    PlainConsole console;
    // The -dir value ends in a slash, yet the stored folders have it stripped, and the tmp folder
    // is rebuilt as the folder plus "/tmp/".
    CoreApp core(&console, nullptr, {QStringLiteral("plantserver"), QStringLiteral("-dir"), folder + QLatin1Char('/')});
    QVERIFY(core.load_project_information());

    const ServerParameters p = core.params();
    QCOMPARE(p.m_projectFolder, folder);
    QCOMPARE(p.m_rootFolder, folder);
    QCOMPARE(p.m_tmpFolder, folder + QStringLiteral("/tmp/"));
    QCOMPARE(p.Debug, 2);
    QCOMPARE(p.FilePathEtiket, QStringLiteral("Pump.tcf"));
    // Project names are lower-cased. With the default SQLite type, the database is a file named
    // after the project in the project folder.
    QCOMPARE(p.ProjectName, QStringLiteral("water"));
    QCOMPARE(p.ProjectVersion, Q_UINT64_C(18446744073709551615));
    QCOMPARE(int(p.DBType), int(DB_SQLITE));
    QCOMPARE(p.DBName, folder + QStringLiteral("/water.db"));
    // There is no -start among the arguments.
    QVERIFY(!p.m_autostart);
    QVERIFY(p.m_autoCleanerEnabled);
    QCOMPARE(p.m_autoCleanRunTime, QTime(3, 0));
    // Each log kind is cleaned only if its own key is true; only CleanTagLogs is set here.
    QVERIFY(p.m_cleanerTagLogs && !p.m_cleanerAlarmLogs && !p.m_cleanerEventLogs);
    QCOMPARE(p.m_clientReportsText, QStringLiteral("Raporlar"));
    // defaults of absent keys
    QCOMPARE(p.m_autoCleanOlderThan, 7);
    QCOMPARE(p.m_clientCfaultTimeout, 30);
    QCOMPARE(p.m_clientCfaultBgColor, QStringLiteral("#FF0000"));
    QCOMPARE(p.m_clientCfaultTxtColor, QStringLiteral("#000000"));
    QCOMPARE(p.m_clientAccDenBgColor, QStringLiteral("#000080"));
    QCOMPARE(p.m_clientAccDenTxtColor, QStringLiteral("#FFFFFF"));
    QCOMPARE(p.m_clientAlarmsIcon, QString());

    // The clean-up timer is armed at AutoCleanRunTime once auto-clean is enabled.
    QCOMPARE(core.getCleanTimer()->alarmTime(), QTime(3, 0));
    // The log line shows the path with native separators.
    QCOMPARE(log.count(QStringLiteral("[OK] ini file found : ") + QDir::toNativeSeparators(folder)
                       + QStringLiteral("/HalvorenScada.ini")),
             1);
    QCOMPARE(log.count(QStringLiteral("[INFO] < water > project selected")), 1);
    QCOMPARE(console.windowTitle(), QStringLiteral("PlantServer 0.9.59 - water"));
    // The settings scope is derived from the lower-cased project name, and the database name and
    // type are copied into the login data.
    QCOMPARE(AppSettings::proName(), QStringLiteral("DoradIraziv/water/"));
    QCOMPARE(AppSettings::data()->loginData.dbName, p.DBName);
    QCOMPARE(AppSettings::data()->loginData.dbType, int(DB_SQLITE));
}

void tst_ServerConfig::projectName_data()
{
    QTest::addColumn<QString>("proje");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("dbName"); // "@" stands for the project folder
    // Without PROJECT_NAME the name comes from the tag file, Pump.tcf, lower-cased and without its
    // extension.
    QTest::newRow("from the tag file") << QStringLiteral("") << "pump" << "@/pump.db";
    QTest::newRow("given, lower-cased") << QStringLiteral("PROJECT_NAME=Tank\n") << "tank" << "@/tank.db";
    // DB_TYPE=1 gives a server database, named by the bare project name instead of a file path.
    QTest::newRow("postgresql") << QStringLiteral("PROJECT_NAME=Tank\nDB_TYPE=1\n") << "tank" << "tank";
}

void tst_ServerConfig::projectName()
{
    QFETCH(QString, proje);
    QFETCH(QString, name);
    QFETCH(QString, dbName);
    // Each row gets its own folder, named by its data tag, so rows never read each other's ini.
    const QString folder = m_tmp.filePath(QStringLiteral("name-") + QString::fromLatin1(QTest::currentDataTag()));
    writeIni(folder, QStringLiteral("[EtiketDosyasi]\nEtiketFile=Pump.tcf\n[Proje]\n") + proje);
    PlainConsole console;
    CoreApp core(&console, nullptr, {QStringLiteral("plantserver"), QStringLiteral("-dir"), folder});
    QVERIFY(core.load_project_information());
    QCOMPARE(core.params().ProjectName, name);
    QCOMPARE(core.params().DBName, QString(dbName).replace(QLatin1Char('@'), folder));
}

void tst_ServerConfig::missingProjectFile_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("autostart");
    const QString nowhere = m_tmp.filePath(QStringLiteral("nowhere"));
    // Without -dir the default path is searched. -start is parsed even when the file is missing,
    // as the autostart column shows.
    QTest::newRow("no arguments") << QStringList{"plantserver"} << defaultIniPath() << false;
    QTest::newRow("-start only") << QStringList{"plantserver", "-start"} << defaultIniPath() << true;
    QTest::newRow("-dir") << QStringList{"plantserver", "-dir", nowhere}
                          << nowhere + QStringLiteral("/HalvorenScada.ini") << false;
}

void tst_ServerConfig::missingProjectFile()
{
    QFETCH(QStringList, args);
    QFETCH(QString, path);
    QFETCH(bool, autostart);
    LogCapture log;
    PlainConsole console;
    CoreApp core(&console, nullptr, args);
    // The load fails, logs the searched path exactly once and leaves the project name empty.
    QVERIFY(!core.load_project_information());
    QCOMPARE(log.count(QStringLiteral("[ERROR] \" %1 \"   : project file not found here  ").arg(path)), 1);
    QCOMPARE(core.params().m_autostart, autostart);
    QVERIFY(core.params().ProjectName.isEmpty());
}

void tst_ServerConfig::bareFileNameUsesDefaultBaseFolder()
{
    // "-dir" with nothing after it: the bare file name, found in the working
    // directory; the SQLite file stays in the default base folder
    const QString folder = m_tmp.filePath(QStringLiteral("cwd"));
    writeIni(folder, QStringLiteral("[Proje]\nPROJECT_NAME=Pump\n"));
    // The working directory is restored before the result is checked, since a failing QVERIFY
    // returns at once and would leave later tests in the wrong directory.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder));
    PlainConsole console;
    CoreApp core(&console, nullptr, {QStringLiteral("plantserver"), QStringLiteral("-start"), QStringLiteral("-dir")});
    const bool found = core.load_project_information();
    QDir::setCurrent(before);
    QVERIFY(found);
    QVERIFY(core.params().m_autostart);
    // Compared in canonical form, because the folder is reached through the working directory.
    QCOMPARE(core.params().m_projectFolder, QDir(folder).canonicalPath());
    QCOMPARE(core.params().DBName, QCoreApplication::applicationDirPath() + QStringLiteral("/project/pump.db"));
}

void tst_ServerConfig::secondLoadPicksUpEdits()
{
    const QString folder = m_tmp.filePath(QStringLiteral("edits"));
    writeIni(folder, QStringLiteral("[Proje]\nPROJECT_NAME=a\nEnableAutoClean=true\nAutoCleanRunTime=03:00:00\n"));
    PlainConsole console;
    CoreApp core(&console, nullptr, {QStringLiteral("plantserver"), QStringLiteral("-dir"), folder});
    QVERIFY(core.load_project_information());
    // The file is rewritten between two loads on the same CoreApp, and the second load takes the
    // new name and age limit.
    writeIni(folder, QStringLiteral("[Proje]\nPROJECT_NAME=b\nEnableAutoClean=false\nAutoCleanRunTime=04:00:00\n"
                                    "AutoCleanOlderThan=30\n"));
    QVERIFY(core.load_project_information());
    QCOMPARE(core.params().ProjectName, QStringLiteral("b"));
    QCOMPARE(core.params().m_autoCleanOlderThan, 30);
    // switching the clean-up off leaves the armed clock as it was
    QCOMPARE(core.getCleanTimer()->alarmTime(), QTime(3, 0));
}

void tst_ServerConfig::freshSettings()
{
    // AppSettings is static and carries over between tests, so each test picks its own project
    // name and thereby its own file.
    AppSettings::setProjectName(QStringLiteral("fresh"));
    QVERIFY(!QFile::exists(AppSettings::fileName()));
    AppSettings::readSettings();
    const AppData *d = AppSettings::data();
    // The file sits under the redirected config home, in a folder per project.
    QCOMPARE(AppSettings::fileName(),
             m_tmp.filePath(QStringLiteral("config/Halvoren/DoradIraziv/fresh/PlantServer.ini")));
    QCOMPARE(d->serverPort, 560);
    QCOMPARE(d->loginData.serverAdr, QStringLiteral("localhost"));
    QCOMPARE(d->loginData.serverPort, 5432);
    QCOMPARE(d->loginData.dbUserName, QStringLiteral("anonymous"));
    QCOMPARE(d->loginData.dbPassword, QString());
    QCOMPARE(d->SMTP_port, 465);
    QCOMPARE(d->SMTP_mailDelay, 300);
    QCOMPARE(d->SMTP_host, QString());
    QCOMPARE(d->genData.language, QStringLiteral("en"));
    QCOMPARE(d->genData.workingDir, QDir::homePath());
    QCOMPARE(d->userData.userName, QStringLiteral("anonym"));
    QVERIFY(!d->winData.windowColor.isValid());
    QVERIFY(d->isLoggingActive && d->isLoggingDisconnections);
    // There are ten columns by default, all shown.
    QCOMPARE(d->colvisibility.size(), 10);
    for (bool shown : d->colvisibility)
        QVERIFY(shown);
    // reading creates nothing
    QVERIFY(!QFile::exists(AppSettings::fileName()));
}

void tst_ServerConfig::writtenFile()
{
    AppSettings::setProjectName(QStringLiteral("written"));
    AppSettings::readSettings();
    AppData *d = AppSettings::data();
    // The passwords set here must not appear in any log line written while saving, as checked
    // below.
    d->loginData.dbPassword = QStringLiteral("s3cret-db");
    d->loginData.dbName = QStringLiteral("written");
    d->SMTP_pwd = QStringLiteral("s3cret-mail");
    d->winData.windowColor = QColor(QStringLiteral("#123456"));
    // Adds columns 10 and 11, so twelve are written.
    for (int i = 10; i < 12; ++i)
        d->colvisibility.insert(i, true);

    LogCapture log;
    QVERIFY(AppSettings::writeSettings());
    const QString path = AppSettings::fileName();
    QCOMPARE(modeOf(path), OwnerOnly);
    for (const QString &line : log.lines()) {
        QVERIFY2(!line.contains(QLatin1String("s3cret")), qPrintable(line));
    }

    QSettings raw(path, QSettings::IniFormat);
    QCOMPARE(raw.value(QStringLiteral("General/size")).toInt(), 0);
    QCOMPARE(raw.value(QStringLiteral("SMTP/size")).toInt(), 0);
    // The colour and the logging flag are written under WindowColor and IsLogging, not under Color
    // and IsLoggingActive, which keyPairsAndColumnsReadBack seeds and still reads.
    QVERIFY(raw.contains(QStringLiteral("MainWindow/WindowColor")));
    QVERIFY(!raw.contains(QStringLiteral("MainWindow/Color")));
    QVERIFY(raw.contains(QStringLiteral("Logging/IsLogging")));
    QVERIFY(!raw.contains(QStringLiteral("Logging/IsLoggingActive")));
    QCOMPARE(raw.value(QStringLiteral("Login/DbName")).toString(), QStringLiteral("written"));
    QCOMPARE(raw.value(QStringLiteral("Login/DbPassword")).toString(), QStringLiteral("s3cret-db"));
    QCOMPARE(raw.value(QStringLiteral("Connection/Port")).toInt(), 560);
    QCOMPARE(raw.value(QStringLiteral("TagMonitor.VisibleColumns/size")).toInt(), 12);
    // QSettings numbers array elements from 1, and each element keeps its column number as its
    // key, so column 11 is element 12, key 11.
    QCOMPARE(raw.value(QStringLiteral("TagMonitor.VisibleColumns/12/11")).toBool(), true);

    // a rewrite keeps the file owner-only
    QVERIFY(AppSettings::writeSettings());
    QCOMPARE(modeOf(path), OwnerOnly);
}

void tst_ServerConfig::keyPairsAndColumnsReadBack()
{
    AppSettings::setProjectName(QStringLiteral("pairs"));
    const QString path = AppSettings::fileName();
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        // a file as the earlier server left it: only the read keys
        QSettings raw(path, QSettings::IniFormat);
        raw.setValue(QStringLiteral("MainWindow/Color"), QColor(Qt::red));
        raw.setValue(QStringLiteral("Logging/IsLoggingActive"), false);
        raw.setValue(QStringLiteral("Connection/Port"), 4560);
        // An array of three in which only the element at index 1, column 1, is hidden. Columns not
        // in the file default to shown.
        raw.beginWriteArray(QStringLiteral("TagMonitor.VisibleColumns"), 3);
        raw.setArrayIndex(1);
        raw.setValue(QStringLiteral("1"), false);
        raw.endArray();
    }
    AppSettings::readSettings();
    AppData *d = AppSettings::data();
    QCOMPARE(d->winData.windowColor, QColor(Qt::red));
    QVERIFY(!d->isLoggingActive);
    QCOMPARE(d->serverPort, 4560);
    // Ten columns come back even though the file lists three.
    QCOMPARE(d->colvisibility.size(), 10);
    QCOMPARE(d->colvisibility.value(1), false);
    QCOMPARE(d->colvisibility.value(9), true);

    // what this server writes, it reads back
    d->winData.windowColor = QColor(QStringLiteral("#00ff00"));
    d->isLoggingActive = false;
    d->colvisibility.clear();
    for (int i = 0; i < 12; ++i)
        d->colvisibility.insert(i, i % 2 == 0);
    QVERIFY(AppSettings::writeSettings());
    *d = AppData();
    AppSettings::readSettings();
    QCOMPARE(d->winData.windowColor, QColor(QStringLiteral("#00ff00")));
    QVERIFY(!d->isLoggingActive);
    QCOMPARE(d->colvisibility.size(), 10); // only the first ten come back
    QCOMPARE(d->colvisibility.value(3), false);
    QCOMPARE(d->colvisibility.value(8), true);
}

void tst_ServerConfig::olderFileIsTightened()
{
    AppSettings::setProjectName(QStringLiteral("older"));
    const QString path = AppSettings::fileName();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The file is readable by group and others beforehand. readSettings still reads the password
    // and narrows the mode to owner-only.
    QVERIFY(testsupport::writeFile(path, "[Login]\nDbPassword=old\n"));
    QVERIFY(QFile::setPermissions(path, OwnerOnly | QFile::ReadGroup | QFile::ReadOther));
    AppSettings::readSettings();
    QCOMPARE(AppSettings::data()->loginData.dbPassword, QStringLiteral("old"));
    QCOMPARE(modeOf(path), OwnerOnly);
}

void tst_ServerConfig::connectionLimits_data()
{
    QTest::addColumn<QString>("connection"); // lines of the [Connection] group
    QTest::addColumn<int>("sessions");
    QTest::addColumn<qint64>("queued");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QList<int>>("login"); // delay, longest delay, failures per session

    // The defaults are 1000 sessions, 64 MiB queued per session and 256 MiB in total, with a login
    // delay of 500, a longest delay of 30000 and 10 failures.
    QTest::newRow("defaults") << QString() << 1000 << qint64(64 * 1024 * 1024) << qint64(256 * 1024 * 1024)
                              << QList<int>{500, 30000, 10};
    // 5000000000 is more than 32 bits can hold, so the total limit must be read as 64-bit.
    QTest::newRow("set") << QStringLiteral("MaxSessions=7\nMaxQueuedBytes=1048576\nMaxQueuedBytesTotal=5000000000\n"
                                           "LoginDelay=20\nLoginDelayMax=80\nLoginFailuresPerSession=3\n")
                         << 7 << qint64(1048576) << qint64(5000000000) << QList<int>{20, 80, 3};
    // A negative, non-numeric, zero, empty or out-of-range value each falls back to its own
    // default rather than being clamped.
    QTest::newRow("bad values give the default")
        << QStringLiteral("MaxSessions=-1\nMaxQueuedBytes=lots\nMaxQueuedBytesTotal=0\nLoginDelay=99999999999\n"
                          "LoginDelayMax=\nLoginFailuresPerSession=-10\n")
        << 1000 << qint64(64 * 1024 * 1024) << qint64(256 * 1024 * 1024) << QList<int>{500, 30000, 10};
}

// The station limits come from the server's settings and reach the listener.
void tst_ServerConfig::connectionLimits()
{
    QFETCH(QString, connection);
    QFETCH(int, sessions);
    QFETCH(qint64, queued);
    QFETCH(qint64, total);
    QFETCH(QList<int>, login);
    // A project per row, so each row reads a file holding only its own [Connection] lines.
    AppSettings::setProjectName(QStringLiteral("limits-%1").arg(QTest::currentDataTag()));
    const QString path = AppSettings::fileName();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QVERIFY(testsupport::writeFile(path, ("[Connection]\n" + connection).toUtf8()));
    *AppSettings::data() = AppData();
    AppSettings::readSettings();
    const AppData *d = AppSettings::data();
    QCOMPARE(d->maxSessions, sessions);
    QCOMPARE(d->maxQueuedBytes, queued);
    QCOMPARE(d->maxQueuedBytesTotal, total);
    QCOMPARE((QList<int>{d->loginDelay, d->loginDelayMax, d->loginFailuresPerSession}), login);

    PlainConsole console;
    CoreApp core(&console, nullptr, {QStringLiteral("plantserver")});
    // Comm::initialize builds the client acceptor from the settings just read.
    Comm comm(&core);
    comm.initialize();
    QVERIFY(comm.clientAcceptor());
    QCOMPARE(comm.clientAcceptor()->maxSessions(), sessions);
    QCOMPARE(comm.clientAcceptor()->maxQueuedBytes(), queued);
    QCOMPARE(comm.clientAcceptor()->maxTotalQueuedBytes(), total);

    // what the server writes, it reads back
    QVERIFY(AppSettings::writeSettings());
    QSettings raw(path, QSettings::IniFormat);
    QCOMPARE(raw.value(QStringLiteral("Connection/MaxSessions")).toInt(), sessions);
    QCOMPARE(raw.value(QStringLiteral("Connection/MaxQueuedBytesTotal")).toLongLong(), total);
}

void tst_ServerConfig::demonstrationKeyLine_data()
{
    QTest::addColumn<bool>("ownPair");
    QTest::addColumn<int>("lines");
    QTest::newRow("built-in pair") << false << 1;
    QTest::newRow("own pair") << true << 0;
}

// On the built-in pair the server says so at its start, and how to change it.
void tst_ServerConfig::demonstrationKeyLine()
{
    QFETCH(bool, ownPair);
    QFETCH(int, lines);
    // A separate project per row keeps the key paths set by the own-pair row out of the built-in
    // row.
    AppSettings::setProjectName(QStringLiteral("tls-%1").arg(ownPair));
    AppSettings::readSettings();
    if (ownPair) {
        const QString dir = m_tmp.filePath(QStringLiteral("pair"));
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(testsupport::makeServerCertificate(dir));
        // The QSettings returned here goes out of scope at the end of the block, which writes the
        // certificate and key paths before CoreApp and Comm read them.
        std::unique_ptr<QSettings> s = AppSettings::openSettings();
        s->setValue(QLatin1String(kavo::core::socket::TlsSettings::ServerCertificateKey), dir + "/cert.pem");
        s->setValue(QLatin1String(kavo::core::socket::TlsSettings::ServerPrivateKeyKey), dir + "/key.pem");
    }
    LogCapture log;
    PlainConsole console;
    CoreApp core(&console, nullptr, {QStringLiteral("plantserver")});
    Comm comm(&core);
    comm.initialize();
    // Neither pair may be reported as unusable, so the generated pair must load too.
    QCOMPARE(log.countContaining(QStringLiteral("TLS certificate or key not usable")), 0);
    const QString line = QStringLiteral("runs on the shared demonstration key");
    // The demonstration line appears once with the built-in pair and never with an own pair, and
    // it must name the private key setting and the settings file.
    QCOMPARE(log.countContaining(line), lines);
    if (lines > 0) {
        const QStringList found = log.lines().filter(line);
        QVERIFY2(found.first().contains(QStringLiteral("Tls/ServerPrivateKey"))
                     && found.first().contains(AppSettings::fileName()),
                 qPrintable(found.first()));
    }
}

QTEST_GUILESS_MAIN(tst_ServerConfig)
#include "tst_serverconfig.moc"
