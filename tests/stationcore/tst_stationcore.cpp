/*
 * Exercises the station core against a fake plant server inside a throwaway home folder: login,
 * project download and version checks, retry and back-off timing, archive and file-name checks,
 * tag file loading and the alarm table. Each test builds a CoreApp over a StationWindowRecorder,
 * which keeps every state number and text the core reports. Most tests then drive the core in one
 * of two ways: through the state timer against a started FakePlantServer, or by calling its
 * download entry points directly. init gives every test a new recorder, a new server offering a
 * one-page project, and a stored project version of 0. cleanup drops the core before the server
 * and removes every project folder. The helpers at the top build archives, tag files and alarm
 * records, including damaged and oversized ones.
 */
#include "alarmhandler.h"
#include "alarmsound.h"
#include "comm.h"
#include "coreapp.h"
#include "fakeplantserver.h"
#include "foldercompressor.h"
#include "pagenavigator.h"
#include "passwordstore.h"
#include "projectsettings.h"
#include "stationwindowrecorder.h"
#include "tagchannelitemmodel.h"
#include "testsupport.h"
#include "tgchfileprocessor.h"

#include "user/acknowledgealarmmessage.h"
#include "user/activealarmsmessage.h"
#include "user/checkedinflate.h"
#include "user/filetransfermessage.h"
#include "user/msgid.h"

#include <QDirIterator>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <zlib.h>

using namespace station;
using namespace kavo::mRti;
using testsupport::FakePlantServer;
using testsupport::StationWindowRecorder;

namespace {

// Temporary folder used as HOME and config home for the whole run. It is created once in
// initTestCase and never reset, so each test must remove the project folders it makes.
QTemporaryDir *g_home = nullptr;

// Stands in for the alarm sound and records each play and stop in order, so tests can compare the
// exact sequence the alarm handler asked for.
class SoundRecorder : public AlarmSound
{
public:
    QStringList calls;
    void play() override { calls << "play"; }
    void stop() override { calls << "stop"; }
};

// Page navigator whose page list and tags per page are set by the test. Every change-screen
// request is kept in requests instead of acting on a window.
class PagesRecorder : public PageNavigator
{
public:
    QList<int> ids;
    QHash<int, QList<int>> tagsOfPage;
    QList<int> requests;
    bool readPreTabInfo() override { return true; }
    QList<int> pageIds() const override { return ids; }
    // An unknown page id yields an empty list through QHash::value.
    QList<int> tagIdsOfPage(int pageId) const override { return tagsOfPage.value(pageId); }
    void onRequest_change_screen(int request) override { requests << request; }
};

// Every file under HOME with its size and time, to see what a step changed.
QMap<QString, QString> snapshot(const QString &except = QString())
{
    QMap<QString, QString> out;
    QDirIterator it(QDir::homePath(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // except is a folder path ending in '/', so appending '/' also skips the folder itself:
        // with except ".../Demo/", the entry ".../Demo" becomes ".../Demo/" and matches.
        if (!except.isEmpty() && (path + "/").startsWith(except))
            continue;
        // Files under .config, where XDG_CONFIG_HOME points, are not compared, so settings writes
        // do not count as changes.
        if (path.contains("/.config/"))
            continue;
        // The value is the size, then '@', then the modification time in milliseconds. A file
        // rewritten with the same size still shows as changed once its time moves.
        out.insert(path, QString::number(it.fileInfo().size()) + "@"
                             + QString::number(it.fileInfo().lastModified().toMSecsSinceEpoch()));
    }
    return out;
}

// Builds an archive of one ini file plus the given number of 70000-byte random pages, named
// pages/p0.sca, pages/p1.sca and so on. Each page's generator is seeded with its index plus one,
// so the same call yields the same bytes in every run.
QByteArray projectArchive(int pages = 1)
{
    QList<QPair<QString, QByteArray>> files;
    files << qMakePair(QString("HalvorenScada.ini"),
                       QByteArray("[Proje]\nPAGE_ORDER=1\n[EtiketDosyasi]\nEtiketFile=tags.xml\n"));
    for (int i = 0; i < pages; ++i) {
        // Incompressible, so the archive spans several transfer parts.
        QByteArray page(70000, Qt::Uninitialized);
        QRandomGenerator gen(quint32(i + 1));
        for (char &c : page)
            c = char(gen.generate());
        files << qMakePair(QString("pages/p%1.sca").arg(i), page);
    }
    return FolderCompressor::compressFiles(files);
}

// A project file with channels, tags and alarms (tags on channel i % channels,
// alarm i on tag i).
void writeTagFile(const QString &path, int channels, int tags, int alarms)
{
    FileDataTree tree;
    for (int c = 0; c < channels; ++c) {
        auto *ch = new pKanalDef_t;
        ch->Id = c + 1;
        ch->Name = QString("Ch%1").arg(c + 1);
        ch->Station = QString("St%1").arg(c + 1);
        tree.channels << ch;
    }
    for (int t = 0; t < tags; ++t) {
        auto *tag = new pEtiketDef_t;
        tag->Id = t;
        tag->Name = QString("Tag%1").arg(t);
        // Worked example: tag 137 with 3 channels gets Kanal_Id 137 % 3 + 1 = 3 and the name
        // "Ch3".
        tag->Kanal_Id = (t % channels) + 1;
        tag->KanalName = QString("Ch%1").arg(tag->Kanal_Id);
        tree.tags << tag;
    }
    for (int a = 0; a < alarms; ++a) {
        auto *al = new pAlarmItem_t;
        al->Id = a + 1;
        al->alarm_name = QString("Alarm%1").arg(a + 1);
        al->alarm_desc = QString("Desc%1").arg(a + 1);
        // Alarm Id is a+1 while its tag is a, so alarm 1 sits on tag 0, which the alarm tests rely
        // on.
        al->tagID = a;
        tree.alarms << al;
    }
    QVERIFY(TgchFileProcessor::writeToFile(&tree, path));
    // The tree holds raw pointers made with new; they are freed here once the file is written.
    qDeleteAll(tree.channels);
    qDeleteAll(tree.tags);
    qDeleteAll(tree.alarms);
}

// Alarm record with a fixed acknowledgement time of 2000 and a value of 12.5; alarmTable reads
// both back from the model.
AlarmLog alarmLog(int alarmId, AlarmState state, qint64 trig = 1000, const QString &by = QString(),
                  const QString &message = QString())
{
    AlarmLog a;
    a.alarm_id = alarmId;
    a.currentState = state;
    a.trigertime = trig;
    a.acktime = 2000;
    a.dataVal = 12.5;
    a.acknowledger = by;
    a.ackmessage = message;
    return a;
}

// qCompress form of the given MiB of zeros, made fast: after a full flush
// deflate starts afresh, so one flushed MiB repeats byte for byte, and the
// trailer's Adler-32 of n zeros is (n mod 65521) << 16 | 1.
QByteArray zeroEntry(int mib)
{
    const QByteArray zeros(1 << 20, '\0');
    z_stream zs{};
    deflateInit(&zs, 9);
    // Feeds the input to deflate with the given flush mode and gathers all output. The loop
    // repeats while deflate fills the whole 64 KiB buffer, since a full buffer means more output
    // may be pending.
    auto run = [&zs](const QByteArray &in, int flush) {
        QByteArray out;
        char buf[1 << 16];
        zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
        zs.avail_in = uInt(in.size());
        do {
            zs.next_out = reinterpret_cast<Bytef *>(buf);
            zs.avail_out = sizeof buf;
            deflate(&zs, flush);
            out.append(buf, int(sizeof buf - zs.avail_out));
        } while (zs.avail_out == 0);
        return out;
    };
    // first carries the two-byte zlib header plus the first flushed MiB. next is the output for
    // one MiB after a full flush, and it stands for every later MiB.
    const QByteArray first = run(zeros, Z_FULL_FLUSH);
    const QByteArray next = run(zeros, Z_FULL_FLUSH);
    // Z_FINISH with no input yields the closing block and the stream's Adler-32, which covers only
    // the two MiB actually fed in.
    QByteArray end = run(QByteArray(), Z_FINISH);
    deflateEnd(&zs);
    // For mib 1024, n is 1 << 30 = 1073741824, which still fits the 32-bit big-endian size prefix
    // that qCompress data begins with.
    const quint64 n = quint64(mib) << 20;
    QByteArray entry(4, '\0');
    qToBigEndian<quint32>(quint32(n), entry.data());
    entry += first;
    // For mib 1 the loop adds nothing; for 1024 it appends next 1023 times, which keeps the result
    // under the 4 MiB that archiveBombIsRefused checks.
    for (int i = 1; i < mib; ++i)
        entry += next;
    // Drops the trailer computed over two MiB so that the right one for n can follow.
    end.chop(4);
    entry += end;
    QByteArray adler(4, '\0');
    // Worked example: for mib 1, n is 1048576 and n mod 65521 is 240, giving (240 << 16) | 1. For
    // mib 1024 the remainder is 49197.
    qToBigEndian<quint32>(quint32(((n % 65521) << 16) | 1), adler.data());
    return entry + adler;
}

// An archive of entries already in packed form.
QByteArray packedArchive(const QList<QPair<QString, QByteArray>> &entries)
{
    // Names and payloads are written back to back with QDataStream, with no count, no header and
    // no compression. This lets tests pass payloads with wrong size prefixes or no zlib stream at
    // all.
    QByteArray archive;
    QDataStream out(&archive, QIODevice::WriteOnly);
    for (const auto &e : entries)
        out << e.first << e.second;
    return archive;
}

// Every file and folder below folder.
QStringList entriesBelow(const QString &folder)
{
    // Hidden and system entries are included so that a leftover of any kind, dot files too, counts
    // against an empty result.
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

// Reads a field such as "VmRSS:" from /proc/self/status and returns its number in KiB. For a line
// "VmHWM:   51200 kB", the text after the key is trimmed and split on spaces, giving 51200. It
// returns 0 when the file can't be opened or the key is absent; without /proc, the memory check in
// archiveBombIsRefused then compares 0 with 0.
qint64 memoryKiB(const char *key)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = status.readAll();
    const int at = text.indexOf(key);
    return at < 0 ? 0 : text.mid(at + int(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
}

} // namespace

// Qt Test fixture: each private slot is a test case, and each _data slot supplies rows to the test
// of the same name.
class TstStationCore : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once before all tests; init and cleanup run around each test
    // function and each data row.
    void initTestCase();
    void init();
    void cleanup();

    void addresses_data();
    void addresses();
    void requestNumbers();
    void firstLoginDownloadsThenSameVersionLoadsFromDisk();
    void sameVersionEmptyFolderDownloads();
    void recoveryKeepsOrReloadsPages();
    void giveUpAndRetry();
    void silentPeerCountsAgainstTheLimit();
    void refusedCertificateIsToldAtOnce();
    void lossDuringDownloadOnlyRestartsTimer();
    void downloadIntegrity();
    void badChecksumAsksOnceMore();
    void refusedArchiveBacksOff();
    void awaitedFileAskedAgainAfterReconnect();
    void projectNamesStayInsideProjects_data();
    void projectNamesStayInsideProjects();
    void archiveAndFileNamesAreChecked();
    void archiveBombIsRefused();
    void damagedArchiveLeavesNothing_data();
    void damagedArchiveLeavesNothing();
    void refusedEntryFailsTheUnpack();
    void tagFileStaysInProject_data();
    void tagFileStaysInProject();
    void requestedFileIsSaved();
    void loadingFillsListsAndModel();
    void alarmTable();
    void alarmPointersOutliveOneList();
    void goAlarmStation();
    void alarmsFromServerAndAcknowledgement();

private:
    // Builds a core over mWindow and installs the window's project-load callback. Call it only
    // after mWindow is reset, since resetting the recorder replaces the callback.
    std::unique_ptr<CoreApp> makeCore();
    // Starts mServer on its own port and points the stored server address at it on 127.0.0.1.
    void useServer();
    // Folder of the project "Demo"; it ends in '/', so file names are appended directly.
    QString projectFolder() const { return QDir::homePath() + "/ScadaProjects/Demo/"; }

    // Keeps state numbers with their texts in states, and window calls such as loadProject in
    // calls. The core receives its address, so it must outlive mCore, which cleanup resets first.
    StationWindowRecorder mWindow;
    std::unique_ptr<FakePlantServer> mServer;
    std::unique_ptr<CoreApp> mCore;
};

void TstStationCore::initTestCase()
{
    g_home = new QTemporaryDir;
    QVERIFY(g_home->isValid());
    // Pointing HOME and XDG_CONFIG_HOME into the temporary folder keeps QDir::homePath,
    // ScadaProjects and the settings file out of the real home for every test.
    qputenv("HOME", g_home->path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (g_home->path() + "/.config").toUtf8());
    // Password store off and fixed credentials set once, before any core is built.
    PasswordStore::setDisabled(true);
    ProjectSettings *s = ProjectSettings::instance();
    s->setUserName("operator");
    s->setUserPwd("secret");
}

void TstStationCore::init()
{
    // Assigning a new recorder also drops the onLoadProject callback left by the previous test,
    // whose captured core is gone.
    mWindow = StationWindowRecorder();
    mServer.reset(new FakePlantServer);
    // Each test starts from a one-page project offered by the server and a stored version of 0;
    // tests that need other values set them before useServer.
    mServer->projectArchive = projectArchive();
    ProjectSettings::instance()->setProjectVersion(0);
}

void TstStationCore::cleanup()
{
    // The core is released before the server; then every project is removed, so no test finds a
    // project folder left by another.
    mCore.reset();
    mServer.reset();
    QDir(QDir::homePath() + "/ScadaProjects").removeRecursively();
}

std::unique_ptr<CoreApp> TstStationCore::makeCore()
{
    std::unique_ptr<CoreApp> core(new CoreApp(&mWindow));
    CoreApp *c = core.get();
    // The main window loads the project like this.
    mWindow.onLoadProject = [c] {
        if (!c->load_project_information(nullptr))
            return false;
        c->loadChTgData();
        return true;
    };
    return core;
}

void TstStationCore::useServer()
{
    QVERIFY(mServer->start(mServer->port()));
    ProjectSettings::instance()->setServerIp(QString("127.0.0.1:%1").arg(mServer->port()));
}

void TstStationCore::addresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("portSetting");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    // The rows show the rules. A port in the address wins; otherwise the setting is used, with 0
    // falling back to 560. A port that is not a number gives 0, and an IPv6 address is kept whole
    // with the setting's port.
    QTest::newRow("with port") << "10.0.0.5:2000" << 560 << "10.0.0.5" << 2000;
    QTest::newRow("setting") << "10.0.0.5" << 560 << "10.0.0.5" << 560;
    QTest::newRow("setting 0") << "10.0.0.5" << 0 << "10.0.0.5" << 560;
    QTest::newRow("not a number") << "10.0.0.5:abc" << 560 << "10.0.0.5" << 0;
    QTest::newRow("ipv6") << "fe80::1" << 700 << "fe80::1" << 700;
}

void TstStationCore::addresses()
{
    QFETCH(QString, address);
    QFETCH(int, portSetting);
    QFETCH(QString, host);
    QFETCH(int, port);
    // The host comes back in first and the port in second.
    const auto a = CoreApp::serverAddress(address, portSetting);
    QCOMPARE(a.first, host);
    QCOMPARE(a.second, port);
}

void TstStationCore::requestNumbers()
{
    QSet<qint64> seen;
    // 10000 draws must stay below 2^60. More than 9990 distinct values allows at most 9 repeats.
    for (int i = 0; i < 10000; ++i) {
        const qint64 n = CoreApp::getRandomNumber();
        QVERIFY(n >= 0 && n < (qint64(1) << 60));
        seen.insert(n);
    }
    QVERIFY(seen.size() > 9990);
}

void TstStationCore::firstLoginDownloadsThenSameVersionLoadsFromDisk()
{
    // Version 7 differs from the stored 0, so the first login must download.
    mServer->projectVersion = 7;
    mServer->projectArchive = projectArchive(3); // 4 parts
    useServer();
    mCore = makeCore();
    mCore->startStateTimer();
    // appState 3 is the end state every full run in these tests waits for.
    QTRY_COMPARE_WITH_TIMEOUT(mCore->appState(), 3, testsupport::LongHangMs);
    const QList<int> states = mWindow.stateNumbers();
    QCOMPARE(states.mid(0, 4), QList<int>({2, 3, 5, 7}));
    QCOMPARE(states.mid(states.size() - 2), QList<int>({9, 10}));
    // State 12 carries download progress as "part-total"; with four parts it runs from "1-4" to
    // "4-4".
    QStringList progress;
    for (const auto &s : mWindow.states)
        if (s.first == 12)
            progress << s.second;
    QCOMPARE(progress.last(), QString("4-4"));
    QCOMPARE(progress.first(), QString("1-4"));
    QVERIFY(QFile::exists(projectFolder() + "HalvorenScada.ini"));
    QCOMPARE(QFileInfo(projectFolder() + "pages/p2.sca").size(), qint64(70000));
    // The stored version now matches the server's, which the second run relies on.
    QCOMPARE(ProjectSettings::instance()->projectVersion(), quint64(7));
    QCOMPARE(mServer->receivedWithId(user::PRODAT_REQUEST_MESSAGE).size(), 1);

    // The same version again with the project on disk: no download.
    mCore.reset();
    mServer->stop();
    mServer->received.clear();
    mWindow = StationWindowRecorder();
    useServer();
    mCore = makeCore();
    mCore->startStateTimer();
    QTRY_COMPARE_WITH_TIMEOUT(mCore->appState(), 3, testsupport::LongHangMs);
    // Same version with the folder on disk: state 7 and every 12 are skipped, and no project
    // request is sent.
    QCOMPARE(mWindow.stateNumbers(), QList<int>({2, 3, 5, 9, 10}));
    QCOMPARE(mWindow.states.last().second, QString("Temp"));
    QVERIFY(mServer->receivedWithId(user::PRODAT_REQUEST_MESSAGE).isEmpty());
}

void TstStationCore::sameVersionEmptyFolderDownloads()
{
    // Version 0 equals the stored one, but cleanup removed the folder, so the core must still
    // download; state 11 comes before the first 12.
    mServer->projectVersion = 0; // what the station has stored
    useServer();
    mCore = makeCore();
    mCore->startStateTimer();
    QTRY_COMPARE_WITH_TIMEOUT(mCore->appState(), 3, testsupport::LongHangMs);
    const QList<int> states = mWindow.stateNumbers();
    QVERIFY(states.contains(11));
    QVERIFY(states.indexOf(11) < states.indexOf(12));
    QCOMPARE(states.last(), 10);
    QCOMPARE(mWindow.calls, QStringList({"loadProject", "loadProject"}));
    QVERIFY(QFile::exists(projectFolder() + "HalvorenScada.ini"));
}

void TstStationCore::recoveryKeepsOrReloadsPages()
{
    mServer->projectVersion = 3;
    useServer();
    mCore = makeCore();
    mCore->commer()->setConnectionLossInterval(2000);
    mCore->startStateTimer();
    QTRY_COMPARE_WITH_TIMEOUT(mCore->appState(), 3, testsupport::LongHangMs);

    // After the first download the stored version is 3. The server is then restarted on the same
    // port, first with the same version and then with a newer one.
    for (quint64 version : {quint64(3), quint64(4)}) {
        mWindow.states.clear();
        mWindow.calls.clear();
        const int port = mServer->port();
        // A new server on the old port: the core must notice the loss (state 1) and log in again
        // (state 5).
        mServer->stop();
        mServer.reset(new FakePlantServer);
        mServer->projectVersion = version;
        mServer->projectArchive = projectArchive();
        QVERIFY(mServer->start(port));
        QTRY_VERIFY_WITH_TIMEOUT(mWindow.stateNumbers().contains(1), testsupport::HangMs);
        QTRY_VERIFY_WITH_TIMEOUT(mWindow.stateNumbers().contains(5), testsupport::HangMs);
        QTRY_COMPARE_WITH_TIMEOUT(mCore->appState(), 3, testsupport::LongHangMs);
        // Same version keeps the loaded pages with no request; version 4 is newer, so the project
        // is unloaded and loaded again.
        if (version == 3) {
            QVERIFY(mWindow.calls.isEmpty()); // pages kept
            QVERIFY(mServer->receivedWithId(user::PRODAT_REQUEST_MESSAGE).isEmpty());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(
                mWindow.calls, QStringList({ "unloadProject", "loadProject" }), testsupport::HangMs);
        }
    }
}

void TstStationCore::giveUpAndRetry()
{
    // Nothing listens on a free port, so every attempt fails.
    ProjectSettings::instance()->setServerIp(QString("127.0.0.1:%1").arg(testsupport::freeLocalPort()));
    mCore = makeCore();
    // 72 ticks stay within the limit.
    for (int tick = 1; tick <= 72; ++tick)
        mCore->checkState();
    QVERIFY(!mWindow.stateNumbers().contains(0));
    // The timer is started only so the test can see the 73rd tick stop it.
    mCore->startStateTimer();
    mCore->checkState(); // the 73rd
    QCOMPARE(mWindow.stateNumbers().last(), 0);
    QVERIFY(!mCore->isStateTimerActive());

    // After a loss the station tries again every 73 ticks, without end.
    mWindow.states.clear();
    // A loss reports state 1 and starts counting again.
    mCore->onServerConnectionLost();
    QCOMPARE(mWindow.stateNumbers(), QList<int>({1}));
    // Worked example: attempts at ticks 2, 74, 147, 220 and 293 are 72 apart after the loss and 73
    // apart after that; in 300 ticks the give-up state 0 never appears.
    QList<int> attemptTicks;
    for (int tick = 1; tick <= 300; ++tick) {
        const int before = mWindow.states.size();
        mCore->checkState();
        if (mWindow.states.size() > before && mWindow.states.last().first == 2)
            attemptTicks << tick;
    }
    // The first attempt's ticks count from the loss; later ones from each retry.
    QCOMPARE(attemptTicks, QList<int>({2, 74, 147, 220, 293}));
    QVERIFY(!mWindow.stateNumbers().contains(0));
}

void TstStationCore::refusedCertificateIsToldAtOnce()
{
    // The station pins another certificate than the server's.
    const QString pinned = testsupport::makeSelfSignedCertificate(g_home->path(), "other-plant");
    QVERIFY(!pinned.isEmpty());
    {
        // Scoped so that QSettings writes the entry to the file when it is destroyed, before the
        // core is built.
        QSettings file(ProjectSettings::instance()->settingsFileName(), QSettings::IniFormat);
        file.setValue("Tls/PinnedServerCertificate", pinned);
    }
    useServer();
    mCore = makeCore();
    {
        // The entry is removed once the core exists; the refusals below must still come, and later
        // tests find no pinned certificate.
        QSettings file(ProjectSettings::instance()->settingsFileName(), QSettings::IniFormat);
        file.remove("Tls/PinnedServerCertificate");
    }
    for (int attempt = 0; attempt < 2; ++attempt) { // the operator may log in again
        mWindow.states.clear();
        mCore->startStateTimer();
        QTRY_VERIFY_WITH_TIMEOUT(mWindow.stateNumbers().contains(14), testsupport::HangMs);
        // Told the reason, not "no response" after the attempt's time, and
        // never "secure" for a connection that was not.
        QCOMPARE(mWindow.stateNumbers(), QList<int>({2, 14}));
        QVERIFY(!mCore->isStateTimerActive());
        QCOMPARE(mCore->appState(), 0);
    }
    // With the certificate refused, no login request ever reaches the server.
    QVERIFY(mServer->receivedWithId(user::USER_AUTHREQ_MESSAGE).isEmpty());
}

void TstStationCore::silentPeerCountsAgainstTheLimit()
{
    mServer->silent = true; // completes TLS, never accepts
    useServer();
    mCore = makeCore();
    // The first tick connects; the wait shows conState 2 once TLS is up.
    mCore->checkState();
    QTRY_COMPARE_WITH_TIMEOUT(mCore->commer()->conState(), 2u, testsupport::HangMs);
    // Ticks 2 to 73 use up the same limit as an unreachable server.
    for (int tick = 2; tick <= 73; ++tick)
        mCore->checkState();
    QCOMPARE(mWindow.stateNumbers(), QList<int>({2, 3, 0}));
    // After giving up, the connection state goes back to 1.
    QTRY_COMPARE_WITH_TIMEOUT(mCore->commer()->conState(), 1u, testsupport::HangMs);
}

void TstStationCore::lossDuringDownloadOnlyRestartsTimer()
{
    mServer->projectVersion = 9;
    // With answerProdat off, the download stays waiting at appState 1.
    mServer->answerProdat = false;
    useServer();
    mCore = makeCore();
    mCore->startStateTimer();
    QTRY_COMPARE_WITH_TIMEOUT(mCore->appState(), 1, testsupport::HangMs);
    mWindow.states.clear();
    // A loss while downloading keeps appState 1 and reports no state 1 to the window.
    mCore->onServerConnectionLost();
    QCOMPARE(mCore->appState(), 1);
    QVERIFY(!mWindow.stateNumbers().contains(1));
}

void TstStationCore::downloadIntegrity()
{
    mCore = makeCore();
    // Paths are set directly; no server is used in this test.
    mCore->initPaths("Demo");
    Comm *comm = mCore->commer();
    const QByteArray archive = projectArchive(2);
    // A two-page archive splits into three parts, fed by hand in the order 2, 0, 0, 1.
    QList<user::FileTransferMessage> parts = user::FileTransferMessage::makeParts(archive, ProdatResponse, 0);
    QCOMPARE(parts.size(), 3);
    auto feed = [&](int i) {
        mCore->getProjectDataPart(parts[i].getFileData(), parts[i].getCurrentPartNo(), parts[i].getTotalPartCount(),
                                  parts[i].getChecksum());
    };
    feed(2);
    feed(0);
    feed(0); // a repeat neither counts nor completes
    QVERIFY(!comm->prodatReceived());
    feed(1);
    QVERIFY(comm->prodatReceived());
    QCOMPARE(QFileInfo(projectFolder() + "pages/p1.sca").size(), qint64(70000));
    // Progress counts distinct parts: after the repeat and the final part 1, the last report is
    // "3-3", not "2-3".
    QCOMPARE(mWindow.states.last(), qMakePair(12, QString("3-3")));

    // One part completes at once; a whole archive completes like parts.
    comm->setProdatReceived(false);
    const QByteArray small = FolderCompressor::compressFiles({{"HalvorenScada.ini", "[Proje]\n"}});
    QList<user::FileTransferMessage> one = user::FileTransferMessage::makeParts(small, ProdatResponse, 0);
    QCOMPARE(one.size(), 1);
    // Part number 0 of a total of 1.
    mCore->getProjectDataPart(one[0].getFileData(), 0, 1, one[0].getChecksum());
    QVERIFY(comm->prodatReceived());
    QVERIFY(!QFile::exists(projectFolder() + "pages/p1.sca")); // the folder was replaced

    comm->setProdatReceived(false);
    mCore->getProjectData(archive);
    QVERIFY(comm->prodatReceived());
    QVERIFY(QFile::exists(projectFolder() + "pages/p1.sca"));
}

void TstStationCore::badChecksumAsksOnceMore()
{
    mServer->projectVersion = 5;
    // The first archive arrives with a bad checksum, so exactly one more request follows.
    mServer->corruptNextChecksum = true;
    mServer->projectArchive = projectArchive(2);
    // The old project stays while the bad copy is refused.
    QVERIFY(QDir().mkpath(projectFolder()));
    QFile old(projectFolder() + "old.txt");
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.close();
    useServer();
    mCore = makeCore();
    // A small retry delay keeps the second request quick.
    mCore->setArchiveRetryDelay(10);
    mCore->startStateTimer();
    QTRY_COMPARE_WITH_TIMEOUT(mCore->appState(), 3, testsupport::LongHangMs);
    QCOMPARE(mServer->receivedWithId(user::PRODAT_REQUEST_MESSAGE).size(), 2);
    QVERIFY(QFile::exists(projectFolder() + "pages/p1.sca"));
    // The good copy replaced the whole folder, old file included.
    QVERIFY(!QFile::exists(projectFolder() + "old.txt"));
}

void TstStationCore::refusedArchiveBacksOff()
{
    // A few bytes that claim two GiB: past the station's unpacked size cap.
    QByteArray bomb = qCompress(QByteArray("x"));
    // 0x80000000 is 2^31 in qCompress's size prefix, while the data holds one byte.
    qToBigEndian<quint32>(0x80000000u, bomb.data());
    mServer->projectVersion = 6;
    mServer->projectArchive = packedArchive({{"HalvorenScada.ini", bomb}});
    useServer();
    mCore = makeCore();
    mCore->setArchiveRetryDelay(10); // 5 s to 5 min, a five-hundredth
    QList<int> delays;
    // Records the pending retry delay at each refusal. After the eighth, the server switches to a
    // good archive, so the ninth request succeeds.
    mWindow.onUpdateGui = [this, &delays](int state, const QString &) {
        if (state != GUI_PROJECT_REFUSED)
            return;
        delays << mCore->archiveRetryPending();
        if (delays.size() == 8)
            mServer->projectArchive = projectArchive();
    };
    mCore->startStateTimer();
    QTRY_COMPARE_WITH_TIMEOUT(mCore->appState(), 3, testsupport::LongHangMs);
    // The delay doubles from 10 and is capped at 600: 10, 20, ..., 320, then 640 becomes 600.
    QCOMPARE(delays, QList<int>({10, 20, 40, 80, 160, 320, 600, 600}));
    // Eight refused archives plus one good one.
    QCOMPARE(mServer->receivedWithId(user::PRODAT_REQUEST_MESSAGE).size(), 9);
    QStringList texts;
    for (const auto &s : mWindow.states)
        if (s.first == GUI_PROJECT_REFUSED)
            texts << s.second;
    QCOMPARE(texts.first(), QString("The project from the server was refused: too large. Trying again in 1 s."));
    QVERIFY(QFile::exists(projectFolder() + "pages/p0.sca"));
    // Nothing is pending once a project has been accepted.
    QCOMPARE(mCore->archiveRetryPending(), 0);

    // The good archive ended the back-off: the next refusal waits the least.
    mCore->getProjectData(packedArchive({{"/../outside.txt", qCompress(QByteArray("x"))}}));
    QCOMPARE(mCore->archiveRetryPending(), 10);
    QCOMPARE(mWindow.states.last().second,
             QString("The project from the server was refused: unsafe entry. Trying again in 1 s."));
    // the last good project stays, and nothing of the refused one
    QVERIFY(QFile::exists(projectFolder() + "pages/p0.sca"));
    // cleanPath strips the trailing '/', so this is the sibling ".../Demo.incoming", which must
    // not survive a refusal.
    QVERIFY(!QFile::exists(QDir::cleanPath(projectFolder()) + ".incoming"));
    // A refused size claim also keeps the last project and leaves no .incoming folder.
    mCore->getProjectData(packedArchive({{"HalvorenScada.ini", bomb}}));
    QVERIFY(QFile::exists(projectFolder() + "pages/p0.sca"));
    QVERIFY(!QFile::exists(QDir::cleanPath(projectFolder()) + ".incoming"));
}

void TstStationCore::awaitedFileAskedAgainAfterReconnect()
{
    mServer->projectVersion = 3;
    useServer();
    mCore = makeCore();
    mCore->commer()->setConnectionLossInterval(2000);
    mCore->startStateTimer();
    QTRY_COMPARE_WITH_TIMEOUT(mCore->appState(), 3, testsupport::LongHangMs);
    // Asked for, never answered by this server.
    QSignalSpy ready(mCore.get(), &CoreApp::fileReady);
    const qint64 trans = CoreApp::getRandomNumber();
    // The first server has no such file and never answers.
    mCore->commer()->requestFile(trans, "pages/late.sca");
    QTRY_COMPARE_WITH_TIMEOUT(
        mServer->receivedWithId(user::FILE_REQUEST_MESSAGE).size(), 1, testsupport::HangMs);

    const int port = mServer->port();
    mServer->stop();
    // The new server has the file; the core must ask for it again on its own after logging in.
    mServer.reset(new FakePlantServer);
    mServer->projectVersion = 3;
    mServer->files.insert("pages/late.sca", QByteArray(1000, 'l'));
    QVERIFY(mServer->start(port));
    QTRY_COMPARE_WITH_TIMEOUT(ready.size(), 1, testsupport::HangMs);
    QCOMPARE(ready.first().first().toLongLong(), trans);
    QCOMPARE(QFileInfo(projectFolder() + "pages/late.sca").size(), qint64(1000));
    // Exactly one request reached the new server.
    QCOMPARE(mServer->receivedWithId(user::FILE_REQUEST_MESSAGE).size(), 1);
}

void TstStationCore::projectNamesStayInsideProjects_data()
{
    QTest::addColumn<QString>("name");
    // Each name is empty, a dot form, climbs out or is absolute; none may reach outside the
    // projects folder.
    QTest::newRow("empty") << "";
    QTest::newRow("dot") << ".";
    QTest::newRow("dotdot") << "..";
    QTest::newRow("climb") << "a/../..";
    QTest::newRow("absolute") << "/abs";
}

void TstStationCore::projectNamesStayInsideProjects()
{
    QFETCH(QString, name);
    // A file in HOME whose size and time must not change.
    QFile marker(QDir::homePath() + "/keep.txt");
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.write("x");
    marker.close();
    mCore = makeCore();
    mCore->initPaths(name);
    const QString folder = mCore->proInfo().projectPath;
    // Snapshots skip the resolved project folder, so any change elsewhere in HOME shows up.
    const auto before = snapshot(folder);
    mCore->getProjectData(projectArchive());
    const auto after = snapshot(folder);
    // Every earlier entry must be unchanged, and the only new entry allowed is ScadaProjects
    // itself.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(after.value(it.key()), it.value());
    for (const QString &path : after.keys())
        QVERIFY2(before.contains(path) || path == QDir::homePath() + "/ScadaProjects", qPrintable(path));
    // The archive still unpacks into whatever folder the name resolved to.
    QVERIFY(QFile::exists(folder + "HalvorenScada.ini"));
}

void TstStationCore::archiveAndFileNamesAreChecked()
{
    mCore = makeCore();
    mCore->initPaths("Demo");
    const QString folder = projectFolder();
    const auto before = snapshot(folder);
    // One warning for each of the three bad names among the four entries.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused"));
    mCore->getProjectData(FolderCompressor::compressFiles(
        {{"../x", "1"}, {"/abs/x", "2"}, {"a/../../x", "3"}, {"fine/y", "4"}}));
    // refused whole: not even its safe entries are used
    QVERIFY(!QFile::exists(folder + "fine/y"));
    const auto after = snapshot(folder);
    QCOMPARE(after.size(), before.size() + 1); // the projects folder itself
    QVERIFY(!QFile::exists(QDir::homePath() + "/ScadaProjects/x"));

    // Requested files: refused names and unwritable files give no fileReady
    // and drop their slot and command.
    Comm *comm = mCore->commer();
    QSignalSpy ready(mCore.get(), &CoreApp::fileReady);
    // HalvorenScada.ini/sub can't be written because the ini is created as a plain file below.
    const QStringList bad = {"../x", "/abs/x", "a/../../x", "HalvorenScada.ini/sub"};
    QVERIFY(QDir().mkpath(folder));
    QFile ini(folder + "HalvorenScada.ini");
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.close();
    for (int i = 0; i < bad.size(); ++i) {
        // Each bad name gets a slot and a matching command with trans number 100 + i, then one
        // complete part with a correct checksum, so only the name can cause the refusal.
        comm->requestFile(100 + i, bad[i]);
        auto *cmd = new CommandQueueItem;
        cmd->transNo = 100 + i;
        comm->appendCommand(cmd);
        const QByteArray content("data");
        mCore->getFileDataPart(content, 0, 1, user::FileTransferMessage::checksum(content), 100 + i);
    }
    QCOMPARE(ready.count(), 0);
    // Slots and commands for refused files are dropped, not left waiting.
    QVERIFY(comm->fileSlots.isEmpty());
    QVERIFY(comm->commands().isEmpty());
    QVERIFY(!QFile::exists(QDir::homePath() + "/ScadaProjects/x"));
    QVERIFY(!QFile::exists(QDir::homePath() + "/x"));
}

void TstStationCore::archiveBombIsRefused()
{
    const QByteArray gib = zeroEntry(1024);
    // Under 4 MiB packed, since each further MiB repeats one short flushed block.
    QVERIFY(gib.size() < 4 * 1024 * 1024);
    // The entry is what it claims: a whole GiB of zeros.
    qint64 inflated = 0;
    // An inflate limited to 1 GiB must accept the entry and produce exactly 1 GiB.
    QVERIFY(user::CheckedInflate::inflate(gib.constData(), gib.size(), qint64(1) << 30,
                                          [&inflated](const char *, int n) { inflated += n; return true; }));
    QCOMPARE(inflated, qint64(1) << 30);

    // Three GiB in all, three times the unpacker's 1 GiB cap.
    const QByteArray bomb = packedArchive({{"a.bin", gib}, {"b/b.bin", gib}, {"c.bin", gib}});
    const QString folder = QDir::homePath() + "/ScadaProjects/Bomb";
    FolderCompressor unpacker;
    QCOMPARE(unpacker.maxUnpackedSize(), qint64(1) << 30);
    QFile clear("/proc/self/clear_refs");
    if (clear.open(QIODevice::WriteOnly)) // the peak starts again from here
        clear.write("5");
    clear.close();
    const qint64 before = memoryKiB("VmRSS:");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused: damaged, or past the unpacked size limit"));
    QTest::ignoreMessage(QtWarningMsg, "Project archive damaged; unpacking stopped");
    QVERIFY(!unpacker.decompressBinary(bomb, folder));
    // Peak resident memory may grow by less than 100 MiB (102400 KiB) during an unpack that would
    // produce 3 GiB, so no entry can be inflated whole in memory.
    QVERIFY2(memoryKiB("VmHWM:") - before < 100 * 1024, qPrintable(QString::number(memoryKiB("VmHWM:") - before)));
    // The refusal leaves no file or folder behind.
    QCOMPARE(entriesBelow(folder), QStringList());
}

void TstStationCore::damagedArchiveLeavesNothing_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<qint64>("cap");
    QTest::addColumn<bool>("overCap");
    // fine packs 60 bytes; two such entries make 120, past the cap of 100 in the first row.
    const QByteArray fine = qCompress(QByteArray(60, 'x'));
    QByteArray liar = qCompress(QByteArray(1000, 'y'));
    qToBigEndian<quint32>(10, liar.data()); // says 10 bytes, holds 1000
    // A size prefix of 1000 followed by 40 filler bytes, which do not form a zlib stream.
    QByteArray garbage(4, '\0');
    qToBigEndian<quint32>(1000, garbage.data());
    garbage += QByteArray(40, char(0x5a));
    QByteArray shortStream = qCompress(QByteArray(5000, 'z'));
    // Cutting six bytes removes the four-byte Adler-32 trailer and two bytes of the stream.
    shortStream.chop(6);
    // Cutting three bytes off the archive's end cuts into its last entry.
    const QByteArray truncated = packedArchive({{"sub/first.txt", fine}, {"second.txt", fine}}).chopped(3);

    // Each row starts with a good entry in a subfolder, so the test also shows that output already
    // written is removed.
    QTest::newRow("two entries past the cap") << packedArchive({{"sub/first.txt", fine}, {"second.txt", fine}})
                                              << qint64(100) << true;
    QTest::newRow("entry longer than it says") << packedArchive({{"sub/dir/first.txt", fine}, {"liar.txt", liar}})
                                               << (qint64(1) << 30) << false;
    QTest::newRow("entry not zlib") << packedArchive({{"sub/first.txt", fine}, {"junk.txt", garbage}})
                                    << (qint64(1) << 30) << false;
    QTest::newRow("entry cut short") << packedArchive({{"sub/first.txt", fine}, {"cut.txt", shortStream}})
                                     << (qint64(1) << 30) << false;
    QTest::newRow("archive cut short") << truncated << (qint64(1) << 30) << false;
}

void TstStationCore::damagedArchiveLeavesNothing()
{
    QFETCH(QByteArray, archive);
    QFETCH(qint64, cap);
    QFETCH(bool, overCap);
    const QString folder = QDir::homePath() + "/ScadaProjects/Damaged";
    FolderCompressor unpacker;
    unpacker.setMaxUnpackedSize(cap);
    if (overCap)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused: damaged, or past"));
    QTest::ignoreMessage(QtWarningMsg, "Project archive damaged; unpacking stopped");
    QVERIFY(!unpacker.decompressBinary(archive, folder));
    QCOMPARE(entriesBelow(folder), QStringList()); // no empty file, no folder made for it
}

void TstStationCore::refusedEntryFailsTheUnpack()
{
    const QString folder = QDir::homePath() + "/ScadaProjects/Links";
    // A folder outside the project that the links point into.
    QTemporaryDir outside;
    QVERIFY(QDir().mkpath(folder + "/pages"));
    // A dangling link would have QSaveFile create its target outside.
    QVERIFY(QFile::link(outside.path() + "/made.sca", folder + "/pages/p1.sca"));
    // gone points to a missing folder, so writing gone/x would land outside.
    QVERIFY(QFile::link(outside.path() + "/gone", folder + "/gone"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused, it leaves the project folder.*pages/p1.sca"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused, it leaves the project folder.*gone/x"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused, it leaves the project folder.*\\.\\./x"));
    FolderCompressor unpacker;
    // Three entries are refused and the call reports failure, yet ok.txt is still written.
    // getProjectData, by contrast, drops the whole archive.
    QVERIFY(!unpacker.decompressBinary(
        FolderCompressor::compressFiles({{"pages/p1.sca", "page"}, {"gone/x", "1"}, {"../x", "2"}, {"ok.txt", "3"}}),
        folder));
    QVERIFY(!QFile::exists(outside.path() + "/made.sca"));
    QVERIFY(!QFile::exists(outside.path() + "/gone"));
    QVERIFY(!QFile::exists(QDir::homePath() + "/ScadaProjects/x"));
    QFile ok(folder + "/ok.txt"); // the rest is still written
    QVERIFY(ok.open(QIODevice::ReadOnly));
    QCOMPARE(ok.readAll(), QByteArray("3"));
    // A plain archive, empty entries included, reports success.
    QVERIFY(unpacker.decompressBinary(FolderCompressor::compressFiles({{"empty.txt", ""}, {"a/b.txt", "b"}}), folder));
    QVERIFY(QFile::exists(folder + "/empty.txt"));
    QCOMPARE(QFileInfo(folder + "/a/b.txt").size(), qint64(1));
}

void TstStationCore::tagFileStaysInProject_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("inside");
    // Names inside the folder, even in a subfolder, are kept; names that climb out or are absolute
    // are refused.
    QTest::newRow("inside") << "tags.xml" << true;
    QTest::newRow("sub-folder") << "data/tags.xml" << true;
    QTest::newRow("climbs out") << "../../pipe" << false;
    QTest::newRow("absolute") << "/tmp/pipe" << false;
}

void TstStationCore::tagFileStaysInProject()
{
    QFETCH(QString, name);
    QFETCH(bool, inside);
    mCore = makeCore();
    mCore->initPaths("Demo");
    QVERIFY(QDir().mkpath(projectFolder()));
    {
        QSettings ini(projectFolder() + "HalvorenScada.ini", QSettings::IniFormat);
        // The ini names the tag file; readIniFile resolves it under the project folder.
        ini.setValue("EtiketDosyasi/EtiketFile", name);
    }
    if (!inside)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("File name refused"));
    QVERIFY(mCore->readIniFile());
    // An accepted name becomes the project folder plus the name; a refused name gives an empty
    // path.
    QCOMPARE(mCore->proInfo().tagFilePath, inside ? projectFolder() + name : QString());
    mCore->loadChTgData();
    // No tag file is written here, so the tags stay empty either way.
    QVERIFY(mCore->tags().isEmpty());
}

void TstStationCore::requestedFileIsSaved()
{
    mServer->projectVersion = 0;
    // A 100000-byte file the server sends only on request.
    mServer->files.insert("pages/extra.sca", QByteArray(100000, 'z'));
    useServer();
    mCore = makeCore();
    mCore->startStateTimer();
    QTRY_COMPARE_WITH_TIMEOUT(mCore->appState(), 3, testsupport::LongHangMs);
    QSignalSpy ready(mCore.get(), &CoreApp::fileReady);
    const qint64 trans = CoreApp::getRandomNumber();
    mCore->commer()->requestFile(trans, "pages/extra.sca");
    QVERIFY(ready.wait(testsupport::HangMs));
    QCOMPARE(ready.first().first().toLongLong(), trans);
    QCOMPARE(QFileInfo(projectFolder() + "pages/extra.sca").size(), qint64(100000));
    // The request's slot is still there, marked complete.
    QVERIFY(mCore->commer()->fileSlots.first().complete);
}

void TstStationCore::loadingFillsListsAndModel()
{
    mCore = makeCore();
    mCore->initPaths("Demo");
    QVERIFY(QDir().mkpath(projectFolder()));
    {
        QSettings ini(projectFolder() + "HalvorenScada.ini", QSettings::IniFormat);
        ini.setValue("EtiketDosyasi/EtiketFile", "tags.xml");
    }
    QVERIFY(mCore->readIniFile());
    mCore->loadChTgData(); // missing file: nothing, the station runs on
    QVERIFY(mCore->tags().isEmpty());

    // 3 channels, 250 tags and 4 alarms.
    writeTagFile(projectFolder() + "tags.xml", 3, 250, 4);
    QProgressBar bar;
    mWindow.bar = &bar;
    QList<int> values;
    // Collects every progress value the core sets while loading.
    connect(&bar, &QProgressBar::valueChanged, [&](int v) { values << v; });
    mCore->loadChTgData();
    QCOMPARE(mCore->channels().size(), 4); // the reader's "None" channel first
    QCOMPARE(mCore->channels().at(1).Name, QString("Ch1"));
    QCOMPARE(mCore->tags().size(), 250);
    QCOMPARE(mCore->alarms().size(), 4);
    QCOMPARE(mCore->tags().at(137).Name, QString("Tag137"));
    QCOMPARE(mCore->alarms().at(3).alarm_name, QString("Alarm4"));
    // Progress is set only at some counts: 100 and 200 appear, while 1 and 249 never do.
    QVERIFY(values.contains(100) && values.contains(200) && !values.contains(1) && !values.contains(249));
    QCOMPARE(mCore->getTagChannelItemModel()->getTagModel()->rowCount(), 250);
    QVERIFY(mCore->getTagChannelItemModel()->getAlarmModelItem(4, 1));
    mWindow.bar = nullptr;
}

void TstStationCore::alarmTable()
{
    mCore = makeCore();
    mCore->initPaths("Demo");
    QVERIFY(QDir().mkpath(projectFolder()));
    // 2 channels, 10 tags and 6 alarms: alarm 1 sits on Tag0, on Ch1, with station St1.
    writeTagFile(projectFolder() + "tags.xml", 2, 10, 6);
    {
        QSettings ini(projectFolder() + "HalvorenScada.ini", QSettings::IniFormat);
        ini.setValue("EtiketDosyasi/EtiketFile", "tags.xml");
    }
    QVERIFY(mCore->readIniFile());
    mCore->loadChTgData();
    AlarmHandler *h = AlarmHandler::instance();
    SoundRecorder sound;
    h->setSound(&sound);
    h->setSoundDisabled(false);
    QStandardItemModel *m = h->activeAlarmsModel();
    // Assumes the cell exists; QStandardItemModel::item returns null otherwise.
    auto cell = [m](int row, int col) { return m->item(row, col)->text(); };

    // Alarm 2 has trigger time -1.
    h->setActiveAlarmList({alarmLog(1, ALRM_STATE_ACTIVE), alarmLog(2, ALRM_STATE_ACTIVE, -1)});
    QCOMPARE(m->rowCount(), 2);
    QCOMPARE(cell(0, 0), QString("1"));
    QCOMPARE(cell(0, 3), QString("1"));
    QCOMPARE(cell(0, 4), QString("St1")); // the station of the tag's channel
    QCOMPARE(cell(0, 7), QString("Alarm1"));
    QCOMPARE(cell(0, 9), QString("12.5"));
    QCOMPARE(cell(0, 10), QString("Tag0"));
    QCOMPARE(cell(0, 11), QString("1000"));
    QCOMPARE(cell(1, 11), QString("2000")); // no trigger time: the acknowledgement's
    QCOMPARE(sound.calls, QStringList({"play"}));

    // The same list changes no cell and sounds again.
    QSignalSpy changed(m, &QStandardItemModel::dataChanged);
    h->setActiveAlarmList({alarmLog(1, ALRM_STATE_ACTIVE), alarmLog(2, ALRM_STATE_ACTIVE, -1)});
    // With identical values no dataChanged is emitted, yet play is called again.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(sound.calls, QStringList({"play", "play"}));

    // Acknowledged by someone: state, acknowledger, message and its tool tip.
    h->setActiveAlarmList({alarmLog(1, ALRM_STATE_ACKNOWLEDGED, 1000, "anna", "<b>x</b>"),
                           alarmLog(2, ALRM_STATE_ACKNOWLEDGED, -1)});
    QCOMPARE(cell(0, 0), QString("2"));
    QCOMPARE(cell(0, 1), QString("anna"));
    QCOMPARE(cell(0, 2), QString("<b>x</b>"));
    // The tool tip holds the message HTML-escaped, while the cell holds it as sent.
    QCOMPARE(m->item(0, 2)->toolTip(), QString("&lt;b&gt;x&lt;/b&gt;"));
    // With no alarm left active, the sound stops.
    QCOMPARE(sound.calls.last(), QString("stop"));

    // Two adjacent alarms dropped at once; one without definition gets no row.
    h->setActiveAlarmList({alarmLog(1, ALRM_STATE_IDLE), alarmLog(3, ALRM_STATE_ACTIVE),
                           alarmLog(4, ALRM_STATE_ACTIVE), alarmLog(99, ALRM_STATE_ACTIVE)});
    // Alarm 2 is gone and 99 has no definition, which leaves rows for 1, 3 and 4.
    QCOMPARE(m->rowCount(), 3);
    h->setActiveAlarmList({alarmLog(1, ALRM_STATE_IDLE)});
    QCOMPARE(m->rowCount(), 1);
    QVERIFY(h->isTagAlarmed(0)); // an idle alarm still listed
    QCOMPARE(h->isTagAlarmed(0)->alarm_id, 1);
    // Tag 2 carries alarm 3, which is no longer listed.
    QVERIFY(!h->isTagAlarmed(2));

    // A list arriving while one is applied is dropped.
    QTimer::singleShot(0, [h] { h->setActiveAlarmList({}); });
    h->setActiveAlarmList({alarmLog(1, ALRM_STATE_IDLE), alarmLog(2, ALRM_STATE_ACTIVE)});
    // The two rows show that the empty list queued above was not applied over this call.
    QCOMPARE(m->rowCount(), 2);

    // Disabled: silent until enabled again.
    sound.calls.clear();
    h->setSoundDisabled(true);
    h->setActiveAlarmList({alarmLog(2, ALRM_STATE_ACTIVE)});
    QVERIFY(sound.calls.isEmpty());
    h->setSoundDisabled(false);
    h->setActiveAlarmList({alarmLog(2, ALRM_STATE_ACTIVE)});
    QCOMPARE(sound.calls, QStringList({"play"}));

    h->setActiveAlarmList({});
    QCOMPARE(m->rowCount(), 0);
    QCOMPARE(sound.calls.last(), QString("stop"));
    // The recorder lives on the stack, and the handler is a singleton that persists into later
    // tests.
    h->setSound(nullptr);
}

void TstStationCore::alarmPointersOutliveOneList()
{
    mCore = makeCore();
    AlarmHandler *h = AlarmHandler::instance();
    mCore->getTagChannelItemModel()->addAlarm(pAlarmItem_t(), false);
    // 1000 rounds of five records; the last round's trigger time is 999.
    for (int round = 0; round < 1000; ++round) {
        QList<AlarmLog> list;
        for (int i = 0; i < 5; ++i)
            list << alarmLog(100 + i, ALRM_STATE_ACTIVE, round);
        h->setActiveAlarmList(list);
    }
    // Pointers from the last list, kept across the next setActiveAlarmList.
    QList<AlarmLog *> held = h->activeAlarmList();
    h->setActiveAlarmList({alarmLog(7, ALRM_STATE_ACTIVE)});
    // Under ASan a freed record would stop the test here.
    QCOMPARE(held.first()->alarm_id, 100);
    QCOMPARE(held.last()->trigertime, qint64(999));
}

void TstStationCore::goAlarmStation()
{
    mCore = makeCore();
    // Alarm 5 on tag 42 is added to both the model and the core's alarm list, which is exposed as
    // const, hence the cast.
    pAlarmItem_t alarm;
    alarm.Id = 5;
    alarm.tagID = 42;
    mCore->getTagChannelItemModel()->addAlarm(alarm, false);
    const_cast<QList<pAlarmItem_t> &>(mCore->alarms()).append(alarm);
    PagesRecorder pages;
    pages.ids = {10, 11, 12, 13, 14};
    // Tag 42 appears on pages 12 and 14.
    pages.tagsOfPage[12] = {1, 42};
    pages.tagsOfPage[14] = {42};
    AlarmHandler *h = AlarmHandler::instance();
    h->setPageNavigator(&pages);
    h->goAlarmStation(5);
    h->goAlarmStation(6); // no definition
    // One request in all, 15, from alarm 5; alarm 6 requests nothing.
    QCOMPARE(pages.requests, QList<int>({15}));
    // The navigator lives on the stack and the handler is a singleton, so the navigator is cleared
    // before leaving.
    h->setPageNavigator(nullptr);
}

void TstStationCore::alarmsFromServerAndAcknowledgement()
{
    useServer();
    mCore = makeCore();
    mCore->startStateTimer();
    QTRY_COMPARE_WITH_TIMEOUT(mCore->appState(), 3, testsupport::LongHangMs);
    AlarmHandler *h = AlarmHandler::instance();
    // Definitions added to the model by hand: alarm 1 on tag 0, on channel 1.
    pAlarmItem_t def;
    def.Id = 1;
    def.tagID = 0;
    pKanalDef_t ch;
    ch.Id = 1;
    pEtiketDef_t tag;
    tag.Id = 0;
    tag.Kanal_Id = 1;
    mCore->getTagChannelItemModel()->addChannel(ch);
    mCore->getTagChannelItemModel()->addTag(tag);
    mCore->getTagChannelItemModel()->addAlarm(def, false);

    user::ActiveAlarmsMessage list;
    AlarmLog active = alarmLog(1, ALRM_STATE_ACTIVE);
    // The list holds the record's address; active lives until the end of the test.
    list.setAlarmData({&active});
    // The server pushes the list to connected stations; the row appears once the core has applied
    // it.
    mServer->sendToStations(list);
    QTRY_COMPARE_WITH_TIMEOUT(h->activeAlarmsModel()->rowCount(), 1, testsupport::HangMs);
    QCOMPARE(h->activeAlarmsModel()->item(0, 0)->text(), QString("1"));

    h->setAlarmAckowledged(1, "pump reset");
    QTRY_COMPARE_WITH_TIMEOUT(
        mServer->receivedWithId(user::ACK_ALARM_MESSAGE).size(), 1, testsupport::HangMs);
    // Parses the frame the server captured back into an acknowledgement to check its alarm id and
    // message.
    msg::Message raw;
    const QByteArray frame = mServer->receivedWithId(user::ACK_ALARM_MESSAGE).first().frame;
    raw.setBuffer(frame.constData(), frame.size());
    user::AcknowledgeAlarmMessage ack(raw);
    QCOMPARE(ack.getAlarmID(), 1);
    QCOMPARE(QString::fromStdString(ack.getAckMessage()), QString("pump reset"));
}

// Generates main, which creates the application object Qt Test needs and runs every test slot.
QTEST_MAIN(TstStationCore)
#include "tst_stationcore.moc"
