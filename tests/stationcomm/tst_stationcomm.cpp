/*
 * Tests the station's Comm connection, its project settings, its start-up helpers and its reading
 * of the project ini. Tag states are pushed into Comm directly through deliver(), which hands over
 * a built message's bytes as a received frame. Tests that need a login go through loggedIn()
 * against a FakePlantServer. initTestCase redirects HOME and XDG_CONFIG_HOME to a temporary folder
 * so settings files land there, and installs a handler that records every log line in g_messages.
 * cleanup() replaces the fake server, clears the recorded lines and clears the logging filter
 * rules after each test. The settings tests share the ProjectSettings singleton and set back what
 * they change.
 */
#include "comm.h"
#include "coreapp.h"
#include "fakeplantserver.h"
#include "messagetestsupport.h"
#include "passwordstore.h"
#include "projectdata.h"
#include "projectsettings.h"
#include "repeatorder.h"
#include "scadaengine.h"
#include "scadascene.h"
#include "scadaview.h"
#include "stationstartup.h"
#include "stationwindowrecorder.h"
#include "testsupport.h"

#include "user/msgid.h"
#include "user/filerequestmessage.h"
#include "user/tagstatemessage.h"
#include "user/userauthrequestmessage.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <memory>

using namespace station;
using namespace kavo::mRti;
using testsupport::FakePlantServer;
using testsupport::StationWindowRecorder;

namespace {

// The temporary home for the whole run. It is created in initTestCase and is never deleted during
// the run.
QTemporaryDir *g_home = nullptr;
// Every message text, debug lines included, so tests can look for passwords, digests or
// page-engine lines.
QStringList g_messages;
QtMessageHandler g_previous = nullptr;

// Records each line, then passes all but debug lines on to the previous handler. Warnings still
// reach QTest this way, which QTest::ignoreMessage depends on.
void captureMessages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    g_messages << text;
    if (type != QtDebugMsg)
        g_previous(type, context, text);
}

// Hands a message to the station as the library would: the frame read into a
// plain message.
void deliver(Comm &comm, msg::Message &sent)
{
    // Copying the bytes makes Comm parse a frame the way it would arrive, not the typed object.
    msg::Message m;
    m.setBuffer(sent.getBuffer(), sent.getBufferSize());
    comm.onMessageReceived(m);
}

// RxCount is fixed at 7, and the read tests get that 7 back from bus_read_etiket_value. A readTime
// of 0 means "now", so a tag built here is fresh unless an age is given. The bytes are padded or
// cut to exactly 8 with zeros, so "\x01" becomes 01 00 00 00 00 00 00 00.
pEtiketItem_t item(quint32 id, quint32 type, const QByteArray &bytes, quint32 readTime = 0)
{
    pEtiketItem_t it;
    it.Id = id;
    it.Type = type;
    it.RxCount = 7;
    it.ReadTime = readTime ? readTime : quint32(QDateTime::currentSecsSinceEpoch());
    memcpy(it.buffer, bytes.leftJustified(8, '\0', true).constData(), 8);
    return it;
}

// All items travel in one TagStateMessage, as a single server answer would.
void deliverStates(Comm &comm, const QList<pEtiketItem_t> &items)
{
    user::TagStateMessage states;
    states.setTagData(items);
    deliver(comm, states);
}

// Returns an empty string for a file that is missing or cannot be read.
QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TstStationComm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void settingsFirstStart();
    void settingsRoundTrip();
    void passwordNeverStored();
    void startupSwitches_data();
    void startupSwitches();
    void startupLoggingDefaultsKeepChanges();
    void startupTranslation();
    void startupBufferNotice_data();
    void startupBufferNotice();
    void debugStartTimesPageCreation();
    void pageOrder_data();
    void pageOrder();
    void projectIni();
    void projectFolderIsOneComponent_data();
    void projectFolderIsOneComponent();

    void tableBeforeAnyState();
    void valueCodecReads_data();
    void valueCodecReads();
    void outOfTableRecordsAreSkipped();
    void valueCodecWrites();
    void writesNeedLoginAndAReceivedState();
    void tagRequestBatching();
    void disconnectedAfterTimeout();
    void loginRefusedAndDigestOnly();
    void tabTextsDefault();
    void lossSignalRepeatsWhileSilent();
    void trafficKeepsLossAway();
    void incompatibleServerStopsLossTimer();
    void fileRequestRegistersSlotFirst();

private:
    // A core whose connection is logged in to the fake server.
    std::unique_ptr<CoreApp> loggedIn(const QString &password = QStringLiteral("secret"));

    // Shared by all tests; it records the GUI states that cores report.
    StationWindowRecorder mWindow;
    // Replaced by cleanup() after every test, so server settings and recorded traffic never carry
    // over.
    std::unique_ptr<FakePlantServer> mServer{new FakePlantServer};
};

// The environment is set before any test touches ProjectSettings, so its file is created under the
// temporary home and starts out empty, which settingsFirstStart relies on.
void TstStationComm::initTestCase()
{
    g_home = new QTemporaryDir;
    QVERIFY(g_home->isValid());
    qputenv("HOME", g_home->path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (g_home->path() + "/config").toUtf8());
    PasswordStore::setDisabled(true); // the no-store path
    g_previous = qInstallMessageHandler(captureMessages);
}

// Resets the shared server and messages, and clears any logging filter rules that a file logger
// started by a test has set.
void TstStationComm::cleanup()
{
    mServer.reset(new FakePlantServer);
    g_messages.clear();
    // what a file logger of a "-debug" start turned on
    QLoggingCategory::setFilterRules(QString());
}

// ---- settings ----

void TstStationComm::settingsFirstStart()
{
    // These are the defaults of an empty settings file; the ProjectSettings singleton is first
    // used by this test.
    ProjectSettings *s = ProjectSettings::instance();
    QCOMPARE(s->serverIp(), QString("127.0.0.1"));
    QCOMPARE(s->serverPort(), 560);
    QVERIFY(s->userName().isEmpty());
    QVERIFY(s->userPwd().isEmpty());
    QVERIFY(s->rememberUser());
    QCOMPARE(s->projectVersion(), quint64(0));
    QVERIFY(s->drawConnectFailOverlay());
    QVERIFY(s->showPageSelector());
    QCOMPARE(s->locale(), QString("en"));
}

// The lists are cleared in memory before readSettings, so their values can only come from the
// file. A project version of 1 << 40 shows that more than 32 bits survive.
// StationStartup::language reads the same stored locale. The address and locale are set back for
// later tests.
void TstStationComm::settingsRoundTrip()
{
    ProjectSettings *s = ProjectSettings::instance();
    s->setCachePages({5, 3, 9});
    s->setHiddenPagesForAlarmMonitor({1, 2});
    s->setProjectVersion(quint64(1) << 40);
    s->setServerIp("10.0.0.5:2000");
    s->setLocale("de");
    s->writeSettings();
    s->setCachePages({});
    s->setHiddenPagesForAlarmMonitor({});
    s->readSettings(); // as after a restart
    QCOMPARE(s->cachePages(), QList<int>({5, 3, 9}));
    QCOMPARE(s->hiddenPagesForAlarmMonitor(), QList<int>({1, 2}));
    QCOMPARE(s->projectVersion(), quint64(1) << 40);
    QCOMPARE(s->serverIp(), QString("10.0.0.5:2000"));
    QCOMPARE(s->locale(), QString("de"));
    QCOMPARE(StationStartup::language(), QString("de"));
    s->setServerIp("127.0.0.1");
    s->setLocale("en");
    s->writeSettings();
}

// A plain-text password left in the file is taken once and its key is removed on the next write.
// With remember on or off, neither the password nor its SHA-1 digest appears in either settings
// file, and reading back gives no password but keeps the user name. The file must not be readable
// by group or others.
void TstStationComm::passwordNeverStored()
{
    ProjectSettings *s = ProjectSettings::instance();
    const QString file = s->settingsFileName();
    const QString digest = QString::fromLatin1(Comm::passwordDigest("hunter2-pw"));

    // An older station left the password in plain text: used once, then gone.
    {
        QSettings raw(file, QSettings::IniFormat);
        raw.setValue("Remote/Pssw", "hunter2-pw");
        raw.setValue("Remote/Name", "operator");
    }
    s->readSettings();
    QCOMPARE(s->userPwd(), QString("hunter2-pw"));
    s->writeSettings();
    QVERIFY(!QSettings(file, QSettings::IniFormat).contains("Remote/Pssw"));

    for (bool remember : {true, false}) {
        s->setRememberUser(remember);
        s->setUserPwd("hunter2-pw");
        s->writeSettings();
        const QString text = readAll(file) + readAll(QFileInfo(file).dir().filePath("LocaleSettings.ini"));
        QVERIFY(!text.isEmpty());
        QVERIFY(!text.contains("hunter2-pw"));
        QVERIFY(!text.contains(digest));
        s->readSettings();
        // No store on this desktop: nothing to pre-fill the next login with.
        QVERIFY(s->userPwd().isEmpty());
        QCOMPARE(s->userName(), QString("operator"));
    }
    QCOMPARE(QFile::permissions(file) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    // Restores the settings that later tests read.
    s->setRememberUser(true);
    s->setUserName(QString());
    s->writeSettings();
}

// ---- start-up ----

void TstStationComm::startupSwitches_data()
{
    // Only an exact, case-sensitive "-debug" after the program name turns file logging on. argv[0]
    // is not looked at, so a program named "-debug" alone does not count.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("logging");
    QTest::newRow("-debug") << QStringList{"stationview", "-debug"} << true;
    QTest::newRow("-debug among others") << QStringList{"stationview", "-user", "a", "-debug"} << true;
    QTest::newRow("-Debug") << QStringList{"stationview", "-Debug"} << false;
    QTest::newRow("--debug") << QStringList{"stationview", "--debug"} << false;
    QTest::newRow("program only") << QStringList{"-debug"} << false;
    QTest::newRow("none") << QStringList{"stationview"} << false;
}

void TstStationComm::startupSwitches()
{
    QFETCH(QStringList, args);
    QFETCH(bool, logging);
    QCOMPARE(StationStartup::isLogFile(args), logging);
}

void TstStationComm::startupLoggingDefaultsKeepChanges()
{
    // initIniFile writes the logging defaults only where the keys are missing, so the values
    // changed in between survive a second call.
    StationStartup::initIniFile();
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Halvoren", "stationview");
    QCOMPARE(settings.value("logging/fileName").toString(), QString("log_stationview.txt"));
    QCOMPARE(settings.value("logging/maxSize").toInt(), 100000);
    settings.setValue("logging/fileName", "mine.txt");
    settings.setValue("logging/maxSize", 5);
    settings.sync();
    StationStartup::initIniFile();
    settings.sync();
    QCOMPARE(settings.value("logging/fileName").toString(), QString("mine.txt"));
    QCOMPARE(settings.value("logging/maxSize").toInt(), 5);
}

// A missing .qm gives false and leaves English text. A one-message .ts is compiled with lrelease,
// which must be on PATH, to the path translationFile names. Loading then works and translates
// "Alarms". There is no file for "en" here, so that load gives false.
void TstStationComm::startupTranslation()
{
    const QString programDir = g_home->filePath("bin");
    QVERIFY(QDir().mkpath(programDir + "/lang"));
    QTranslator translator;
    QVERIFY(!StationStartup::loadTranslation(&translator, programDir, "de")); // absent: English, silently

    const QString ts = g_home->filePath("de.ts");
    QFile f(ts);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\" encoding=\"utf-8\"?><!DOCTYPE TS><TS version=\"2.1\" language=\"de\">"
            "<context><name>station::Comm</name><message><source>Alarms</source>"
            "<translation>Alarme</translation></message></context></TS>");
    f.close();
    QProcess lrelease;
    lrelease.start("lrelease", {ts, "-qm", StationStartup::translationFile(programDir, "de")});
    QVERIFY(lrelease.waitForFinished(testsupport::HangMs));
    QCOMPARE(lrelease.exitCode(), 0);
    QVERIFY(StationStartup::loadTranslation(&translator, programDir, "de"));
    QCOMPARE(translator.translate("station::Comm", "Alarms"), QString("Alarme"));
    QVERIFY(!StationStartup::loadTranslation(&translator, programDir, "en"));
}

void TstStationComm::startupBufferNotice_data()
{
    // The buffer notice is expected only with a buffer and a minimum level above 0. Each row gets
    // its own log file named after its data tag, so "buffer 50, level 0" becomes
    // notice_buffer_50_level_0.txt.
    QTest::addColumn<int>("bufferSize");
    QTest::addColumn<int>("minLevel");
    QTest::addColumn<bool>("notice");
    QTest::newRow("no buffer") << 0 << int(QtWarningMsg) << false;
    QTest::newRow("buffer 50, level 0") << 50 << 0 << false;
    QTest::newRow("buffer 50, warnings") << 50 << int(QtWarningMsg) << true;
}

void TstStationComm::startupBufferNotice()
{
    QFETCH(int, bufferSize);
    QFETCH(int, minLevel);
    QFETCH(bool, notice);
    const QString logName = QString("notice_%1.txt").arg(QTest::currentDataTag()).replace(' ', '_').remove(',');
    {
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Halvoren", "stationview");
        settings.setValue("logging/fileName", logName);
        settings.setValue("logging/bufferSize", bufferSize);
        settings.setValue("logging/minLevel", minLevel);
        settings.sync();
    }
    // The log file lies in the same folder as the settings file.
    const QString logPath =
        QFileInfo(QSettings(QSettings::IniFormat, QSettings::UserScope, "Halvoren", "stationview").fileName())
            .absolutePath()
        + "/" + logName;
    {
        // The owner is destroyed at the end of the scope, which ends the file logger before the
        // file is read.
        QObject owner;
        StationStartup::startFileLogging(&owner);
        qWarning("buffer flushed here"); // a buffered logger writes at its level
    }
    const QByteArray log = testsupport::readFile(logPath);
    QVERIFY2(log.contains("buffer flushed here"), log.constData());
    QCOMPARE(log.contains("You see these debug messages because the logging buffer is enabled"), notice);
}

// The page engine's creation lines reach the log file of a "-debug" start;
// without it they are written nowhere.
void TstStationComm::debugStartTimesPageCreation()
{
    QByteArray bytes = testsupport::onePageFile(1, QStringLiteral("Page"), 1);
    auto createPage = [&bytes] {
        ScadaScene scene(nullptr, nullptr, nullptr);
        ScadaView view;
        view.setScadaScene(&scene);
        ScadaEngine engine(&scene, nullptr);
        std::unique_ptr<ScaFileData> data(engine.scadaengine_readFile(&bytes));
        QVERIFY(data);
        engine.scadaengine_createObjects();
        QCOMPARE(engine.objects().size(), 1);
        engine.clearAllObjects();
    };
    // Without file logging, the page engine's creation lines reach no message handler at all.
    g_messages.clear();
    createPage();
    QCOMPARE(g_messages.filter(QStringLiteral("scadaengine_createObjects")), QStringList());

    const QString logName = QStringLiteral("debug_times.txt");
    {
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Halvoren", "stationview");
        settings.setValue("logging/fileName", logName);
        // With no buffer and minimum level 0, each line is written as it comes.
        settings.setValue("logging/bufferSize", 0);
        settings.setValue("logging/minLevel", 0);
        settings.sync();
    }
    const QString logPath
        = QFileInfo(
              QSettings(QSettings::IniFormat, QSettings::UserScope, "Halvoren", "stationview").fileName())
              .absolutePath()
        + "/" + logName;
    {
        QObject owner;
        StationStartup::startFileLogging(&owner);
        createPage();
    }
    const QString log = QString::fromUtf8(testsupport::readFile(logPath));
    for (const char *what : { "starts", "ends" }) {
        // Each line must have a time of the form HH:MM:SS.mmm followed by " ,
        // scadaengine_createObjects starts." or "ends.".
        const QRegularExpression line(
            QStringLiteral("\\b\\d\\d:\\d\\d:\\d\\d\\.\\d{3} , scadaengine_createObjects %1\\.")
                .arg(QLatin1String(what)));
        QVERIFY2(line.match(log).hasMatch(), qPrintable(log));
    }
}

// ---- project ini ----

void TstStationComm::pageOrder_data()
{
    // The text is split at '-' and each part read as an integer, with 0 for an empty part or a
    // non-number. So "" gives a single 0, and "x-4" gives 0 then 4. The order field is the
    // position in the list.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("ids");
    QTest::newRow("5-3-9") << "5-3-9" << QList<int>{5, 3, 9};
    QTest::newRow("5--9") << "5--9" << QList<int>{5, 0, 9};
    QTest::newRow("empty") << "" << QList<int>{0};
    QTest::newRow("not a number") << "x-4" << QList<int>{0, 4};
}

void TstStationComm::pageOrder()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, ids);
    CoreApp core(&mWindow);
    core.stringToPageOrder(text);
    const QList<PageOrderData> order = core.proInfo().pageOrder;
    QCOMPARE(order.size(), ids.size());
    for (int i = 0; i < ids.size(); ++i) {
        QCOMPARE(order.at(i).order, i);
        QCOMPARE(order.at(i).pageId, ids.at(i));
        QVERIFY(order.at(i).name.isEmpty());
    }
}

void TstStationComm::projectIni()
{
    // A missing ini reports exactly one GUI_TEXT state naming the full ini path and returns false.
    // After an ini with three keys is written, sizes absent from it come out as 768 by 1024, and
    // the tag file is taken relative to the project folder. "2-1" puts page 1 second.
    mWindow.states.clear();
    CoreApp core(&mWindow);
    core.initPaths("IniTest");
    const QString folder = core.proInfo().projectPath;
    QVERIFY(folder.endsWith('/'));
    QVERIFY(!core.readIniFile());
    QCOMPARE(mWindow.states.size(), 1);
    QCOMPARE(mWindow.states.first().first, int(GUI_TEXT));
    QCOMPARE(mWindow.states.first().second,
             QString("Project information \n not found ! : \n %1").arg(folder + "HalvorenScada.ini"));

    QVERIFY(QDir().mkpath(folder));
    {
        QSettings ini(folder + "HalvorenScada.ini", QSettings::IniFormat);
        ini.setValue("Proje/PAGE_ORDER", "2-1");
        ini.setValue("Proje/BG_COLOR", "#102030");
        ini.setValue("EtiketDosyasi/EtiketFile", "tags.xml");
    }
    QVERIFY(core.readIniFile());
    const ProjectInformation info = core.proInfo();
    QCOMPARE(info.sizeW, 768);
    QCOMPARE(info.sizeH, 1024);
    QCOMPARE(info.bgColor, QColor("#102030"));
    QCOMPARE(info.tagFilePath, folder + "tags.xml");
    QCOMPARE(info.pageOrder.size(), 2);
    QCOMPARE(info.pageOrder.at(1).pageId, 1);
}

void TstStationComm::projectFolderIsOneComponent_data()
{
    // Only a name that is already a single plain folder name is kept. Every other name is replaced
    // by one that is still a single, non-empty component under ~/ScadaProjects/.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("unchanged");
    QTest::newRow("plain") << "Water Plant 2" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dotdot") << ".." << false;
    QTest::newRow("slash") << "a/../.." << false;
    QTest::newRow("absolute") << "/abs" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("nul") << QString("a") + QChar(0) + "b" << false;
}

void TstStationComm::projectFolderIsOneComponent()
{
    QFETCH(QString, name);
    QFETCH(bool, unchanged);
    CoreApp core(&mWindow);
    core.initPaths(name);
    const QString folder = core.proInfo().projectPath;
    const QString root = QDir::homePath() + "/ScadaProjects/";
    QVERIFY(folder.startsWith(root));
    // chopped(1) drops the trailing '/' that initPaths leaves on the folder.
    const QString component = folder.mid(root.size()).chopped(1);
    QVERIFY(!component.isEmpty());
    QVERIFY(!component.contains('/') && !component.contains('\\') && !component.contains(QChar(0)));
    QVERIFY(component != "." && component != "..");
    QCOMPARE(component == name, unchanged);
}

// ---- tag table ----

void TstStationComm::tableBeforeAnyState()
{
    // A new Comm starts in connection state 1. Each entry's Id equals its index, with RxCount at
    // NotYetReceived. Reading tag 17 before any state returns 111111 and queues 17 once. Id 64000
    // returns 0, leaves v untouched and queues nothing, and tagEntry gives nullptr for 64000 and
    // for -1.
    CoreApp core(&mWindow);
    Comm *comm = core.commer();
    QCOMPARE(comm->conState(), 1u);
    for (int id = 0; id < Comm::TagCount; ++id) {
        const pEtiketItem_t *e = comm->tagEntry(id);
        if (e->RxCount != Comm::NotYetReceived || e->Id != quint32(id))
            QFAIL(qPrintable(QString("entry %1").arg(id)));
    }
    QVariant v;
    QCOMPARE(comm->bus_read_etiket_value(&v, 17), 111111u);
    QCOMPARE(comm->pendingIds(), QVector<int>{17});

    v = QString("untouched");
    QCOMPARE(comm->bus_read_etiket_value(&v, 64000), 0u);
    QCOMPARE(v, QVariant(QString("untouched")));
    QCOMPARE(comm->pendingIds(), QVector<int>{17});
    QVERIFY(comm->tagEntry(64000) == nullptr && comm->tagEntry(-1) == nullptr);
}

void TstStationComm::valueCodecReads_data()
{
    // Types 0 to 7 read big-endian. Types 8 to 15 read the same kinds with the 16-bit words in
    // reverse order, so 0708 0506 0304 0102 becomes 0x0102030405060708. A 16-bit value's two bytes
    // swap, so 38FF gives FF38, which is -200. Type 16 gives the raw first byte as quint8, so 02
    // stays 2. The unknown type 17 gives false. Setting 0x80000000 in Type does not change how the
    // value is read.
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QVariant>("expected");
    auto hex = [](const char *h) { return QByteArray::fromHex(h); };
    QTest::newRow("0 s16") << 0 << hex("FF38") << QVariant::fromValue<qint16>(-200);
    QTest::newRow("1 u16") << 1 << hex("FF38") << QVariant::fromValue<quint16>(0xFF38);
    QTest::newRow("2 s32") << 2 << hex("80000001") << QVariant(qint32(-2147483647));
    QTest::newRow("3 u32") << 3 << hex("80000001") << QVariant(quint32(0x80000001u));
    QTest::newRow("4 s64") << 4 << hex("FFFFFFFFFFFFFFFE") << QVariant(qint64(-2));
    QTest::newRow("5 u64") << 5 << hex("0102030405060708") << QVariant(quint64(0x0102030405060708ull));
    QTest::newRow("6 flt") << 6 << hex("3F800000") << QVariant(1.0f);
    QTest::newRow("7 dbl") << 7 << hex("3FF0000000000000") << QVariant(1.0);
    QTest::newRow("8 inv s16") << 8 << hex("38FF") << QVariant::fromValue<qint16>(-200);
    QTest::newRow("9 inv u16") << 9 << hex("3412") << QVariant::fromValue<quint16>(0x1234);
    QTest::newRow("10 inv s32") << 10 << hex("56781234") << QVariant(qint32(0x12345678));
    QTest::newRow("11 inv u32") << 11 << hex("00018000") << QVariant(quint32(0x80000001u));
    QTest::newRow("12 inv s64") << 12 << hex("FFFEFFFFFFFFFFFF") << QVariant(qint64(-2));
    QTest::newRow("13 inv u64") << 13 << hex("0708050603040102") << QVariant(quint64(0x0102030405060708ull));
    QTest::newRow("14 inv flt") << 14 << hex("00003F80") << QVariant(1.0f);
    QTest::newRow("15 inv dbl") << 15 << hex("0000000000003FF0") << QVariant(1.0);
    QTest::newRow("16 bool 1") << 16 << hex("01") << QVariant::fromValue<quint8>(1);
    QTest::newRow("16 bool byte") << 16 << hex("02") << QVariant::fromValue<quint8>(2);
    QTest::newRow("17 unknown") << 17 << hex("01") << QVariant(false);
    QTest::newRow("stale word keeps type") << int(0x80000000u | 2) << hex("00000005") << QVariant(qint32(5));
}

// The QVariant's type must match as well as its value, and the 7 returned is the RxCount set by
// item().
void TstStationComm::valueCodecReads()
{
    QFETCH(int, type);
    QFETCH(QByteArray, bytes);
    QFETCH(QVariant, expected);
    CoreApp core(&mWindow);
    Comm *comm = core.commer();
    deliverStates(*comm, {item(42, quint32(type), bytes)});
    QVariant v;
    QCOMPARE(comm->bus_read_etiket_value(&v, 42), 7u);
    QCOMPARE(v.userType(), expected.userType());
    QCOMPARE(v, expected);
}

void TstStationComm::outOfTableRecordsAreSkipped()
{
    // Ids 64000 and 0xFFFFFFFF are skipped without landing on entry 63999 or entry 0. The valid
    // record for id 3 in the same message is still taken.
    CoreApp core(&mWindow);
    Comm *comm = core.commer();
    deliverStates(*comm, {item(64000, 0, "\x01"), item(0xFFFFFFFFu, 0, "\x01"), item(3, 0, QByteArray::fromHex("0005"))});
    QCOMPARE(comm->tagEntry(3)->RxCount, 7u);
    QCOMPARE(comm->tagEntry(63999)->RxCount, Comm::NotYetReceived);
    QCOMPARE(comm->tagEntry(0)->RxCount, Comm::NotYetReceived);
}

std::unique_ptr<CoreApp> TstStationComm::loggedIn(const QString &password)
{
    // A port of 0 means the fake server has not been started yet, so it is started once here.
    // nullptr is returned when the connection is not accepted or there is no answer to the login
    // within HangMs. A refused login also passes the ">= Authenticated" wait, so
    // loginRefusedAndDigestOnly still gets a core back.
    if (!mServer->port() && !mServer->start())
        return nullptr;
    std::unique_ptr<CoreApp> core(new CoreApp(&mWindow));
    Comm *comm = core->commer();
    comm->connectToHost(mServer->port(), "127.0.0.1");
    if (!QTest::qWaitFor([&] { return comm->conState() == Comm::Accepted; }, testsupport::HangMs))
        return nullptr;
    comm->authRequest(mServer->userName, password);
    if (!QTest::qWaitFor([&] { return comm->conState() >= Comm::Authenticated; }, testsupport::HangMs))
        return nullptr;
    return core;
}

void TstStationComm::valueCodecWrites()
{
    // Each value is encoded by the type its tag last received, into 8 bytes padded with zeros. For
    // type 16, any non-zero value or true is sent as 01.
    struct Row { int type; QVariant value; const char *bytes; };
    const QList<Row> rows = {
        {0, -200, "FF38000000000000"},
        {8, -200, "38FF000000000000"},
        {2, -2147483647, "8000000100000000"},
        {10, 0x12345678, "5678123400000000"},
        {7, 1.0, "3FF0000000000000"},
        {15, 1.0, "0000000000003FF0"},
        {6, 1.0, "3F80000000000000"},
        {16, 2, "0100000000000000"},
        {16, true, "0100000000000000"},
        {16, 0, "0000000000000000"},
    };
    auto core = loggedIn();
    QVERIFY(core);
    Comm *comm = core->commer();
    // State 4 is the one reached after a successful authRequest, as
    // writesNeedLoginAndAReceivedState also waits for.
    QCOMPARE(comm->conState(), 4u);
    for (int i = 0; i < rows.size(); ++i) {
        // A state is delivered before each write, because a tag that has never been received is
        // not written.
        deliverStates(*comm, {item(quint32(100 + i), quint32(rows[i].type), QByteArray(8, '\0'))});
        QVariant v = rows[i].value;
        comm->bus_write_etiket_value(&v, quint32(100 + i));
    }
    QTRY_COMPARE_WITH_TIMEOUT(mServer->writes.size(), rows.size(), testsupport::HangMs);
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(mServer->writes[i].first, 100 + i);
        QCOMPARE(mServer->writes[i].second.toHex().toUpper(), QByteArray(rows[i].bytes));
    }
}

void TstStationComm::writesNeedLoginAndAReceivedState()
{
    // Only writes made after login, to a tag inside the table whose last state arrived without the
    // 0x80000000 bit, reach the server. They are sent in call order, at 8 bytes each.
    QVERIFY(mServer->start());
    std::unique_ptr<CoreApp> core(new CoreApp(&mWindow));
    Comm *comm = core->commer();
    comm->connectToHost(mServer->port(), "127.0.0.1");
    QTRY_COMPARE_WITH_TIMEOUT(comm->conState(), 3u, testsupport::HangMs);
    // ids out of order and spread over the table
    deliverStates(*comm, {item(7, 0, "\x00\x01"), item(200, 0, "\x00\x01"), item(8, 0, "\x00\x01"),
                          item(9, 0x80000000u, "\x00\x01"), item(63999, 0, "\x00\x01")});
    // A damaged answer is dropped whole: its first, intact record for 10 is not taken.
    msg::Message damaged = testsupport::frameWithBody(
        user::TAG_STATE_MESSAGE, QByteArray::fromHex("02000000" "0a000000000000000700000000000000" "0800"
                                                     "0000000000000001" "0b000000000000000700000000000000"
                                                     "4000" "000000000000000000000000000000000000"));
    // Fails the test unless exactly this warning is emitted, and keeps it out of the output.
    QTest::ignoreMessage(QtWarningMsg, "Damaged tag state message dropped");
    comm->onMessageReceived(damaged);
    QCOMPARE(comm->tagEntry(10)->RxCount, Comm::NotYetReceived);
    QVariant v = 5;
    comm->bus_write_etiket_value(&v, 7); // not logged in yet
    comm->authRequest(mServer->userName, mServer->password);
    QTRY_COMPARE_WITH_TIMEOUT(comm->conState(), 4u, testsupport::HangMs);
    comm->bus_write_etiket_value(&v, 9);     // no valid value
    comm->bus_write_etiket_value(&v, 10);    // never received a state
    comm->bus_write_etiket_value(&v, 64000); // outside the table
    for (int id : {8, 200, 63999})            // the ones that go
        comm->bus_write_etiket_value(&v, quint32(id));
    QTRY_COMPARE_WITH_TIMEOUT(mServer->writes.size(), 3, testsupport::HangMs);
    QCOMPARE(mServer->writes.at(0).first, 8);
    QCOMPARE(mServer->writes.at(1).first, 200);
    QCOMPARE(mServer->writes.at(2).first, 63999);
    QCOMPARE(mServer->writes.first().second.size(), 8);
}

void TstStationComm::tagRequestBatching()
{
    // Ids read before login are queued but not sent, even across request cycles. After login they
    // go out as one request, in the order they were read.
    QVERIFY(mServer->start());
    std::unique_ptr<CoreApp> core(new CoreApp(&mWindow));
    Comm *comm = core->commer();
    QVariant v;
    comm->bus_read_etiket_value(&v, 5);
    comm->bus_read_etiket_value(&v, 6);
    comm->connectToHost(mServer->port(), "127.0.0.1");
    QTRY_COMPARE_WITH_TIMEOUT(comm->conState(), 3u, testsupport::HangMs);
    QTest::qWait(1200); // request cycles pass before login
    QVERIFY(mServer->tagRequests.isEmpty());
    comm->authRequest(mServer->userName, mServer->password);
    QTRY_COMPARE_WITH_TIMEOUT(mServer->tagRequests.size(), 1, testsupport::HangMs);
    QCOMPARE(mServer->tagRequests.first(), QList<int>({5, 6}));
    QTRY_VERIFY_WITH_TIMEOUT(
        comm->tagEntry(5)->RxCount != Comm::NotYetReceived, testsupport::HangMs); // answered

    mServer->tagRequests.clear();
    QList<int> expected;
    for (int i = 0; i < 600; ++i) {
        // 97 × 599 = 58103, which is below 64000, so the 600 ids are all different and none wraps
        // around.
        const int id = (i * 97) % 64000; // not in id order
        expected << id;
        comm->bus_read_etiket_value(&v, quint32(id));
    }
    // Reading an id that is already pending does not queue it again, so the pending list stays at
    // 600.
    for (int i = 0; i < 3; ++i)
        comm->bus_read_etiket_value(&v, quint32(expected.at(10)));
    QCOMPARE(comm->pendingIds().size(), 600);
    QTRY_COMPARE_WITH_TIMEOUT(mServer->tagRequests.size(), 3, testsupport::HangMs);
    // Requests carry at most 256 ids, so 600 splits as 256, 256 and 88, in the order the ids were
    // read.
    QCOMPARE(mServer->tagRequests[0].size(), 256);
    QCOMPARE(mServer->tagRequests[1].size(), 256);
    QCOMPARE(mServer->tagRequests[2].size(), 88);
    QCOMPARE(mServer->tagRequests[0] + mServer->tagRequests[1] + mServer->tagRequests[2], expected);
    QVERIFY(comm->pendingIds().isEmpty());
    // An unread id is not asked for again.
    QTest::qWait(1100);
    QCOMPARE(mServer->tagRequests.size(), 3);
}

void TstStationComm::disconnectedAfterTimeout()
{
    // The timeout of 10 s comes from the server's login answer, and getClientCfaultTimeout reports
    // it back.
    mServer->clientCfaultTimeout = 10;
    auto core = loggedIn();
    QVERIFY(core);
    Comm *comm = core->commer();
    QCOMPARE(comm->getClientCfaultTimeout(), 10);
    const quint32 now = quint32(QDateTime::currentSecsSinceEpoch());
    // A second boundary may pass between delivery and check: the 15 s tag is
    // then 16 s old, so it is checked right after a fresh delivery.
    deliverStates(*comm, {item(20, 0, "", now - 15), item(21, 0, "", now - 16)});
    const bool fifteen = comm->check_etiket_disconnected(20);
    const quint32 after = quint32(QDateTime::currentSecsSinceEpoch());
    if (after == now)
        QVERIFY(!fifteen);
    QVERIFY(comm->check_etiket_disconnected(21));
    // An id outside the table always counts as disconnected.
    QVERIFY(comm->check_etiket_disconnected(64000));
}

void TstStationComm::loginRefusedAndDigestOnly()
{
    // A wrong password ends in state 5 after one auth request. Its password field carries the hex
    // SHA-1 digest and never the password itself. Neither the password nor the digest may appear
    // in any recorded log line. A fresh server and the right password then reach state 4.
    auto core = loggedIn("wrong-password-123");
    QVERIFY(core);
    QCOMPARE(core->commer()->conState(), 5u);
    const auto requests = mServer->receivedWithId(user::USER_AUTHREQ_MESSAGE);
    QCOMPARE(requests.size(), 1);
    const QByteArray digest = Comm::passwordDigest("wrong-password-123");
    QCOMPARE(digest, QCryptographicHash::hash("wrong-password-123", QCryptographicHash::Sha1).toHex());
    msg::Message raw;
    raw.setBuffer(requests.first().frame.constData(), requests.first().frame.size());
    QCOMPARE(QByteArray::fromStdString(user::UserAuthRequestMessage(raw).getPassWord()), digest);
    QVERIFY(!requests.first().frame.contains("wrong-password-123"));
    for (const QString &line : qAsConst(g_messages)) {
        QVERIFY2(!line.contains("wrong-password-123"), qPrintable(line));
        QVERIFY2(!line.contains(QString::fromLatin1(digest)), qPrintable(line));
    }

    mServer.reset(new FakePlantServer);
    auto good = loggedIn();
    QVERIFY(good);
    QCOMPARE(good->commer()->conState(), 4u);
}

void TstStationComm::tabTextsDefault()
{
    // Without texts from the server, the English defaults are used. A text the server sends, such
    // as the alarms tab text, replaces its default.
    auto core = loggedIn();
    QVERIFY(core);
    QCOMPARE(core->commer()->getClientAlarmsText(), QString("Alarms"));
    QCOMPARE(core->commer()->getClientReportsText(), QString("Reports"));
    QCOMPARE(core->commer()->getClientWebviewText(), QString("Webview"));

    mServer.reset(new FakePlantServer);
    mServer->alarmsText = "Alarmlar";
    auto named = loggedIn();
    QVERIFY(named);
    QCOMPARE(named->commer()->getClientAlarmsText(), QString("Alarmlar"));
}

void TstStationComm::lossSignalRepeatsWhileSilent()
{
    // With the interval at 500 ms and the server silent, four loss signals must come at the
    // spacing RepeatOrder checks. Once a tag request is answered, the timer restarts. After the
    // interval is raised to 60000 ms, no new loss may come within 400 ms.
    auto core = loggedIn();
    QVERIFY(core);
    Comm *comm = core->commer();
    // Only the signal is under test here, not the core's recovery.
    QObject::disconnect(comm, &Comm::serverConnectionLost, core.get(), nullptr);
    const int interval = 500;
    comm->setConnectionLossInterval(interval);
    comm->resetConTimer();
    // each loss after the first comes one interval after the one before
    testsupport::RepeatOrder lost(comm, &Comm::serverConnectionLost, interval);
    mServer->silent = true;
    QTRY_VERIFY_WITH_TIMEOUT(lost.reachedOrFaulty(4), testsupport::HangMs);
    QVERIFY2(lost.faults().isEmpty(), qPrintable(lost.faults().join("; ")));
    // Traffic again: a tag request's answer restarts the timer.
    mServer->silent = false;
    QVariant v;
    comm->bus_read_etiket_value(&v, 1);
    QTRY_VERIFY_WITH_TIMEOUT(!mServer->tagRequests.isEmpty(), testsupport::HangMs);
    QTRY_VERIFY_WITH_TIMEOUT(comm->tagEntry(1)->RxCount != Comm::NotYetReceived, testsupport::HangMs);
    const int seen = lost.count();
    comm->setConnectionLossInterval(60000);
    comm->resetConTimer();
    QTest::qWait(400);
    QCOMPARE(lost.count(), seen);
}

// Messages only note their time; the timer, when due, must wait on for what
// is left of the interval instead of reporting a loss.
void TstStationComm::trafficKeepsLossAway()
{
    CoreApp core(&mWindow);
    Comm *comm = core.commer();
    QObject::disconnect(comm, &Comm::serverConnectionLost, &core, nullptr);
    const int interval = 1000;
    comm->setConnectionLossInterval(interval);
    testsupport::RepeatOrder lost(comm, &Comm::serverConnectionLost, interval);
    // Deliveries come from a timer of their own: one that falls due long
    // before the loss timer fires first however late a busy machine runs
    // them, so a stall is never taken for silence.
    QElapsedTimer traffic;
    traffic.start();
    QEventLoop loop;
    QTimer feed;
    feed.setTimerType(Qt::PreciseTimer);
    QObject::connect(&feed, &QTimer::timeout, [&] {
        deliverStates(*comm, {item(1, 0, "\x01")});
        // 5 × 1000 / 2 = 2500 ms of feeding, one delivery every 50 ms, well inside each 1000 ms
        // interval.
        if (traffic.elapsed() < 5 * interval / 2) // two and a half intervals at least
            return;
        feed.stop();
        lost.markNow(); // the last message: the loss is one interval away
        loop.quit();
    });
    feed.start(50);
    loop.exec();
    QCOMPARE(lost.count(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(lost.reachedOrFaulty(1), testsupport::HangMs);
    QVERIFY2(lost.faults().isEmpty(), qPrintable(lost.faults().join("; ")));
}

void TstStationComm::incompatibleServerStopsLossTimer()
{
    // A server with API version 100 leaves the connection in state 6. No loss signal may follow
    // within 500 ms even with a 200 ms interval, and no project name is taken from that server.
    mServer->apiVersion = 100;
    QVERIFY(mServer->start());
    CoreApp core(&mWindow);
    Comm *comm = core.commer();
    comm->setConnectionLossInterval(200);
    QSignalSpy lost(comm, &Comm::serverConnectionLost);
    comm->connectToHost(mServer->port(), "127.0.0.1");
    QTRY_COMPARE_WITH_TIMEOUT(comm->conState(), 6u, testsupport::HangMs);
    QTest::qWait(500);
    QCOMPARE(lost.count(), 0);
    QVERIFY(core.commer()->getProjectName().isEmpty());
}

void TstStationComm::fileRequestRegistersSlotFirst()
{
    // The file slot must exist before the request is sent, with its transaction number and name
    // and not marked complete. The request the server receives decodes to the same name and
    // number, with response type 3.
    auto core = loggedIn();
    QVERIFY(core);
    Comm *comm = core->commer();
    const qint64 trans = CoreApp::getRandomNumber();
    comm->requestFile(trans, "pages/main.sca");
    QCOMPARE(comm->fileSlots.size(), 1);
    QCOMPARE(comm->fileSlots.first().transNo, trans);
    QCOMPARE(comm->fileSlots.first().fileName, QString("pages/main.sca"));
    QVERIFY(!comm->fileSlots.first().complete);
    QTRY_COMPARE_WITH_TIMEOUT(
        mServer->receivedWithId(user::FILE_REQUEST_MESSAGE).size(), 1, testsupport::HangMs);
    msg::Message raw;
    const QByteArray frame = mServer->receivedWithId(user::FILE_REQUEST_MESSAGE).first().frame;
    raw.setBuffer(frame.constData(), frame.size());
    user::FileRequestMessage request(raw);
    QCOMPARE(request.getFileName(), QString("pages/main.sca"));
    QCOMPARE(qint64(request.transNumber()), trans);
    QCOMPARE(int(request.getResponseType()), 3);
}

QTEST_MAIN(TstStationComm)
#include "tst_stationcomm.moc"
