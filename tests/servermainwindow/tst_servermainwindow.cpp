// The server window in-process: construction with and without a project,
// the console writer, the refresh cycle over real shared-memory segments,
// the window timer and the tag refresh rules.
#include "appsettings.h"
#include "comm.h"
#include "coreapp.h"
#include "generaltab.h"
#include "mainwindow.h"
#include "projectdatabase.h"
#include "serversegmentsstandin.h"
#include "sharedmemorylayout.h"
#include "tagrefresh.h"
#include "tagviewmodel.h"
#include "testsupport.h"
#include "fancytabwidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSharedMemory>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <memory>

using namespace plantserver;

namespace {

const QDateTime Fixed(QDate(2024, 3, 5), QTime(14, 7, 9));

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
    QTemporaryDir dir;
    QString path() const { return dir.path(); }

    bool write(int tags, int protocol = E_PROTOCOLTYPE_BACNET_MSTP)
    {
        if (!testsupport::writeFile(dir.filePath(QStringLiteral("HalvorenScada.ini")),
                                    "[Proje]\nPROJECT_NAME=Plant\nDB_TYPE=0\n"))
            return false;
        ProjectDatabase db(DB_SQLITE, QStringLiteral("fixture"));
        LoginData login;
        login.dbName = dir.filePath(QStringLiteral("plant.db"));
        db.setLoginInfo(login);
        if (!db.connectOnlyDataBase() || !db.createTables())
            return false;
        pKanalDef_t ch;
        ch.Id = 1;
        ch.Name = QStringLiteral("Line");
        ch.ProtokolType = Protocol_Type(protocol);
        ch.Enabled = true;
        ch.Station = QStringLiteral("North");
        db.insertChannelWithId(&ch);
        for (int i = 0; i < tags; ++i) {
            pEtiketDef_t t = tagDef(100 + i, ch.Name);
            t.Kanal_Id = 1;
            t.IsLogging = 1;
            t.LoggingFreq = 0;
            db.insertTagWithId(&t);
        }
        return true;
    }
};

// The tag mirror as a driver sees it: attached by key in the test's TMPDIR.
class Mirror
{
public:
    Mirror() : m_shm(QString::fromLatin1(SharedMemoryLayout::TagMirrorKey)) {}
    bool attach() { return m_shm.attach(); }
    pEtiketItem_t &slot(int id) { return static_cast<pEtiketItem_t *>(m_shm.data())[id]; }
    void write(int id, float value, quint32 rx, bool stale = false)
    {
        pEtiketItem_t &s = slot(id);
        quint32 bits;
        std::memcpy(&bits, &value, 4);
        for (int b = 0; b < 4; ++b)
            s.buffer[b] = char(bits >> (24 - 8 * b)); // most significant byte first
        s.RxCount = rx;
        s.ReadTime = 1709647629;
        s.Type = (s.Type & 0xFFu) | TagRefresh::UpdatedBit | (stale ? TagRefresh::StaleBit : 0u);
    }

private:
    QSharedMemory m_shm;
};

QStringList consoleLines(MainWindow &w)
{
    return w.gtab->console()->toPlainText().split(QLatin1Char('\n'));
}

} // namespace

class TestServerMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void withoutProject();
    void withProject();
    void databaseUnreachable();
    void consoleLine();
    void loggingRules_data();
    void loggingRules();
    void staleAndUnchanged();
    void monitorValueText_data();
    void monitorValueText();
    void refreshCycle();
    void stopDuringCycle();
    void windowTimer();

private:
    QTemporaryDir m_home;
};

void TestServerMainWindow::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toUtf8());
    testsupport::usePrivateTmpDir();
    // stations connect on a free port, not the default one
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    AppSettings::setProjectName(QStringLiteral("plant"));
    AppSettings::readSettings();
    AppSettings::data()->serverPort = probe.serverPort();
    probe.close();
    QVERIFY(AppSettings::writeSettings());
}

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
    QVERIFY(!qApp->styleSheet().isEmpty());
    QVERIFY(!qApp->styleSheet().contains(QLatin1String("$color_")));
    // Start is refused, and the tray's Stop does nothing
    w.onStart_clicked();
    QVERIFY(consoleLines(w).last().endsWith(QStringLiteral("No project selected. Server will not start!")));
    w.onStop_clicked();
    QCOMPARE(w.getServerState(), SERVER_PROJECT_ERROR);
}

void TestServerMainWindow::withProject()
{
    Project p;
    QVERIFY(p.write(2));
    MainWindow w(nullptr, {QStringLiteral("plantserver"), QStringLiteral("-dir"), p.path()});
    QCOMPARE(w.getServerState(), SERVER_STOPPED);
    QCOMPARE(w.windowTitle(), QStringLiteral("PlantServer 0.9.59 - plant"));
    QVERIFY(w.isMaximized());
    QVERIFY(consoleLines(w).last().startsWith(QStringLiteral("[OK ] ")));
    QVERIFY(consoleLines(w).last().endsWith(QStringLiteral(" DB Server Init OK")));
    QVERIFY(w.gtab->startBut()->isEnabled());
    QCOMPARE(w.tabs->currentIndex(), 0);
}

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

    // the login prompt is cancelled, then the connection box is closed
    QStringList answered;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&answered] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            answered << QString::fromLatin1(modal->metaObject()->className());
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
        }
    });
    closer.start(50);
    MainWindow w(nullptr, {QStringLiteral("plantserver"), QStringLiteral("-dir"), dir.path()});
    closer.stop();
    QCOMPARE(answered, (QStringList{"plantserver::DatabaseSettingsDialog", "QMessageBox"}));
    QCOMPARE(w.getServerState(), SERVER_DB_ERROR);
    QVERIFY(consoleLines(w).last().endsWith(QStringLiteral("Cannot connect database. Server will not start!")));
    QVERIFY(!w.gtab->startBut()->isEnabled());
    // the password is in no console line
    QVERIFY(!w.gtab->console()->toPlainText().contains(QStringLiteral("wrong password")));
    AppSettings::setProjectName(QStringLiteral("plant"));
    AppSettings::readSettings();
}

void TestServerMainWindow::consoleLine()
{
    QTemporaryDir empty;
    MainWindow w(nullptr, {QStringLiteral("plantserver"), QStringLiteral("-dir"), empty.path()});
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
    QTRY_VERIFY(consoleLines(w).last().endsWith(QStringLiteral("worker")));
}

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

void TestServerMainWindow::loggingRules()
{
    QFETCH(double, freq);
    QFETCH(int, method);
    QFETCH(double, lastValue);
    QFETCH(qint64, sinceLastLog);
    QFETCH(float, value);
    QFETCH(quint32, rx);
    QFETCH(bool, logged);

    const qint64 now = Fixed.toMSecsSinceEpoch();
    pEtiketDef_t tag = tagDef(1, QStringLiteral("L"));
    tag.IsLogging = 1;
    tag.LoggingFreq = freq;
    tag.LoggingMethod = method;
    tag.LastLogValue = lastValue;
    tag.LastLogTime = now - sinceLastLog;
    tag.InitialProcess = false;
    tag.ValueString = TagRefresh::displayText(lastValue, false);
    pEtiketItem_t slot{};
    quint32 bits;
    std::memcpy(&bits, &value, 4);
    for (int b = 0; b < 4; ++b)
        slot.buffer[b] = char(bits >> (24 - 8 * b));
    slot.Type = E_VARIABLETYPE_FLT | TagRefresh::UpdatedBit;
    slot.RxCount = rx;
    const TagRefresh::Result r = TagRefresh::process(tag, slot, now, false);
    QCOMPARE(r.log, logged);
    if (freq == 0)
        QCOMPARE(tag.LoggingMethod, 2);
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
    const TagRefresh::Result first = TagRefresh::process(fresh, slot, now, false);
    QCOMPARE(first.log, rx > 0);
    QVERIFY(first.initInsert);
}

void TestServerMainWindow::staleAndUnchanged()
{
    const qint64 now = Fixed.toMSecsSinceEpoch();
    pEtiketDef_t tag = tagDef(1, QStringLiteral("L"));
    tag.IsLogging = 1;
    pEtiketItem_t slot{};
    const float v = 12.5f;
    quint32 bits;
    std::memcpy(&bits, &v, 4);
    for (int b = 0; b < 4; ++b)
        slot.buffer[b] = char(bits >> (24 - 8 * b));
    slot.RxCount = 3;

    slot.Type = E_VARIABLETYPE_FLT; // never written by a driver
    QVERIFY(!TagRefresh::process(tag, slot, now, true).processed);
    QVERIFY(tag.InitialProcess);

    slot.Type = E_VARIABLETYPE_FLT | TagRefresh::UpdatedBit | TagRefresh::StaleBit;
    TagRefresh::Result r = TagRefresh::process(tag, slot, now, true);
    QCOMPARE(r.display, QStringLiteral("12.5 dced"));
    QVERIFY(!r.checkAlarm);
    QVERIFY(r.initInsert);
    QVERIFY(r.log);
    QVERIFY(std::isnan(r.logValue));
    QVERIFY(!r.upsertLct);

    // the first good read after a stale one stays out of the last-change table
    slot.Type = E_VARIABLETYPE_FLT | TagRefresh::UpdatedBit;
    r = TagRefresh::process(tag, slot, now + 1, true);
    QCOMPARE(r.display, QStringLiteral("12.500000"));
    QVERIFY(r.checkAlarm);
    QVERIFY(r.log);
    QVERIFY(!r.upsertLct);

    // the same six-decimal text again: no alarm evaluation
    r = TagRefresh::process(tag, slot, now + 2, true);
    QVERIFY(!r.changed);
    QVERIFY(!r.checkAlarm);
}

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
    QCOMPARE(TagRefresh::monitorValueText(QStringLiteral("7 dced"), true), QStringLiteral("7 dced"));
}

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
    QCOMPARE(w.tray()->toolTip(),
             QStringLiteral("Halvoren Scada Server is running on port: %1 ").arg(AppSettings::data()->serverPort));
    QVERIFY(w.refreshTimer()->isActive());
    QCOMPARE(w.refreshTimer()->interval(), 3000);

    Mirror mirror;
    QVERIFY(mirror.attach());
    QCOMPARE(mirror.slot(101).Id, 101u);
    QCOMPARE(mirror.slot(101).Type, quint32(E_VARIABLETYPE_FLT));

    QSignalSpy alarms(&w, &MainWindow::checkForAlarm);
    QSignalSpy logs(&w, &MainWindow::logTagData);
    QSignalSpy seeds(&w, &MainWindow::initInsertLctData);
    QSignalSpy upserts(&w, &MainWindow::upsertLctData);
    w.server_update_tables(); // fills the monitor, reads nothing
    QCOMPARE(w.mTagTableModel->model()->rowCount(), 3);
    QCOMPARE(alarms.count(), 0);
    QCOMPARE(w.refreshTimer()->interval(), 1000);

    w.tabs->setCurrentIndex(1);
    mirror.write(100, 3.0f, 7);
    mirror.write(101, 0.1f, 2, true);
    // 102 is never written
    w.server_update_tables();
    QCOMPARE(alarms.count(), 1);
    QCOMPARE(alarms.first().first().value<pEtiketItem_t>().Id, 100u);
    QCOMPARE(seeds.count(), 2);
    QCOMPARE(logs.count(), 2);
    QCOMPARE(upserts.count(), 1);
    QStandardItemModel *m = w.mTagTableModel->model();
    QCOMPARE(m->index(0, TagViewModel::ColValue).data().toString(), QStringLiteral("3"));
    QCOMPARE(m->index(0, TagViewModel::ColCounter).data().toString(), QStringLiteral("7"));
    QCOMPARE(m->index(0, TagViewModel::ColTime).data().toString(),
             QDateTime::fromSecsSinceEpoch(1709647629).toString(QStringLiteral("hh:mm:ss dd.MM.yy")));
    QVERIFY(m->index(1, TagViewModel::ColValue).data().toString().endsWith(QStringLiteral(" dced")));
    QCOMPARE(m->index(2, TagViewModel::ColCounter).data().toString(), QStringLiteral("0"));

    // with the monitor hidden its cells stay
    w.tabs->setCurrentIndex(0);
    mirror.write(100, 4.0f, 8);
    w.server_update_tables();
    QCOMPARE(alarms.count(), 2);
    QCOMPARE(m->index(0, TagViewModel::ColValue).data().toString(), QStringLiteral("3"));

    // Restart: one refresh per tick, no second connection
    w.onRestart_clicked();
    QCOMPARE(w.getServerState(), SERVER_RUNNING);
    QVERIFY(consoleLines(w).contains(QStringLiteral("[INF] 05.03.2024 , 14:07:09 Scada Server Stopped")));
    w.onStart_clicked(); // running already: nothing
    QCOMPARE(w.getServerState(), SERVER_RUNNING);
    w.onStop_clicked();
    QCOMPARE(w.getServerState(), SERVER_STOPPED);
    QVERIFY(!w.refreshTimer()->isActive());
    QVERIFY(!w.windowTimerRunning());
    QCOMPARE(w.tray()->toolTip(), QStringLiteral("Scada Server Stopped"));
    w.onStop_clicked(); // stopped already: nothing
    QVERIFY(consoleLines(w).last().startsWith(QStringLiteral("[INF] 05.03.2024 , 14:07:09 «««<<<---")));
}

void TestServerMainWindow::stopDuringCycle()
{
    Project p;
    QVERIFY(p.write(3));
    MainWindow w(nullptr, {QStringLiteral("plantserver"), QStringLiteral("-dir"), p.path()});
    w.onStart_clicked();
    w.server_update_tables(); // fill the monitor
    Mirror mirror;
    QVERIFY(mirror.attach());
    for (int id = 100; id < 103; ++id)
        mirror.write(id, float(id), 1);
    QSignalSpy alarms(&w, &MainWindow::checkForAlarm);
    // the Stop comes in while the cycle lets events run after its first tag
    QTimer::singleShot(0, &w, &MainWindow::onStop_clicked);
    w.server_update_tables();
    QCOMPARE(w.getServerState(), SERVER_STOPPED);
    QCOMPARE(alarms.count(), 1);
    QVERIFY(!w.refreshTimer()->isActive());
}

void TestServerMainWindow::windowTimer()
{
    Project p;
    QVERIFY(p.write(1));
    MainWindow w(nullptr, {QStringLiteral("plantserver"), QStringLiteral("-dir"), p.path()});
    const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0, 0));
    w.setClock([midnight] { return midnight; });
    QSignalSpy agr(&w, &MainWindow::updateAgrData);
    QSignalSpy vacuum(&w, &MainWindow::execVacuum);
    w.onStart_clicked();
    QVERIFY(agr.wait(3000));
    QVERIFY(agr.wait(3000));
    QCOMPARE(agr.first().first().toLongLong(), midnight.toSecsSinceEpoch() * 1000);
    QCOMPARE(vacuum.count(), 1); // one a night, however many ticks
    w.onStop_clicked();
}

QTEST_MAIN(TestServerMainWindow)
#include "tst_servermainwindow.moc"
