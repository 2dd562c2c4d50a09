// The server window in-process: construction with and without a project,
// the console writer, the refresh cycle over real shared-memory segments,
// the window timer, the tag refresh rules, and the window's boxes and
// actions (message boxes, close box, database login, report viewer start,
// language and conf file).
#include "appsettings.h"
#include "comm.h"
#include "coreapp.h"
#include "databasesettingsdialog.h"
#include "drivermonitor.h"
#include "driverstatewidget.h"
#include "driverwatch.h"
#include "generaltab.h"
#include "messagehandler.h"
#include "alarmhandler.h"
#include "mainwindow.h"
#include "projectdatabase.h"
#include "projectdbfixture.h"
#include "serversegmentsstandin.h"
#include "sharedmemorylayout.h"
#include "tagfiltermodel.h"
#include "tagmonitortab.h"
#include "tagrefresh.h"
#include "tagviewmodel.h"
#include "modalanswerer.h"
#include "testsupport.h"
#include "fancytabwidget.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QSemaphore>
#include <QSet>
#include <QSettings>
#include <QSharedMemory>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QThread>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QAbstractProxyModel>
#include <QTreeView>
#include <QtTest>

#include <csignal>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

using namespace plantserver;

namespace {

// Drives the server's main window in process against throwaway projects, each a temporary folder
// holding an ini and an SQLite database, or a PostgreSQL login when a server is available. Each
// window is built with a "-dir" argument and judged by its state, its console lines and the
// signals it emits. Tag values reach a running window through the shared tag mirror: Mirror
// attaches by key and writes slots in a driver's byte order, then one call to server_update_tables
// runs a single refresh pass. The TagRefresh rules are also checked on their own, with slots and
// Seen records built by hand. Modal boxes are answered by ModalAnswerer callbacks or a polling
// timer, and exitCodeOf runs the application loop for the paths that quit. AppSettings is
// process-wide, so tests that switch the project, port or login set them back before they return.
const QDateTime Fixed(QDate(2024, 3, 5), QTime(14, 7, 9));

// Builds an enabled 4-byte float tag named "T" plus its id (id 5 gives "T5") on the named channel;
// every other field keeps its default, so callers set logging fields themselves.
pEtiketDef_t tagDef(int id, const QString &channel, Variable_Type type = E_VARIABLETYPE_FLT)
{
    pEtiketDef_t t;
    t.Id = id;
    t.Name = QStringLiteral("T%1").arg(id);
    t.KanalName = channel;
    t.VariableType = type;
    t.VariableSize = 4;
    t.Enabled = true;
    return t;
}

// A project folder with its ini and SQLite database: one channel of a type
// that starts no driver, and the given tags on it.
struct Project
{
    // Removed with the Project, along with the ini and plant.db written into it.
    QTemporaryDir dir;
    QString path() const { return dir.path(); }

    // A macro is given to every tag (a macro channel computes it each 100 ms).
    bool write(int tags, int protocol = E_PROTOCOLTYPE_BACNET_MSTP, const QString &macro = QString())
    {
        // The ini must exist before the database; a false return from here or from the database
        // steps makes the caller's QVERIFY fail instead of running on a half-built project.
        if (!testsupport::writeFile(dir.filePath(QStringLiteral("HalvorenScada.ini")),
                                    "[Proje]\nPROJECT_NAME=Plant\nDB_TYPE=0\n"))
            return false;
        // The database is opened under its own connection name, and createTables must succeed
        // before any row can be inserted.
        ProjectDatabase db(DB_SQLITE, QStringLiteral("fixture"));
        LoginData login;
        login.dbName = dir.filePath(QStringLiteral("plant.db"));
        db.setLoginInfo(login);
        if (!db.connectOnlyDataBase() || !db.createTables())
            return false;
        pKanalDef_t ch;
        ch.Id = 1;
        ch.Name = QStringLiteral("Line");
        // The int is cast straight to Protocol_Type, so callers pass one of the E_PROTOCOLTYPE_
        // values.
        ch.ProtokolType = Protocol_Type(protocol);
        ch.Enabled = true;
        ch.Station = QStringLiteral("North");
        // Without a macro the channel keeps its default frame timeout.
        if (!macro.isEmpty())
            ch.FrameTimeout = 100;
        db.insertChannelWithId(&ch);
        // Tag ids start at 100: write(3) gives tags 100, 101 and 102, and Mirror::slot indexes the
        // segment by those same ids. Logging with frequency 0 means every change is logged, as
        // loggingRules shows.
        for (int i = 0; i < tags; ++i) {
            pEtiketDef_t t = tagDef(100 + i, ch.Name);
            t.Kanal_Id = 1;
            t.IsLogging = 1;
            t.LoggingFreq = 0;
            t.Macro = macro;
            if (!macro.isEmpty())
                t.DeviceAddress = QStringLiteral("0"); // a plain macro tag
            db.insertTagWithId(&t);
        }
        return true;
    }
};

// The tag mirror as a driver sees it: attached by key in the test's TMPDIR.
class Mirror
{
public:
    // Only constructed here; attach() succeeds only once a Start has created the segment under
    // this key.
    Mirror() : m_shm(QString::fromLatin1(SharedMemoryLayout::TagMirrorKey)) {}
    bool attach() { return m_shm.attach(); }
    // The segment is read as an array of pEtiketItem_t indexed by tag id, so slot(101) is the
    // record at offset 101.
    pEtiketItem_t &slot(int id) { return static_cast<pEtiketItem_t *>(m_shm.data())[id]; }
    // Packs the float's IEEE bits most significant byte first into buffer[0..3]: 3.0f is
    // 0x40400000 and becomes the bytes 0x40, 0x40, 0x00, 0x00. ReadTime is a fixed epoch second
    // that refreshCycle compares in the monitor's time column.
    void write(int id, float value, quint32 rx, bool stale = false)
    {
        pEtiketItem_t &s = slot(id);
        quint32 bits;
        std::memcpy(&bits, &value, 4);
        for (int b = 0; b < 4; ++b)
            s.buffer[b] = char(bits >> (24 - 8 * b)); // most significant byte first
        s.RxCount = rx;
        s.ReadTime = 1709647629;
        // Keeping only the low byte keeps the variable type the server wrote and drops any earlier
        // flag bits, so a non-stale write also clears a stale bit left by an earlier write.
        s.Type = (s.Type & 0xFFu) | TagRefresh::UpdatedBit | (stale ? TagRefresh::StaleBit : 0u);
    }

private:
    QSharedMemory m_shm;
};

// A float slot as a driver writes it (most significant byte first).
pEtiketItem_t floatSlot(float value, bool stale = false, quint32 rx = 9)
{
    // Value-initialised, so the buffer bytes past the four value bytes are zero; seenOf copies
    // eight bytes and depends on that.
    pEtiketItem_t slot{};
    quint32 bits;
    std::memcpy(&bits, &value, 4);
    for (int b = 0; b < 4; ++b)
        slot.buffer[b] = char(bits >> (24 - 8 * b));
    // The type carries the float kind plus the updated bit, which is what a driver-written slot
    // has; without the updated bit the pass skips the slot (see staleAndUnchanged).
    slot.Type = E_VARIABLETYPE_FLT | TagRefresh::UpdatedBit | (stale ? TagRefresh::StaleBit : 0u);
    slot.RxCount = rx;
    return slot;
}

// What the pass saw last of a tag that read value.
TagRefresh::Seen seenOf(float value)
{
    // Seen holds the raw value bytes, and the pass compares bytes to decide whether a value
    // changed, so the record is built from the same bytes a slot of that value carries:
    // seenOf(5.0f) matches floatSlot(5.0f) byte for byte.
    TagRefresh::Seen seen;
    const pEtiketItem_t slot = floatSlot(value);
    std::memcpy(&seen.bits, slot.buffer, 8);
    seen.number = value;
    seen.valid = true;
    return seen;
}

// The records of every alarm batch a spy caught, by tag id.
QList<quint32> alarmIds(const QSignalSpy &spy)
{
    // Each checkForAlarms emission carries a QVector<pEtiketItem_t> as its first argument; the ids
    // are joined in emission order, so two passes that each hand over tag 100 give {100, 100}.
    QList<quint32> ids;
    for (const QList<QVariant> &call : spy)
        for (const pEtiketItem_t &item : call.first().value<QVector<pEtiketItem_t>>())
            ids << item.Id;
    return ids;
}

// Splits the whole console text, so last() is the newest line.
QStringList consoleLines(MainWindow &w)
{
    return w.gtab->console()->toPlainText().split(QLatin1Char('\n'));
}

using testsupport::ModalAnswerer;

// Matches the button text exactly, so padded labels such as the close box's Cancel must be passed
// with their spaces.
void clickButton(QWidget *modal, const QString &text)
{
    for (QAbstractButton *b : modal->findChildren<QAbstractButton *>())
        if (b->text() == text) {
            b->click();
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no button \"%1\"").arg(text)));
}

// Widgets that are not dialogs are left as they are; for a QMessageBox or QFileDialog the reject
// closes it as a cancel would.
void rejectModal(QWidget *modal)
{
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
}

// Runs the application's loop until the action asks it to exit; the exit
// code, or -1 when nothing asked before the hang guard. The application's own
// loop, because only it clears the exit request for the boxes of later tests.
int exitCodeOf(const std::function<void()> &action)
{
    // Hang guard: if the action never ends the loop, the timer ends it with -1 so the test reports
    // a failure instead of blocking.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    giveUp.start(testsupport::HangMs);
    // Queued with a zero delay so the action runs inside exec(), where its box and its exit
    // request are handled by the loop this function returns from.
    QTimer::singleShot(0, action);
    return QCoreApplication::exec();
}

// A stand-in for a program the window starts (the report viewer, a driver):
// records its arguments and PGPASSWORD.
QString writeStandIn(const QString &folder, const QString &program, const QString &record)
{
    // Writes a shell script that prints each argument on its own line, then PGPASSWORD or "unset".
    // It writes to record.part and renames that to record, so a reader that polls for the record
    // never sees half a file.
    const QString path = folder + QLatin1Char('/') + program;
    testsupport::writeFile(path, QStringLiteral("#!/bin/sh\n{ for a in \"$@\"; do echo \"$a\"; done;"
                                                " echo \"PGPASSWORD=${PGPASSWORD-unset}\"; } > \"%1.part\"\n"
                                                "mv \"%1.part\" \"%1\"\n")
                                     .arg(record)
                                     .toUtf8());
    // Owner-only read, write and execute, so QProcess can run the script.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

// QtTest runs the private slots in declaration order, with initTestCase first; the cases share
// AppSettings and the environment set up there.
class TestServerMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void withoutProject();
    void withProject();
    void databaseUnreachable();
    void unattendedStartWaitsForTheDatabase();
    void consoleLine();
    void loggingRules_data();
    void loggingRules();
    void loggingAfterOutage_data();
    void loggingAfterOutage();
    void staleAndUnchanged();
    void monitorValueText_data();
    void monitorValueText();
    void refreshCycle();
    void stopDuringCycle();
    void destroyedWhileRunning();
    void driverKilledTwice();
    void windowTimer();
    void sharedMemoryFailure();
    void messageBoxes_data();
    void messageBoxes();
    void closeBox();
    void quitMenu();
    void databaseDialog();
    void storedLogin();
    void reportManager();
    void sqlDriverArguments();
    void languageAndConfFile();
    void screenshots();

private:
    // Kept for the whole run so HOME and the config folder stay valid for every test.
    QTemporaryDir m_home;
};

// Runs before any window exists: HOME and XDG_CONFIG_HOME point into a temporary folder, so
// AppSettings and the locale QSettings write there. The server port comes from a free local port
// and is written out, so every MainWindow later reads it back.
void TestServerMainWindow::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toUtf8());
    // The mirror key is resolved inside this private TMPDIR, as the Mirror comment notes.
    testsupport::usePrivateTmpDir();
    // stations connect on a free port, not the default one
    const quint16 stationPort = testsupport::freeLocalPort();
    QVERIFY(stationPort != 0);
    // "plant" is the project name that the tests switching to another project restore before
    // returning.
    AppSettings::setProjectName(QStringLiteral("plant"));
    AppSettings::readSettings();
    AppSettings::data()->serverPort = stationPort;
    QVERIFY(AppSettings::writeSettings());
}

// Without an ini the window stays in SERVER_PROJECT_ERROR at its fixed default size, not
// maximised, with Start disabled and no comm object.
void TestServerMainWindow::withoutProject()
{
    QTemporaryDir empty;
    MainWindow w(nullptr, {QStringLiteral("plantserver"), QStringLiteral("-dir"), empty.path()});
    QCOMPARE(w.windowTitle(), QStringLiteral("PlantServer 0.9.59"));
    QCOMPARE(w.getServerState(), SERVER_PROJECT_ERROR);
    QVERIFY(!w.isMaximized());
    QCOMPARE(w.size(), QSize(881, 648));
    QVERIFY(!w.gtab->startBut()->isEnabled());
    QVERIFY(!w.comm());
    // The style sheet is applied to the application even with no project, and every "$color_"
    // token in it has been replaced.
    QVERIFY(!qApp->styleSheet().isEmpty());
    QVERIFY(!qApp->styleSheet().contains(QLatin1String("$color_")));
    // Start is refused, and the tray's Stop does nothing
    w.onStart_clicked();
    QVERIFY(consoleLines(w).last().endsWith(QStringLiteral("No project selected. Server will not start!")));
    // Stop in the project-error state leaves the state alone.
    w.onStop_clicked();
    QCOMPARE(w.getServerState(), SERVER_PROJECT_ERROR);
}

// With a valid project the window opens stopped and maximised, shows the project name in its
// title, enables Start and shows the first tab.
void TestServerMainWindow::withProject()
{
    Project p;
    QVERIFY(p.write(2));
    MainWindow w(nullptr, {QStringLiteral("plantserver"), QStringLiteral("-dir"), p.path()});
    QCOMPARE(w.getServerState(), SERVER_STOPPED);
    QCOMPARE(w.windowTitle(), QStringLiteral("PlantServer 0.9.59 - plant"));
    QVERIFY(w.isMaximized());
    // Console lines start with a level tag such as "[OK ] ", then the timestamp and the text
    // (format checked in consoleLine).
    QVERIFY(consoleLines(w).last().startsWith(QStringLiteral("[OK ] ")));
    QVERIFY(consoleLines(w).last().endsWith(QStringLiteral(" DB Server Init OK")));
    QVERIFY(w.gtab->startBut()->isEnabled());
    QCOMPARE(w.tabs->currentIndex(), 0);
}

// Needs the PostgreSQL server from testsupport. A wrong saved password makes the constructor's
// connection fail, so it opens the login dialog and then a message box before returning.
void TestServerMainWindow::databaseUnreachable()
{
    REQUIRE_PG();
    QTemporaryDir dir;
    QVERIFY(testsupport::writeFile(dir.filePath(QStringLiteral("HalvorenScada.ini")),
                                   "[Proje]\nPROJECT_NAME=nowhere\nDB_TYPE=1\n"));
    const testsupport::PgServer pg = testsupport::pgServer();
    AppSettings::setProjectName(QStringLiteral("nowhere"));
    AppSettings::readSettings();
    AppSettings::data()->loginData.serverAdr = pg.host;
    AppSettings::data()->loginData.serverPort = pg.port;
    AppSettings::data()->loginData.dbUserName = pg.user;
    AppSettings::data()->loginData.dbPassword = QStringLiteral("wrong password");
    QVERIFY(AppSettings::writeSettings());

    // the login prompt (filled with the saved login) is cancelled, then the
    // connection box is closed
    QStringList answered;
    QStringList offered;
    // The constructor blocks in the modal loops of these boxes, so a 50 ms timer started
    // beforehand fires inside those nested loops, notes each box's class, copies the prefilled
    // login fields and rejects it.
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&answered, &offered] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            answered << QString::fromLatin1(modal->metaObject()->className());
            if (qobject_cast<DatabaseSettingsDialog *>(modal))
                offered << modal->findChild<QLineEdit *>(QStringLiteral("lineEdit_srvAdr"))->text()
                        << QString::number(modal->findChild<QSpinBox *>(QStringLiteral("spinBox_srvPort"))->value())
                        << modal->findChild<QLineEdit *>(QStringLiteral("lineEdit_userName"))->text();
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
        }
    });
    closer.start(50);
    MainWindow w(nullptr, {QStringLiteral("plantserver"), QStringLiteral("-dir"), dir.path()});
    // Stopped right after construction so it cannot close boxes opened by the rest of the test.
    closer.stop();
    // The order shows the login prompt comes first and the connection-failure box second.
    QCOMPARE(answered, (QStringList{"plantserver::DatabaseSettingsDialog", "QMessageBox"}));
    QCOMPARE(offered, (QStringList{pg.host, QString::number(pg.port), pg.user}));
    QCOMPARE(w.getServerState(), SERVER_DB_ERROR);
    QVERIFY(consoleLines(w).last().endsWith(QStringLiteral("Cannot connect database. Server will not start!")));
    QVERIFY(!w.gtab->startBut()->isEnabled());
    // the password is in no console line
    QVERIFY(!w.gtab->console()->toPlainText().contains(QStringLiteral("wrong password")));
    // Restores the "plant" settings, including the port from initTestCase, for the tests that
    // follow.
    AppSettings::setProjectName(QStringLiteral("plant"));
    AppSettings::readSettings();
}

// Started with "-start" (unattended): a database that refuses the login is
// waited for without any box, and the plant starts once the login works.
void TestServerMainWindow::unattendedStartWaitsForTheDatabase()
{
    // Needs PostgreSQL; ProjectDb provides a database that exists. The saved password is wrong at
    // first, so the unattended start has to retry.
    REQUIRE_PG();
    testsupport::ProjectDb db(DB_PGSQL);
    QString why;
    QVERIFY2(db.open(&why), qPrintable(why));
    QTemporaryDir dir;
    QVERIFY(testsupport::writeFile(dir.filePath(QStringLiteral("HalvorenScada.ini")),
                                   QStringLiteral("[Proje]\nPROJECT_NAME=%1\nDB_TYPE=1\n").arg(db.name()).toUtf8()));
    AppSettings::setProjectName(db.name());
    AppSettings::readSettings();
    AppSettings::data()->loginData = testsupport::pgLogin(db.name());
    const QString password = AppSettings::data()->loginData.dbPassword;
    AppSettings::data()->loginData.dbPassword = QStringLiteral("not yet");
    AppSettings::data()->serverPort = 0; // any free port
    QVERIFY(AppSettings::writeSettings());
    // First wait 50 ms and longest 200 ms, so the 500 ms wait below covers several failed tries;
    // the class defaults are set back at the end.
    MainWindow::setDatabaseWaits(50, 200);

    // Rejects any box, and answered must still be 0 at the end, since an unattended start opens
    // none.
    ModalAnswerer answerer([](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
    MainWindow w(nullptr, {QStringLiteral("plantserver"), QStringLiteral("-dir"), dir.path(), QStringLiteral("-start")});
    // Construction returns while the plant is still starting; the window waits on the database
    // with Start disabled.
    QCOMPARE(w.getServerState(), SERVER_STARTING);
    QVERIFY(w.waitingForDatabase());
    QVERIFY(!w.gtab->startBut()->isEnabled());
    QTest::qWait(500); // several tries
    // Only the in-memory password changes, not the file, so the later tries take the login from
    // AppSettings::data().
    AppSettings::data()->loginData.dbPassword = password;
    QTRY_COMPARE_WITH_TIMEOUT(w.getServerState(), SERVER_RUNNING, testsupport::HangMs);
    QCOMPARE(answerer.answered, 0);
    const QString console = w.gtab->console()->toPlainText();
    // However many tries failed, each waiting line appears once; the wrong password never reaches
    // the console.
    QCOMPARE(console.count(QStringLiteral("The project database is not reachable yet")), 1);
    QCOMPARE(console.count(QStringLiteral("Preparing project database connection")), 1);
    QVERIFY(!console.contains(QStringLiteral("not yet")));
    w.onStop_clicked();
    MainWindow::setDatabaseWaits(MainWindow::DatabaseFirstWaitMs, MainWindow::DatabaseLongestWaitMs);
    AppSettings::setProjectName(QStringLiteral("plant"));
    AppSettings::readSettings();
}

// Stamps are made with the fixed clock, so lines compare exactly: Fixed gives "05.03.2024 ,
// 14:07:09". Verbose lines go only to the separate verbose pane, and only while its checkbox is
// on.
void TestServerMainWindow::consoleLine()
{
    QTemporaryDir empty;
    MainWindow w(nullptr, {QStringLiteral("plantserver"), QStringLiteral("-dir"), empty.path()});
    // Replaces the window's time source, so every stamp from now on is Fixed.
    w.setClock([] { return Fixed; });
    w.print_debug_message(QStringLiteral("Channel List Loaded"), DBG_OK);
    QCOMPARE(consoleLines(w).last(), QStringLiteral("[OK ] 05.03.2024 , 14:07:09 Channel List Loaded"));
    w.print_debug_message(QStringLiteral("x"), DBG_ERROR);
    QCOMPARE(consoleLines(w).last(), QStringLiteral("[ERR] 05.03.2024 , 14:07:09 x"));
    w.print_debug_message(QStringLiteral("hidden"), DBG_VERBOSE);
    QVERIFY(w.gtab->verbose()->toPlainText().isEmpty());
    w.gtab->dbgVerbose()->setChecked(true);
    w.print_debug_message(QStringLiteral("shown"), DBG_VERBOSE);
    QCOMPARE(w.gtab->verbose()->toPlainText(), QStringLiteral("[DBG] 05.03.2024 , 14:07:09 shown"));
    QVERIFY(!w.gtab->console()->toPlainText().contains(QStringLiteral("shown")));
    // from another thread the line arrives through the event loop
    std::unique_ptr<QThread> t(QThread::create([&w] { w.print_debug_message(QStringLiteral("worker"), DBG_INFO); }));
    t->start();
    t->wait();
    QTRY_VERIFY_WITH_TIMEOUT(consoleLines(w).last().endsWith(QStringLiteral("worker")), testsupport::HangMs);
}

// The method column is 0 for periodic in seconds, 1 for a percent band and 2 for an absolute band,
// as the rows show. The rows cover: strictly more than the band (5 % of 200 is 10, so 210 stays
// out and 211 is logged), 0.5 on 1.0 (1.4 out, 1.6 in), a forced row once more than 55 minutes
// have passed, no row while RxCount is 0, and no row for an unknown method.
void TestServerMainWindow::loggingRules_data()
{
    QTest::addColumn<double>("freq");
    QTest::addColumn<int>("method");
    QTest::addColumn<double>("lastValue");
    QTest::addColumn<qint64>("sinceLastLog"); // ms
    QTest::addColumn<float>("value");
    QTest::addColumn<quint32>("rx");
    QTest::addColumn<bool>("logged");

    const qint64 minute = 60000;
    QTest::newRow("freq 0, changed") << 0.0 << 0 << 5.0 << qint64(1000) << 6.0f << 4u << true;
    QTest::newRow("freq 0, unchanged") << 0.0 << 0 << 5.0 << qint64(1000) << 5.0f << 4u << false;
    QTest::newRow("freq 0, 55 minutes") << 0.0 << 0 << 5.0 << 55 * minute + 1 << 5.0f << 4u << true;
    QTest::newRow("periodic 10 s, 9 s") << 10.0 << 0 << 5.0 << qint64(9000) << 6.0f << 4u << false;
    QTest::newRow("periodic 10 s, 11 s") << 10.0 << 0 << 5.0 << qint64(11000) << 6.0f << 4u << true;
    QTest::newRow("5 %, move 10") << 5.0 << 1 << 200.0 << qint64(1000) << 210.0f << 4u << false;
    QTest::newRow("5 %, move 11") << 5.0 << 1 << 200.0 << qint64(1000) << 211.0f << 4u << true;
    QTest::newRow("0.5, 1.0 to 1.4") << 0.5 << 2 << 1.0 << qint64(1000) << 1.4f << 4u << false;
    QTest::newRow("0.5, 1.0 to 1.6") << 0.5 << 2 << 1.0 << qint64(1000) << 1.6f << 4u << true;
    QTest::newRow("0.5, 1.4 after 55 min") << 0.5 << 2 << 1.0 << 55 * minute + 1 << 1.4f << 4u << true;
    QTest::newRow("no counter yet") << 0.0 << 0 << 5.0 << 99 * minute << 6.0f << 0u << false;
    QTest::newRow("unknown method") << 1.0 << 7 << 5.0 << qint64(1000) << 60.0f << 4u << false;
}

// The tag has been logged before (InitialProcess false, last value and time set), and seen holds
// the last value, so only the row's rule decides the log. A second tag that was never processed
// then checks the first-read case.
void TestServerMainWindow::loggingRules()
{
    QFETCH(double, freq);
    QFETCH(int, method);
    QFETCH(double, lastValue);
    QFETCH(qint64, sinceLastLog);
    QFETCH(float, value);
    QFETCH(quint32, rx);
    QFETCH(bool, logged);

    // LastLogTime is now minus the row's gap, so "55 minutes" means 55 * 60000 + 1 ms since the
    // last row.
    const qint64 now = Fixed.toMSecsSinceEpoch();
    pEtiketDef_t tag = tagDef(1, QStringLiteral("L"));
    tag.IsLogging = 1;
    tag.LoggingFreq = freq;
    tag.LoggingMethod = method;
    tag.LastLogValue = lastValue;
    tag.LastLogTime = now - sinceLastLog;
    tag.InitialProcess = false;
    TagRefresh::Seen seen = seenOf(float(lastValue));
    const pEtiketItem_t slot = floatSlot(value, false, rx);
    const TagRefresh::Result r = TagRefresh::process(tag, seen, slot, now, false);
    QCOMPARE(r.log, logged);
    // Frequency 0 is turned into method 2 whatever method was given, so it acts as a band of zero:
    // any change logs.
    if (freq == 0)
        QCOMPARE(tag.LoggingMethod, 2);
    // A logged row moves the last log time and value forward and also asks for a last-change
    // upsert.
    if (logged) {
        QCOMPARE(tag.LastLogTime, now);
        QCOMPARE(float(tag.LastLogValue), value);
        QVERIFY(r.upsertLct);
    }

    // the first processed read of a logged tag is always logged
    pEtiketDef_t fresh = tagDef(2, QStringLiteral("L"));
    fresh.IsLogging = 1;
    fresh.LoggingFreq = freq;
    fresh.LoggingMethod = method;
    TagRefresh::Seen none;
    // With an empty Seen and InitialProcess at its default, the first read logs only when the
    // driver's counter is above 0, and it always asks for the initial insert.
    const TagRefresh::Result first = TagRefresh::process(fresh, none, slot, now, false);
    QCOMPARE(first.log, rx > 0);
    QVERIFY(first.initInsert);
}

void TestServerMainWindow::loggingAfterOutage_data()
{
    QTest::addColumn<double>("freq");
    QTest::addColumn<int>("method");
    // Only the every-change rule logs the 0.01 move that follows the first valid row after the
    // outage.
    QTest::addColumn<bool>("moveLogged"); // a small move right after the first valid row

    QTest::newRow("band 0.5") << 0.5 << 2 << false;
    QTest::newRow("5 %") << 5.0 << 1 << false;
    QTest::newRow("periodic 10 s") << 10.0 << 0 << false;
    QTest::newRow("every change") << 0.0 << 0 << true;
}

// An outage longer than the forced interval leaves a NaN row; the next valid
// value is logged at once, not up to 55 minutes later.
void TestServerMainWindow::loggingAfterOutage()
{
    // The last row is 56 minutes old, past the 55-minute forced interval, so the disconnection is
    // logged as a NaN row.
    QFETCH(double, freq);
    QFETCH(int, method);
    QFETCH(bool, moveLogged);

    const qint64 minute = 60000;
    qint64 now = Fixed.toMSecsSinceEpoch();
    pEtiketDef_t tag = tagDef(1, QStringLiteral("L"));
    tag.IsLogging = 1;
    tag.LoggingFreq = freq;
    tag.LoggingMethod = method;
    tag.LastLogValue = 1.0;
    tag.LastLogTime = now - 56 * minute;
    tag.InitialProcess = false;
    TagRefresh::Seen seen = seenOf(1.0f);

    // the disconnection row is kept, once
    TagRefresh::Result r = TagRefresh::process(tag, seen, floatSlot(1.0f, true), now, true);
    QVERIFY(r.log);
    QVERIFY(std::isnan(r.logValue));
    // A second stale read logs nothing: only one disconnection row is written.
    r = TagRefresh::process(tag, seen, floatSlot(1.0f, true), now += 1000, true);
    QVERIFY(!r.log);
    // the same value as before the outage is the next valid one
    r = TagRefresh::process(tag, seen, floatSlot(1.0f), now += 1000, true);
    QVERIFY(r.log);
    QCOMPARE(r.logValue, 1.0);
    QCOMPARE(tag.LastLogValue, 1.0);
    // then the rule holds again
    r = TagRefresh::process(tag, seen, floatSlot(1.01f), now += 1000, true);
    QCOMPARE(r.log, moveLogged);
}

// Walks one float tag through a slot never written, a stale read, the first good read, the same
// bytes again and a one-ulp change.
void TestServerMainWindow::staleAndUnchanged()
{
    const qint64 now = Fixed.toMSecsSinceEpoch();
    pEtiketDef_t tag = tagDef(1, QStringLiteral("L"));
    tag.IsLogging = 1;
    // RxCount 3: the counter has moved, so only the type bits keep the first call from processing.
    pEtiketItem_t slot = floatSlot(12.5f, false, 3);

    TagRefresh::Seen seen;
    slot.Type = E_VARIABLETYPE_FLT; // never written by a driver
    // Without the updated bit the slot is skipped and the tag keeps waiting for its first
    // processed read.
    QVERIFY(!TagRefresh::process(tag, seen, slot, now, true).processed);
    QVERIFY(tag.InitialProcess);

    // A stale read is processed: its text gets the " dced" suffix, alarms are not evaluated, and
    // the row logged is NaN with no last-change upsert.
    slot.Type = E_VARIABLETYPE_FLT | TagRefresh::UpdatedBit | TagRefresh::StaleBit;
    TagRefresh::Result r = TagRefresh::process(tag, seen, slot, now, true);
    QCOMPARE(TagRefresh::displayText(r.value, r.stale), QStringLiteral("12.5 dced"));
    QCOMPARE(TagRefresh::monitorText(slot), QStringLiteral("12.5 dced"));
    QVERIFY(!r.checkAlarm);
    QVERIFY(r.initInsert);
    QVERIFY(r.log);
    QVERIFY(std::isnan(r.logValue));
    QVERIFY(!r.upsertLct);

    // the first good read after a stale one stays out of the last-change table
    slot.Type = E_VARIABLETYPE_FLT | TagRefresh::UpdatedBit;
    // Counts as a change although the bytes are still 12.5, and alarms are evaluated again.
    r = TagRefresh::process(tag, seen, slot, now + 1, true);
    QVERIFY(r.changed);
    QCOMPARE(TagRefresh::monitorText(slot), QStringLiteral("12.5"));
    QVERIFY(r.checkAlarm);
    QVERIFY(r.log);
    QVERIFY(!r.upsertLct);

    // the same value bytes again, even with a new counter: no alarm evaluation
    slot.RxCount = 4;
    r = TagRefresh::process(tag, seen, slot, now + 2, true);
    QVERIFY(r.processed);
    QVERIFY(!r.changed);
    QVERIFY(!r.checkAlarm);
    QCOMPARE(r.number, 12.5);

    // any other bytes are a change, however small
    const float next = std::nextafter(12.5f, 13.0f);
    r = TagRefresh::process(tag, seen, floatSlot(next, false, 5), now + 3, true);
    QVERIFY(r.changed);
    QVERIFY(r.checkAlarm);
    QCOMPARE(float(r.number), next);
}

// 0.1 comes out as "0.1000000015", the digits of the nearest float to 0.1, so the text goes
// through single precision; whole numbers show no decimals.
void TestServerMainWindow::monitorValueText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("3") << 3.0 << "3";
    QTest::newRow("12.5") << 12.5 << "12.5";
    QTest::newRow("0.1") << 0.1 << "0.1000000015";
    QTest::newRow("-2.25") << -2.25 << "-2.25";
}

void TestServerMainWindow::monitorValueText()
{
    QFETCH(double, value);
    QFETCH(QString, shown);
    QCOMPARE(TagRefresh::monitorValueText(TagRefresh::displayText(value, false), false), shown);
    // With the stale flag set the text passes through unchanged, suffix included.
    QCOMPARE(TagRefresh::monitorValueText(QStringLiteral("7 dced"), true), QStringLiteral("7 dced"));
}

// A full Start on three tags: the console's load order, the alarm view's model, the tray tooltip,
// then refresh passes over the mirror with the monitor shown, hidden and sorted, and finally
// Restart and Stop.
void TestServerMainWindow::refreshCycle()
{
    Project p;
    QVERIFY(p.write(3));
    MainWindow w(nullptr, {QStringLiteral("plantserver"), QStringLiteral("-dir"), p.path()});
    w.setClock([] { return Fixed; });
    QCOMPARE(w.getServerState(), SERVER_STOPPED);
    w.onStart_clicked();
    QCOMPARE(w.getServerState(), SERVER_RUNNING);
    const QStringList lines = consoleLines(w);
    const int channels = lines.indexOf(QRegularExpression(QStringLiteral(".*Channel List Loaded$")));
    QVERIFY(channels > 0);
    QVERIFY(lines.at(channels + 1).endsWith(QStringLiteral("Tag List Loaded")));
    QVERIFY(lines.at(channels + 2).endsWith(QStringLiteral("User List Loaded")));
    const int loading = lines.indexOf(QRegularExpression(QStringLiteral(".*Loading components$")));
    const int loaded = lines.indexOf(QRegularExpression(QStringLiteral(".*Loading components done$")));
    // The components are loaded before the channel, tag and user lists, which follow one another
    // in that order.
    QVERIFY2(loading > 0 && loading < loaded && loaded < channels, qPrintable(lines.join(QLatin1Char('\n'))));
    // the active alarm view shows the alarm handler's rows
    auto *activeView = w.findChild<QTreeView *>(QStringLiteral("treeView_activeAlarms"));
    QVERIFY(activeView);
    auto *proxy = qobject_cast<QAbstractProxyModel *>(activeView->model());
    QVERIFY(proxy);
    QVERIFY(proxy->sourceModel());
    // The view shows the alarm handler's own model through its proxy, not a copy.
    QCOMPARE(proxy->sourceModel(), static_cast<QAbstractItemModel *>(AlarmHandler::instance()->activeAlarmsModel()));
    QCOMPARE(w.tray()->toolTip(),
             QStringLiteral("Halvoren Scada Server is running on port: %1 ").arg(AppSettings::data()->serverPort));
    QVERIFY(w.refreshTimer()->isActive());
    // Right after Start the refresh timer runs at 3000 ms; the first pass sets it to 1000 ms.
    QCOMPARE(w.refreshTimer()->interval(), 3000);

    Mirror mirror;
    QVERIFY(mirror.attach());
    // After Start the server has filled each tag's slot with its id and bare variable type; no
    // updated bit is set yet.
    QCOMPARE(mirror.slot(101).Id, 101u);
    QCOMPARE(mirror.slot(101).Type, quint32(E_VARIABLETYPE_FLT));

    QSignalSpy alarms(&w, &MainWindow::checkForAlarms);
    QSignalSpy logs(&w, &MainWindow::logTagRows);
    QSignalSpy seeds(&w, &MainWindow::initInsertLctData);
    QSignalSpy upserts(&w, &MainWindow::upsertLctRows);
    // Sums the rows over all emissions of a spy whose first argument is a QVector<TagLog>.
    auto rowsIn = [](const QSignalSpy &spy) {
        int n = 0;
        for (const QList<QVariant> &call : spy)
            n += call.first().value<QVector<TagLog>>().size();
        return n;
    };
    w.server_update_tables(); // fills the monitor, reads nothing
    QCOMPARE(w.mTagTableModel->model()->rowCount(), 3);
    QCOMPARE(alarms.count(), 0);
    QCOMPARE(w.refreshTimer()->interval(), 1000);

    // Index 1 is the tag monitor page, the second of the four pages in screenshots.
    w.tabs->setCurrentIndex(1);
    // Tag 100 gets a good 3.0 with counter 7, tag 101 a stale 0.1; tag 102 keeps no updated bit
    // and is skipped.
    mirror.write(100, 3.0f, 7);
    mirror.write(101, 0.1f, 2, true);
    // 102 is never written
    w.server_update_tables();
    QCOMPARE(alarms.count(), 1); // one call a pass
    QCOMPARE(alarmIds(alarms), QList<quint32>{100u});
    // 100 and 101 are first reads and each asks for an initial insert; both log a row (101's is
    // NaN), and only 100, which is not stale, asks for a last-change upsert.
    QCOMPARE(seeds.count(), 2);
    QCOMPARE(rowsIn(logs), 2);
    QCOMPARE(rowsIn(upserts), 1);
    QStandardItemModel *m = w.mTagTableModel->model();
    QCOMPARE(m->index(0, TagViewModel::ColValue).data().toString(), QStringLiteral("3"));
    QCOMPARE(m->index(0, TagViewModel::ColCounter).data().toString(), QStringLiteral("7"));
    QCOMPARE(m->index(0, TagViewModel::ColTime).data().toString(),
             QDateTime::fromSecsSinceEpoch(1709647629).toString(QStringLiteral("hh:mm:ss dd.MM.yy")));
    QVERIFY(m->index(1, TagViewModel::ColValue).data().toString().endsWith(QStringLiteral(" dced")));
    // The row for the never-written tag still shows counter 0.
    QCOMPARE(m->index(2, TagViewModel::ColCounter).data().toString(), QStringLiteral("0"));

    // with the monitor hidden its cells stay
    w.tabs->setCurrentIndex(0);
    mirror.write(100, 4.0f, 8);
    w.server_update_tables();
    // With the page hidden, alarms are still evaluated, but the monitor cells keep their last
    // values.
    QCOMPARE(alarms.count(), 2);
    QCOMPARE(alarmIds(alarms), (QList<quint32>{100u, 100u}));
    QCOMPARE(m->index(0, TagViewModel::ColValue).data().toString(), QStringLiteral("3"));

    // sorted by value and shown, the view follows the pass's new values
    w.tabs->setCurrentIndex(1);
    TagFilterModel *view = w.tmtab->filterModel();
    // Sorting the filter model by value: 102 at 99 comes first, then falls behind 100 once it
    // reads 1.0, because the proxy re-sorts on data changes.
    view->sort(TagViewModel::ColValue, Qt::DescendingOrder);
    mirror.write(102, 99.0f, 1);
    w.server_update_tables();
    QCOMPARE(view->index(0, TagViewModel::ColTagId).data().toString(), QStringLiteral("102"));
    mirror.write(102, 1.0f, 2);
    w.server_update_tables();
    QCOMPARE(view->index(0, TagViewModel::ColTagId).data().toString(), QStringLiteral("100"));
    QVERIFY(view->dynamicSortFilter());

    // Restart: one refresh per tick, no second connection
    w.onRestart_clicked();
    QCOMPARE(w.getServerState(), SERVER_RUNNING);
    QVERIFY(consoleLines(w).contains(QStringLiteral("[INF] 05.03.2024 , 14:07:09 Scada Server Stopped")));
    // the alarm handler works in its new thread again
    QThread *alarmThread = AlarmHandler::instance()->thread();
    QVERIFY(alarmThread && alarmThread != QThread::currentThread());
    QVERIFY(alarmThread->isRunning());
    w.onStart_clicked(); // running already: nothing
    QCOMPARE(w.getServerState(), SERVER_RUNNING);
    w.onStop_clicked();
    QCOMPARE(w.getServerState(), SERVER_STOPPED);
    QVERIFY(!w.refreshTimer()->isActive());
    QVERIFY(!w.windowTimerRunning());
    QCOMPARE(w.tray()->toolTip(), QStringLiteral("Scada Server Stopped"));
    w.onStop_clicked(); // stopped already: nothing
    // The console still ends with the Stop banner line: the second Stop added nothing after it.
    QVERIFY(consoleLines(w).last().startsWith(QStringLiteral("[INF] 05.03.2024 , 14:07:09 «««<<<---")));
}

void TestServerMainWindow::stopDuringCycle()
{
    Project p;
    QVERIFY(p.write(3));
    MainWindow w(nullptr, {QStringLiteral("plantserver"), QStringLiteral("-dir"), p.path()});
    w.onStart_clicked();
    // The first pass only builds the monitor rows, so the next pass is the first one that reads
    // values.
    w.server_update_tables(); // fill the monitor
    Mirror mirror;
    QVERIFY(mirror.attach());
    // Tags 100 to 102 each get their own id as value, with counter 1.
    for (int id = 100; id < 103; ++id)
        mirror.write(id, float(id), 1);
    QSignalSpy alarms(&w, &MainWindow::checkForAlarms);
    // the Stop comes in while the cycle lets events run after its first tag;
    // what the pass saw before goes to the alarm thread before the Stop
    QTimer::singleShot(0, &w, &MainWindow::onStop_clicked);
    w.server_update_tables();
    QCOMPARE(w.getServerState(), SERVER_STOPPED);
    // Only the tag seen before the Stop reached the alarm thread.
    QCOMPARE(alarmIds(alarms), QList<quint32>{100u});
    QVERIFY(!w.refreshTimer()->isActive());
}

// The window goes with the plant running and a worker too busy to end in
// time: the line about it reaches a whole console, and nothing of the window
// is used after it is gone.
void TestServerMainWindow::destroyedWhileRunning()
{
    Project p;
    QVERIFY(p.write(3));
    auto w = std::make_unique<MainWindow>(nullptr, QStringList{QStringLiteral("plantserver"), QStringLiteral("-dir"), p.path()});
    w->onStart_clicked();
    QCOMPARE(w->getServerState(), SERVER_RUNNING);
    const QList<QThread *> threads = w->core()->workerThreads();
    QVERIFY(!threads.isEmpty());
    // A QPointer, so a deletion of the thread by the window would show as null.
    QPointer<QThread> busy = threads.first(); // the project database's
    QSemaphore entered;
    QSemaphore release;
    auto *blocker = new QObject;
    blocker->moveToThread(busy);
    // The object lives in the busy thread, so the lambda is queued and runs there: it signals
    // entered, then blocks until release and deletes the object from that thread.
    QMetaObject::invokeMethod(blocker, [&entered, &release, blocker] {
        entered.release();
        release.acquire();
        delete blocker;
    });
    // Bounded, so the test fails instead of hanging if the lambda never runs.
    QVERIFY(entered.tryAcquire(1, testsupport::HangMs));
    QList<QPointer<QThread>> others;
    for (QThread *t : threads)
        if (t != busy)
            others << t;
    // the idle workers share the bound with the busy one: more than the
    // default leaves them room to end on a loaded machine, and a bound of its
    // own shows that the window ends its workers with the one it was given
    const int bound = CoreApp::WorkerStopBoundMs + 1000;
    // One second over the default, so the idle workers have room to end, and the wait measured
    // below proves the window used this bound.
    w->core()->setWorkerStopBound(bound);
    QString console;
    QPlainTextEdit *edit = w->gtab->console();
    // The console widget goes with the window, so its text is copied out on every change.
    QObject::connect(edit, &QPlainTextEdit::textChanged, [edit, &console] { console = edit->toPlainText(); });
    QElapsedTimer closing;
    closing.start();
    // Destroys the window on this thread; the elapsed time covers the whole shutdown.
    w.reset();
    // the busy worker was waited for the whole bound, not given up on early
    QVERIFY2(closing.elapsed() >= bound, qPrintable(QString::number(closing.elapsed())));
    QVERIFY2(console.contains(QStringLiteral("did not end within %1 ms").arg(bound)), qPrintable(console));
    for (const QPointer<QThread> &t : others)
        QVERIFY(t.isNull()); // ended and deleted
    // Lets the lambda return; the thread, still alive and not deleted by the window, can then
    // finish, and the test deletes it.
    release.release();
    QVERIFY(busy);
    QVERIFY(busy->wait(testsupport::HangMs));
    delete busy.data();
}

// A driver killed under the running plant, twice: its channel's tags are
// stale at once, the monitor and the console say so, it starts again after the
// doubling back-off and its tags are fresh again; a Stop ends the watching.
void TestServerMainWindow::driverKilledTwice()
{
    // Two tags with a macro that counts up, on a channel that starts the real macro driver from
    // SCADA_BIN_DIR.
    Project p;
    QVERIFY(p.write(2, E_PROTOCOLTYPE_MACRO, QStringLiteral("[o0 = o0 + 1][E]")));
    // First back-off 200 ms, longest 300 ms: doubling gives 0.2 s after the first kill and
    // min(400, 300) = 300 ms after the second, the two waits the console must name. The defaults
    // are set back at the end.
    DriverWatch::setTimes(200, 300, 60000);
    MainWindow w(nullptr, {QStringLiteral("plantserver"), QStringLiteral("-dir"), p.path()});
    w.setProgramFolder(QStringLiteral(SCADA_BIN_DIR));
    w.onStart_clicked();
    QCOMPARE(w.getServerState(), SERVER_RUNNING);
    // One channel, so one driver process; the same QProcess object is started again after each
    // kill.
    QCOMPARE(w.processList().size(), 1);
    QProcess *driver = w.processList().first();
    QVERIFY(driver->waitForStarted(testsupport::HangMs));
    Mirror mirror;
    QVERIFY(mirror.attach());
    // Fresh means the driver has written the slot and no stale bit is set.
    auto fresh = [&mirror](int id) {
        const quint32 type = mirror.slot(id).Type;
        return (type & TagRefresh::UpdatedBit) && !(type & TagRefresh::StaleBit);
    };
    auto stale = [&mirror](int id) { return (mirror.slot(id).Type & TagRefresh::StaleBit) != 0; };
    // The driver writes both tags before anything is killed.
    QTRY_VERIFY_WITH_TIMEOUT(fresh(100) && fresh(101), testsupport::HangMs);
    DriverStateWidget *row = w.dritab->rows().first();

    const QStringList waits{QStringLiteral("0.2"), QStringLiteral("0.3")};
    for (const QString &wait : waits) {
        const qint64 pid = driver->processId();
        // POSIX kill with SIGKILL, which the driver cannot catch; the watcher must see the
        // abnormal end.
        QVERIFY(::kill(pid_t(pid), SIGKILL) == 0);
        QTRY_VERIFY_WITH_TIMEOUT(stale(100) && stale(101), testsupport::HangMs);
        QCOMPARE(row->state(), DRIVER_ERROR);
        // The driver page row's third column names the signal and the restart.
        QCOMPARE(row->treeItem()->text(2), QStringLiteral("Ended (signal 9), restarting"));
        // The dot in "0.2" is escaped so the pattern matches only that wait.
        QVERIFY2(consoleLines(w).indexOf(QRegularExpression(
                     QStringLiteral(".*Driver macrofeed of channel Line ended \\(signal 9\\): its tags are stale; "
                                    "it starts again in %1 s$")
                         .arg(QRegularExpression::escape(wait))))
                     >= 0,
                 qPrintable(consoleLines(w).join(QLatin1Char('\n'))));
        // Restarted means the same QProcess is running again under a different pid.
        QTRY_VERIFY_WITH_TIMEOUT(
            driver->state() == QProcess::Running && driver->processId() != pid, testsupport::HangMs);
        QTRY_VERIFY_WITH_TIMEOUT(fresh(100) && fresh(101), testsupport::HangMs);
        QTRY_COMPARE_WITH_TIMEOUT(row->state(), DRIVER_RUNNING, testsupport::HangMs);
        QVERIFY(consoleLines(w).last().endsWith(QStringLiteral("Driver macrofeed of channel Line started again")));
    }
    // a Stop ends the driver for good
    w.onStop_clicked();
    QVERIFY(w.processList().isEmpty());
    DriverWatch::setTimes(DriverWatch::FirstBackOffMs, DriverWatch::LongestBackOffMs, DriverWatch::SteadyRunMs);
}

// The window's own tick: armed at 1 s by the Start and gone with the Stop.
// The period is read where the event loop keeps it, not timed: a loaded
// machine only makes the ticks late.
void TestServerMainWindow::windowTimer()
{
    // One tag is enough; only the window's own timer and the signals it drives are checked.
    Project p;
    QVERIFY(p.write(1));
    MainWindow w(nullptr, {QStringLiteral("plantserver"), QStringLiteral("-dir"), p.path()});
    const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0, 0));
    // A clock fixed at midnight, so each tick sees the same day and the nightly vacuum can fire
    // only once.
    w.setClock([midnight] { return midnight; });
    QSignalSpy agr(&w, &MainWindow::updateAgrData);
    QSignalSpy vacuum(&w, &MainWindow::execVacuum);
    // the timers armed on the window itself, by id, with their periods
    auto ownTimers = [&w] {
        QHash<int, int> periods;
        for (const QAbstractEventDispatcher::TimerInfo &t :
             QAbstractEventDispatcher::instance()->registeredTimers(&w))
            periods.insert(t.timerId, t.interval);
        return periods;
    };
    // Timers the window had before Start are left out of the comparison, so the one left is the
    // tick that Start armed.
    const QHash<int, int> before = ownTimers();
    w.onStart_clicked();
    QHash<int, int> armed = ownTimers();
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        armed.remove(it.key());
    QCOMPARE(armed.size(), 1);
    const int tick = armed.cbegin().key();
    QCOMPARE(armed.value(tick), 1000);
    // Two waits prove at least two ticks came.
    QVERIFY(agr.wait(testsupport::HangMs));
    QVERIFY(agr.wait(testsupport::HangMs));
    // The first argument is the clock's time in milliseconds since the epoch.
    QCOMPARE(agr.first().first().toLongLong(), midnight.toSecsSinceEpoch() * 1000);
    QCOMPARE(vacuum.count(), 1); // one a night, however many ticks
    w.onStop_clicked();
    QVERIFY(!ownTimers().contains(tick));
}

// A segment already held under the mirror key at the wrong size makes Start fail but leave the
// window ready for another Start.
void TestServerMainWindow::sharedMemoryFailure()
{
    Project p;
    QVERIFY(p.write(1));
    MainWindow w(nullptr, {QStringLiteral("plantserver"), QStringLiteral("-dir"), p.path()});
    // another process holds the mirror at the wrong size
    QSharedMemory squatter(QString::fromLatin1(SharedMemoryLayout::TagMirrorKey));
    // 16 bytes is far smaller than the mirror the server needs, so the server cannot use this
    // segment.
    QVERIFY(squatter.create(16));
    w.onStart_clicked();
    QCOMPARE(w.getServerState(), SERVER_STOPPED);
    QVERIFY(w.gtab->console()->toPlainText().contains(QStringLiteral("Shared memory init error.")));
    QVERIFY(w.processList().isEmpty());
    QVERIFY(w.gtab->startBut()->isEnabled());
    // After the failure the Start action is enabled and the Stop action disabled again, and no
    // drivers or refresh timer are running.
    QVERIFY(w.findChild<QAction *>(QStringLiteral("actionStart"))->isEnabled());
    QVERIFY(!w.findChild<QAction *>(QStringLiteral("actionStop"))->isEnabled());
    QVERIFY(!w.refreshTimer()->isActive());
    // Detaching the only attachment removes the segment, so the next Start can create the mirror
    // at its own size.
    squatter.detach();
    w.onStart_clicked();
    QCOMPARE(w.getServerState(), SERVER_RUNNING);
    w.onStop_clicked();
}

// One row per warning code: 0 to 6 are warnings, 7 to 10 information boxes; 11 and -1 show
// nothing, marked by an icon of -1.
void TestServerMainWindow::messageBoxes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("text");
    const int warning = QMessageBox::Warning;
    const int info = QMessageBox::Information;
    QTest::newRow("driver") << 0 << warning << "PGSQL driver error! Application will exit.";
    QTest::newRow("password") << 1 << warning << "Password mismatch!";
    QTest::newRow("username") << 2 << warning << "This username is not available!";
    QTest::newRow("user table") << 3 << warning << "Userdata table: \"sca_users\" does nor exist in the database! ";
    QTest::newRow("db connect") << 4 << warning
                                << "Cannot connect to database ! Please check your database username and password ";
    QTest::newRow("user db") << 5 << warning
                             << "Cannot connect to user database ! Please run User Manager to create user database ";
    QTest::newRow("no tags") << 6 << warning << "No tags selected ! ";
    QTest::newRow("connected") << 7 << info << "Database server connection established. ";
    QTest::newRow("user update") << 8 << info << "Userdata updated";
    QTest::newRow("language") << 9 << info << "Language update will take effect after restart";
    QTest::newRow("help") << 10 << info << "Halvoren SCADA Plant Server 0.9.59";
    QTest::newRow("11") << 11 << -1 << QString();
    QTest::newRow("negative") << -1 << -1 << QString();
}

// The answerer records the icon, text and button count of the box and closes it with OK; a row
// with no box expects the answerer to have seen nothing.
void TestServerMainWindow::messageBoxes()
{
    QFETCH(int, code);
    QFETCH(int, icon);
    QFETCH(QString, text);
    int shownIcon = -1;
    int buttons = 0;
    QString shownText;
    ModalAnswerer answerer([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        shownIcon = box->icon();
        shownText = box->text();
        buttons = box->buttons().size();
        QVERIFY(box->button(QMessageBox::Ok));
        box->button(QMessageBox::Ok)->click();
    });
    // show is modal, and the answerer closes the box before this call returns.
    MessageHandler::show(WarningReason(code));
    if (icon < 0) {
        QVERIFY(answerer.seen.isEmpty());
        return;
    }
    QCOMPARE(answerer.seen.size(), 1);
    // Each seen entry starts with the widget class and the window title.
    QVERIFY(answerer.seen.first().startsWith(QStringLiteral("QMessageBox|Plant Server|")));
    QCOMPARE(shownIcon, icon);
    QCOMPARE(buttons, 1);
    // The help text only starts with the name and version; more text follows them.
    if (code == INFO_HELP)
        QVERIFY(shownText.startsWith(text));
    else
        QCOMPARE(shownText, text);
}

// The close box: its three buttons, Escape and Cancel keep the window, "Minimise to tray" hides it
// with the plant still running, and "Shutdown server" saves and quits.
void TestServerMainWindow::closeBox()
{
    Project p;
    QVERIFY(p.write(1));
    MainWindow w(nullptr, {QStringLiteral("plantserver"), QStringLiteral("-dir"), p.path()});
    w.show();
    // Exposed first, so close() goes through the window's close handling while it is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    QStringList buttons;
    {
        ModalAnswerer answerer([&buttons](QWidget *modal) {
            for (QAbstractButton *b : modal->findChildren<QAbstractButton *>())
                buttons << b->text();
            // Escape closes the box without choosing any of its three buttons.
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        w.close();
        // close() blocks on the box, and exactly one box was shown.
        QCOMPARE(answerer.seen.size(), 1);
    }
    // The labels are compared exactly, padding spaces included.
    QCOMPARE(buttons, (QStringList{QStringLiteral("Minimise to tray"), QStringLiteral("Shutdown server"),
                                   QStringLiteral("     Cancel    ")}));
    QVERIFY(w.isVisible());
    {
        ModalAnswerer answerer([](QWidget *modal) { clickButton(modal, QStringLiteral("     Cancel    ")); });
        w.close();
    }
    QVERIFY(w.isVisible());

    // to the tray with the plant running, back with a click on the icon
    w.onStart_clicked();
    {
        ModalAnswerer answerer([](QWidget *modal) { clickButton(modal, QStringLiteral("Minimise to tray")); });
        w.close();
    }
    QVERIFY(!w.isVisible());
    QCOMPARE(w.getServerState(), SERVER_RUNNING);
    // A Trigger activation of the tray icon shows the window again.
    w.iconActivated(QSystemTrayIcon::Trigger);
    QVERIFY(w.isVisible());
    w.onStop_clicked();

    // shutdown stores the geometry and the settings, then ends with 0
    AppSettings::data()->winData.windowGeometry.clear();
    ModalAnswerer answerer([](QWidget *modal) { clickButton(modal, QStringLiteral("Shutdown server")); });
    QSignalSpy shutdownDB(&w, &MainWindow::shutdownDB);
    // Shutdown ends the application loop, so it has to run inside exitCodeOf; code 0 and one
    // shutdownDB emission are expected.
    QCOMPARE(exitCodeOf([&w] { w.close(); }), 0);
    QCOMPARE(shutdownDB.count(), 1);
    const QByteArray geometry = w.saveGeometry();
    AppSettings::readSettings();
    QCOMPARE(AppSettings::data()->winData.windowGeometry, geometry);
}

// Without a project, the Quit action asks first, with Cancel as default, and on OK saves the
// settings held in memory and quits with 0.
void TestServerMainWindow::quitMenu()
{
    QTemporaryDir empty;
    MainWindow w(nullptr, {QStringLiteral("plantserver"), QStringLiteral("-dir"), empty.path()});
    AppSettings::readSettings();
    // Changed only in memory, not written, so the file read back later shows what Quit itself
    // stored.
    AppSettings::data()->winData.windowGeometry = QByteArrayLiteral("kept");
    AppSettings::data()->serverPort += 1;
    const int port = AppSettings::data()->serverPort;
    bool cancelIsDefault = false;
    {
        ModalAnswerer answerer([&cancelIsDefault](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            cancelIsDefault = box && box->defaultButton() == box->button(QMessageBox::Cancel);
            box->button(QMessageBox::Cancel)->click();
        });
        w.on_actionQuit_triggered();
    }
    QVERIFY(cancelIsDefault);
    ModalAnswerer answerer([](QWidget *modal) {
        qobject_cast<QMessageBox *>(modal)->button(QMessageBox::Ok)->click();
    });
    QCOMPARE(exitCodeOf([&w] { w.on_actionQuit_triggered(); }), 0);
    AppSettings::readSettings();
    // The file now holds the raised port, so Quit wrote the in-memory settings.
    QCOMPARE(AppSettings::data()->serverPort, port);
    // The geometry is still "kept", so Quit did not put the window's own geometry into the
    // settings, unlike the shutdown in closeBox.
    QCOMPARE(AppSettings::data()->winData.windowGeometry, QByteArrayLiteral("kept"));
    // The port is set back and written, so later tests listen where initTestCase chose.
    AppSettings::data()->serverPort -= 1;
    QVERIFY(AppSettings::writeSettings());
}

// The login dialog on its own: OK stays disabled until a connection test passes with the values
// shown.
void TestServerMainWindow::databaseDialog()
{
    REQUIRE_PG();
    const testsupport::PgServer pg = testsupport::pgServer();
    DatabaseSettingsDialog d;
    auto *ok = d.findChild<QPushButton *>(QStringLiteral("pushButton_ok"));
    auto *test = d.findChild<QPushButton *>(QStringLiteral("pushButton_testConnect"));
    auto *address = d.findChild<QLineEdit *>(QStringLiteral("lineEdit_srvAdr"));
    auto *user = d.findChild<QLineEdit *>(QStringLiteral("lineEdit_userName"));
    auto *password = d.findChild<QLineEdit *>(QStringLiteral("lineEdit_userPwd"));
    auto *port = d.findChild<QSpinBox *>(QStringLiteral("spinBox_srvPort"));
    auto *state = d.findChild<QLabel *>(QStringLiteral("label_dbState"));
    QVERIFY(ok && test && address && user && password && port && state);
    // Defaults before any edit: port 5432 and user "postgres".
    QCOMPARE(port->value(), 5432);
    QCOMPARE(user->text(), QStringLiteral("postgres"));
    QVERIFY(!ok->isEnabled());

    // Puts back the login that works, used after each edit that breaks it.
    auto fill = [&] {
        address->setText(pg.host);
        port->setValue(pg.port);
        user->setText(pg.user);
        password->setText(pg.password);
    };
    fill();
    QVERIFY(!ok->isEnabled());
    // Return in the password field runs the connection test.
    QTest::keyClick(password, Qt::Key_Return); // runs the test
    QCOMPARE(state->text(), QStringLiteral("Ok.."));
    QVERIFY(ok->isEnabled());

    // any edit asks for a new test
    const QList<std::function<void()>> edits{
        [&] { address->setText(QStringLiteral("localhost")); },
        [&] { user->setText(pg.user + QLatin1Char('x')); },
        [&] { password->setText(pg.password + QLatin1Char('x')); },
        [&] { port->setValue(pg.port + 1); },
    };
    // Each edit of address, user, password or port disables OK again, and a new test with the good
    // values enables it.
    for (const auto &edit : edits) {
        edit();
        QVERIFY(!ok->isEnabled());
        fill();
        test->click();
        QVERIFY(ok->isEnabled());
    }

    // after a success, new values are really tried
    password->setText(QStringLiteral("wrong password"));
    test->click();
    QCOMPARE(state->text(), QStringLiteral("Error !"));
    QVERIFY(!ok->isEnabled());
    fill();
    // Listening on port 0 gets a free port from the system; closing it leaves a port where nothing
    // answers.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const int closedPort = probe.serverPort();
    probe.close();
    port->setValue(closedPort);
    test->click();
    QCOMPARE(state->text(), QStringLiteral("Error !"));
    QVERIFY(!ok->isEnabled());
}

// The login entered in the dialog is stored with the tested port, the settings file has no group
// or other permission bits, and the password never reaches the console.
void TestServerMainWindow::storedLogin()
{
    REQUIRE_PG();
    const testsupport::PgServer pg = testsupport::pgServer();
    Project p;
    QVERIFY(p.write(1));
    MainWindow w(nullptr, {QStringLiteral("plantserver"), QStringLiteral("-dir"), p.path()});
    // Fills the dialog, tests the connection so OK is enabled, then accepts.
    ModalAnswerer answerer([&pg](QWidget *modal) {
        modal->findChild<QLineEdit *>(QStringLiteral("lineEdit_srvAdr"))->setText(pg.host);
        modal->findChild<QSpinBox *>(QStringLiteral("spinBox_srvPort"))->setValue(pg.port);
        modal->findChild<QLineEdit *>(QStringLiteral("lineEdit_userName"))->setText(pg.user);
        modal->findChild<QLineEdit *>(QStringLiteral("lineEdit_userPwd"))->setText(pg.password);
        modal->findChild<QPushButton *>(QStringLiteral("pushButton_testConnect"))->click();
        modal->findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
    });
    w.on_actionDatabase_Settings_triggered();
    QCOMPARE(answerer.seen.size(), 1);
    AppSettings::readSettings();
    const LoginData stored = AppSettings::data()->loginData;
    QCOMPARE(stored.serverAdr, pg.host);
    QCOMPARE(stored.serverPort, pg.port); // the tested port is kept too
    QCOMPARE(stored.dbUserName, pg.user);
    QCOMPARE(stored.dbPassword, pg.password);
    // Every group and other bit; the mask must come out empty.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                      | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFile::permissions(AppSettings::fileName()) & others, QFile::Permissions());
    QVERIFY(!w.gtab->console()->toPlainText().contains(pg.password));
}

// The report viewer is started from the program folder with the project's database as arguments; a
// PostgreSQL project passes its password only in the environment.
void TestServerMainWindow::reportManager()
{
    // Unset, so the script records "unset" unless the window itself sets PGPASSWORD.
    qunsetenv("PGPASSWORD");
    QTemporaryDir bin;
    const QString record = bin.filePath(QStringLiteral("args.txt"));
    // The window looks for a program named reportdesk in its program folder.
    writeStandIn(bin.path(), QStringLiteral("reportdesk"), record);
    // waits for the stand-in's record, then takes it away
    auto recorded = [&record]() -> QStringList {
        // Polls in 50 ms steps, HangMs / 50 tries in all; the record appears at once thanks to the
        // script's rename.
        for (int i = 0; i < testsupport::HangMs / 50 && !QFileInfo::exists(record); ++i)
            QTest::qWait(50);
        const QStringList lines = QString::fromUtf8(testsupport::readFile(record)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Removed, so the next call waits for a new record.
        QFile::remove(record);
        return lines;
    };

    {
        Project p;
        QVERIFY(p.write(1));
        MainWindow w(nullptr, {QStringLiteral("plantserver"), QStringLiteral("-dir"), p.path()});
        w.setProgramFolder(bin.path());
        w.on_actionReport_Manager_triggered();
        // An SQLite project passes "-databaselite" and the database file's path, and no password.
        QCOMPARE(recorded(), (QStringList{QStringLiteral("-databaselite"), w.core()->params().DBName,
                                     QStringLiteral("PGPASSWORD=unset")}));
        QVERIFY(w.core()->params().DBName.endsWith(QStringLiteral("plant.db")));

        // no viewer in the program folder: the box says so
        QTemporaryDir elsewhere;
        w.setProgramFolder(elsewhere.path());
        ModalAnswerer answerer(rejectModal);
        w.on_actionReport_Manager_triggered();
        // With no program in the folder, the box shows the path that could not start and the
        // process error.
        QCOMPARE(answerer.seen, (QStringList{QStringLiteral("QMessageBox|Zentriplex Plant Server|%1/reportdesk cannot start. Error: 5 ")
                                                 .arg(elsewhere.path())}));
    }

    // PostgreSQL: the login as switches, the password only in the environment
    QTemporaryDir dir;
    QVERIFY(testsupport::writeFile(dir.filePath(QStringLiteral("HalvorenScada.ini")),
                                   "[Proje]\nPROJECT_NAME=plantpg\nDB_TYPE=1\n"));
    // Nothing listens on this port, so the window's database connection fails while the login
    // stays in the settings.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const int closedPort = probe.serverPort();
    probe.close();
    AppSettings::setProjectName(QStringLiteral("plantpg"));
    AppSettings::readSettings();
    AppSettings::data()->loginData.serverAdr = QStringLiteral("127.0.0.1");
    AppSettings::data()->loginData.serverPort = closedPort;
    AppSettings::data()->loginData.dbUserName = QStringLiteral("viewer");
    AppSettings::data()->loginData.dbPassword = QStringLiteral("s3cret pw");
    QVERIFY(AppSettings::writeSettings());
    {
        // Rejects both the login prompt and the failure box that the constructor opens.
        ModalAnswerer answerer(rejectModal); // the login prompt and the box of the failed connection
        MainWindow w(nullptr, {QStringLiteral("plantserver"), QStringLiteral("-dir"), dir.path()});
        w.setProgramFolder(bin.path());
        w.on_actionReport_Manager_triggered();
        // The login goes in as switches and the password only as PGPASSWORD; it never reaches the
        // console.
        QCOMPARE(recorded(), (QStringList{QStringLiteral("-user"), QStringLiteral("viewer"), QStringLiteral("-server"),
                                     QStringLiteral("127.0.0.1"), QStringLiteral("-database"), QStringLiteral("plantpg"),
                                     QStringLiteral("-port"), QString::number(closedPort),
                                     QStringLiteral("PGPASSWORD=s3cret pw")}));
        QVERIFY(!w.gtab->console()->toPlainText().contains(QStringLiteral("s3cret")));
    }
    // Back to the "plant" settings for the tests that follow.
    AppSettings::setProjectName(QStringLiteral("plant"));
    AppSettings::readSettings();
}

void TestServerMainWindow::sqlDriverArguments()
{
    // Unset, so "unset" in the record means the window set no password for an SQLite project.
    qunsetenv("PGPASSWORD");
    Project p;
    // A database-protocol channel makes Start launch the sqlfeed program from the program folder.
    QVERIFY(p.write(1, E_PROTOCOLTYPE_DATABASE));
    QTemporaryDir bin;
    const QString record = bin.filePath(QStringLiteral("args.txt"));
    writeStandIn(bin.path(), QStringLiteral("sqlfeed"), record);
    MainWindow w(nullptr, {QStringLiteral("plantserver"), QStringLiteral("-dir"), p.path()});
    w.setProgramFolder(bin.path());
    w.onStart_clicked();
    QCOMPARE(w.getServerState(), SERVER_RUNNING);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(record), testsupport::HangMs);
    // The driver gets its channel's ini path, then "-databaselite" and the database file.
    QCOMPARE(QString::fromUtf8(testsupport::readFile(record)).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             (QStringList{w.core()->kanalIniPath(QStringLiteral("Line")), QStringLiteral("-databaselite"),
                          w.core()->params().DBName, QStringLiteral("PGPASSWORD=unset")}));
    w.onStop_clicked();
}

// The language actions write to the locale settings at user scope and show the restart box; a
// cancelled conf-file choice clears the conf file.
void TestServerMainWindow::languageAndConfFile()
{
    QTemporaryDir empty;
    MainWindow w(nullptr, {QStringLiteral("plantserver"), QStringLiteral("-dir"), empty.path()});
    QSettings locale(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("HALVOREN"),
                     QStringLiteral("LocaleSettings"));
    {
        ModalAnswerer answerer(rejectModal);
        w.on_actionTurkish_triggered();
        QCOMPARE(answerer.seen,
                 (QStringList{QStringLiteral("QMessageBox|Plant Server|Language update will take effect after restart")}));
    }
    // sync reloads this QSettings object, since the window wrote through its own.
    locale.sync();
    QCOMPARE(locale.value(QStringLiteral("Other/Language")).toString(), QStringLiteral("tr"));
    {
        ModalAnswerer answerer(rejectModal);
        w.on_actionEnglish_triggered();
        QCOMPARE(answerer.seen.size(), 1);
    }
    locale.sync();
    QCOMPARE(locale.value(QStringLiteral("Other/Language")).toString(), QStringLiteral("en"));

    // a cancelled file choice clears the conf file
    w.core()->setUserIniFile(QStringLiteral("/somewhere/plant.ini"));
    {
        // rejectModal cancels the file dialog as a QDialog.
        ModalAnswerer answerer(rejectModal);
        w.on_actionSelectConfFile_triggered();
        QCOMPARE(answerer.seen.size(), 1);
    }
    QVERIFY(w.core()->params().m_userIniFile.isEmpty());
}

// Pictures of the four pages of a running plant for a look by eye (run by
// the tst_servermainwindow_screenshots entry under xvfb-run).
void TestServerMainWindow::screenshots()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("pictures are taken under Xvfb (tst_servermainwindow_screenshots)");
    QVERIFY(QDir().mkpath(QStringLiteral(SCREENSHOT_DIR)));
    Project p;
    // Twelve tags, ids 100 to 111, on a macro channel, so the driver page has a live driver to
    // show.
    QVERIFY(p.write(12, E_PROTOCOLTYPE_MACRO));
    MainWindow w(nullptr, {QStringLiteral("plantserver"), QStringLiteral("-dir"), p.path()});
    w.setProgramFolder(QStringLiteral(SCADA_BIN_DIR)); // a real macro driver for the driver page
    w.showNormal();
    // A fixed size at the screen's origin, so each picture has the same frame.
    w.resize(1000, 700);
    w.move(0, 0);
    QVERIFY(QTest::qWaitForWindowExposed(&w, testsupport::HangMs));
    w.onStart_clicked();
    QCOMPARE(w.getServerState(), SERVER_RUNNING);
    w.server_update_tables(); // fills the monitor
    Mirror mirror;
    QVERIFY(mirror.attach());
    for (int i = 0; i < 12; ++i)
        mirror.write(100 + i, float(i) * 12.5f, quint32(i + 1), i == 5);

    const QStringList files{QStringLiteral("server-control.png"), QStringLiteral("server-tagmonitor.png"),
                            QStringLiteral("server-drivers.png"), QStringLiteral("server-alarms.png")};
    for (int page = 0; page < files.size(); ++page) {
        w.tabs->setCurrentIndex(page);
        // Each page gets a pass while shown, since a hidden monitor is not refreshed.
        w.server_update_tables();
        if (page == 2) {
            w.dritab->findChild<QCheckBox *>(QStringLiteral("checkBox_enable"))->click();
            QTest::qWait(1200); // the driver lamps follow at their 1 s refresh
        }
        // Pending paints are handled and the display synced before the grab, so the picture shows
        // the current page.
        QCoreApplication::processEvents();
        w.repaint();
        QGuiApplication::sync();
        const QRect frame = w.geometry();
        const QImage picture =
            w.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
        QVERIFY(picture.save(QStringLiteral(SCREENSHOT_DIR "/") + files.at(page)));
        // the tab bar on the left is dark, the page itself is not blank
        QVERIFY2(qGray(picture.pixel(20, picture.height() - 20)) < 90,
                 qPrintable(QColor(picture.pixel(20, picture.height() - 20)).name()));
        QSet<QRgb> colours;
        // Sampling every 7th pixel both ways; more than 20 distinct colours means the page is not
        // blank.
        for (int y = 0; y < picture.height(); y += 7)
            for (int x = 0; x < picture.width(); x += 7)
                colours.insert(picture.pixel(x, y));
        QVERIFY(colours.size() > 20);
    }
    w.onStop_clicked();
}

// Creates the application object and runs the private slots in order.
QTEST_MAIN(TestServerMainWindow)
#include "tst_servermainwindow.moc"
