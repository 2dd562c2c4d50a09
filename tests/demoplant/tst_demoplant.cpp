// The demo plant as scripts/run sets it up, on the built programs: the set-up
// script writes the project, its database and its archive and runs
// plantserver; a station logs in, downloads the archive, shows the demo's page
// tabs, reads the live values on the first page and receives the demo's
// alarm. The demo's database, on SQLite and on PostgreSQL, takes new rows the
// tools add. On its own PostgreSQL cluster the demo keeps history, the cluster
// keeps its port and stops with the plant. Under Xvfb the live page is saved
// as a picture.
#include "alarmhandler.h"
#include "appsettings.h"
#include "comm.h"
#include "componentloader.h"
#include "coreapp.h"
#include "errorpresenter.h"
#include "fancytabbar.h"
#include "fancytabwidget.h"
#include "mainwindow.h"
#include "pagestore.h"
#include "passwordstore.h"
#include "projectdbfixture.h"
#include "rightscheck.h"
#include "scadaengine.h"
#include "scadaobject.h"
#include "scadapagedata.h"
#include "serversegmentsstandin.h"
#include "testsupport.h"
#include "ui_mainwindow.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace station;

namespace {

const QString HistoryNotice = QStringLiteral("History needs PostgreSQL");
const int LivePage = 1;
const int CounterTag = 1;
const int FlagOnAlarm = 2;

// A helper program's output, read in any locale.
QProcessEnvironment helperEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return env;
}

} // namespace

class TstDemoPlant : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void projectKeepsEditsUnlessReset();
    void demoDatabaseTakesNewRows_data();
    void demoDatabaseTakesNewRows();
    void stationShowsLiveDemo();
    void postgresKeepsHistory();
    void demoClusterKeepsItsPort();

private:
    // demoproject on a project folder; its output (both channels) in *output.
    bool runDemoProject(const QString &dir, const QStringList &extra, QString *output,
                        const QProcessEnvironment &env = helperEnvironment());
    // scripts/demo-plant on the built programs, as scripts/run calls it.
    bool startPlant(const QStringList &options, QString *why);
    bool stopPlant();
    QString console();
    bool waitForConsole(const QString &text, int timeoutMs);

    QTemporaryDir m_home;
    QTemporaryDir m_work;
    QProcess m_plant;
    QString m_console;
    QStringList m_shownErrors; // database errors a tool would show in a box
    int m_stationPort = 0;
    std::unique_ptr<MainWindow> m_window;
};

void TstDemoPlant::initTestCase()
{
    QVERIFY(m_home.isValid() && m_work.isValid());
    // run as root, the cluster's own user has to reach its folder in here
    QFile::setPermissions(m_work.path(), QFile::permissions(m_work.path()) | QFile::ExeGroup | QFile::ExeOther);
    // The server's settings and the station's project folder stay in here.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path() + QStringLiteral("/.config")));
    testsupport::usePrivateTmpDir(); // the server's shared-memory segments
    const quint16 guardPort = testsupport::freeLocalPort();
    QVERIFY(guardPort != 0 && plantserver::AppSettings::setInstancePort(guardPort));
    PasswordStore::setDisabled(true);
    ErrorPresenter::setHandler([this](const QString &, const QString &text) { m_shownErrors << text; });
}

void TstDemoPlant::cleanupTestCase()
{
    ErrorPresenter::setHandler({});
}

void TstDemoPlant::cleanup()
{
    m_window.reset();
    QVERIFY(stopPlant());
}

QString TstDemoPlant::console()
{
    m_console += QString::fromLocal8Bit(m_plant.readAllStandardOutput());
    return m_console;
}

bool TstDemoPlant::waitForConsole(const QString &text, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!console().contains(text)) {
        if (deadline.hasExpired() || m_plant.state() == QProcess::NotRunning)
            return false;
        m_plant.waitForReadyRead(int(qBound<qint64>(1, deadline.remainingTime(), 500)));
    }
    return true;
}

bool TstDemoPlant::startPlant(const QStringList &options, QString *why)
{
    m_console.clear();
    m_stationPort = testsupport::freeLocalPort();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_plant.setProcessEnvironment(env);
    m_plant.setProcessChannelMode(QProcess::MergedChannels);
    m_plant.start(QStringLiteral("bash"), QStringList{QStringLiteral(SCADA_SOURCE_DIR "/scripts/demo-plant"),
                                                      QStringLiteral(SCADA_BIN_DIR), m_work.path(),
                                                      QStringLiteral("--port"), QString::number(m_stationPort)}
                      + options);
    if (!m_plant.waitForStarted(testsupport::HangMs)) {
        *why = m_plant.errorString();
        return false;
    }
    if (!waitForConsole(QStringLiteral("Halvoren Scada Server is running on port: %1 ").arg(m_stationPort),
            testsupport::LongHangMs)) {
        *why = QStringLiteral("the demo plant does not serve:\n") + console();
        return false;
    }
    return true;
}

bool TstDemoPlant::stopPlant()
{
    if (m_plant.state() == QProcess::NotRunning)
        return true;
    m_plant.terminate(); // the script hands it on to the server
    if (!m_plant.waitForFinished(testsupport::HangMs)) {
        m_plant.kill();
        m_plant.waitForFinished(5000);
        return false;
    }
    console();
    return m_plant.exitStatus() == QProcess::NormalExit && m_plant.exitCode() == 0;
}

bool TstDemoPlant::runDemoProject(const QString &dir, const QStringList &extra, QString *output,
                                  const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(SCADA_BIN_DIR "/demoproject"),
            QStringList{QStringLiteral("-source"), QStringLiteral(SCADA_SOURCE_DIR "/samples/demo"),
                        QStringLiteral("-dir"), dir, QStringLiteral("-port"), QStringLiteral("5600")}
                + extra);
    const bool finished = p.waitForFinished(60000);
    *output = QString::fromUtf8(p.readAll());
    return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A second run keeps what the page editor changed; -reset writes it afresh
// and names every file it rewrote.
void TstDemoPlant::projectKeepsEditsUnlessReset()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString output;
    QVERIFY2(runDemoProject(dir.path(), {}, &output), qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("made the project database")), qPrintable(output));
    const QStringList kept{QStringLiteral("pages/about.sca"), QStringLiteral("HalvorenScada.ini")};
    QMap<QString, QByteArray> written;
    for (const QString &f : kept) {
        written[f] = testsupport::readFile(dir.filePath(f));
        QVERIFY2(!written[f].isEmpty(), qPrintable(f));
        QFile edit(dir.filePath(f));
        QVERIFY(edit.open(QIODevice::Append));
        edit.write("\n[Edited]\nmark=1\n"); // a key: the ini is rewritten through QSettings
    }
    QVERIFY2(runDemoProject(dir.path(), {}, &output), qPrintable(output));
    // nothing written over the edits, and the database made once
    QVERIFY2(!output.contains(QStringLiteral("wrote")) && !output.contains(QStringLiteral("made")), qPrintable(output));
    for (const QString &f : kept)
        QVERIFY2(testsupport::readFile(dir.filePath(f)).contains("mark=1"), qPrintable(f));
    QVERIFY2(runDemoProject(dir.path(), {QStringLiteral("-reset")}, &output), qPrintable(output));
    for (const QString &f : kept)
        QVERIFY2(!testsupport::readFile(dir.filePath(f)).contains("mark=1"), qPrintable(f));
    for (const char *file : {"pages/live.sca", "pages/about.sca", "components/demo-panel.comx",
                             "components/demo-lamp.comx", "HalvorenScada.ini"}) {
        const QString line = QStringLiteral("demoproject: rewrote %1\n")
                                 .arg(QDir::toNativeSeparators(dir.filePath(QLatin1String(file))));
        QVERIFY2(output.contains(line), qPrintable(output));
    }
}

void TstDemoPlant::demoDatabaseTakesNewRows_data()
{
    testsupport::addDialects();
}

// The demo's database as demoproject makes it for scripts/demo-plant: the demo
// operator gets both alarms; a user holding Right1 alone reads every tag and
// alarm and writes the set-point and the switch; users, channels, tags and
// alarms the tools add without ids get new ones (on PostgreSQL from the
// schema's sequences, moved past the demo's ids).
void TstDemoPlant::demoDatabaseTakesNewRows()
{
    QFETCH(int, type);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcessEnvironment env = helperEnvironment();
    QStringList serverArgs;
    LoginData login;
    login.dbType = DB_SQLITE;
    login.dbName = dir.filePath(QStringLiteral("demo.db"));
    const QString dropDemo = QStringLiteral("DROP DATABASE IF EXISTS demo WITH (FORCE)");
    if (type == DB_PGSQL) {
        REQUIRE_PG();
        const testsupport::PgServer pg = testsupport::pgServer();
        testsupport::psql(QStringLiteral("postgres"), dropDemo); // left by a failed run
        serverArgs = QStringList{QStringLiteral("-dbhost"), pg.host, QStringLiteral("-dbport"),
                                 QString::number(pg.port), QStringLiteral("-dbuser"), pg.user};
        env.insert(QStringLiteral("PGPASSWORD"), pg.password);
        login = testsupport::pgLogin(QStringLiteral("demo"));
    }
    QString output;
    QVERIFY2(runDemoProject(dir.path(), serverArgs, &output, env), qPrintable(output));

    m_shownErrors.clear();
    {
        ProjectDatabase db(DatabaseType(type), QStringLiteral("demotest"));
        db.setLoginInfo(login);
        QVERIFY2(db.connectOnlyDataBase(), qPrintable(db.lastError()));
        const auto userId = [&db](const QString &name) {
            int id = -1;
            const QList<UserData_t *> users = db.userList();
            for (const UserData_t *u : users)
                id = u->username == name ? u->user_id : id;
            qDeleteAll(users);
            return id;
        };
        const int demo = userId(QStringLiteral("demo"));
        QVERIFY(demo > 0);

        QStringList writable;
        const QList<pEtiketDef_t *> tags = db.tagList(1);
        for (const pEtiketDef_t *tag : tags) {
            QVERIFY2(RightsCheck::hasRights(tag->ReadRight1, tag->ReadRight2, 1, 0), qPrintable(tag->Name));
            if (RightsCheck::hasRights(tag->WriteRight1, tag->WriteRight2, 1, 0))
                writable << tag->Name;
        }
        const int tagCount = tags.size();
        qDeleteAll(tags);
        QCOMPARE(tagCount, 5);
        writable.sort();
        QCOMPARE(writable.join(QLatin1Char(',')), QStringLiteral("Setpoint,Switch"));
        QStringList subscribed;
        const QList<pAlarmItem_t *> alarms = db.alarmList();
        for (const pAlarmItem_t *alarm : alarms) {
            QVERIFY2(RightsCheck::hasRights(alarm->readRight1, alarm->readRight2, 1, 0), qPrintable(alarm->alarm_name));
            if (alarm->subscribers.contains(demo))
                subscribed << alarm->alarm_name;
        }
        qDeleteAll(alarms);
        subscribed.sort();
        QCOMPARE(subscribed.join(QLatin1Char(',')), QStringLiteral("Flag on,Sine high"));

        // What the user manager and the editor add: no id of their own.
        QVERIFY(db.insertUser(QStringLiteral("newcomer")));
        QVERIFY(userId(QStringLiteral("newcomer")) > demo);
        pKanalDef_t channel;
        channel.Name = QStringLiteral("Line 2");
        const QVariant channelId = db.insertChannel(&channel);
        pEtiketDef_t tag;
        tag.Name = QStringLiteral("Level");
        tag.Kanal_Id = 1;
        const QVariant tagId = db.insertTag(&tag);
        pAlarmItem_t alarm;
        alarm.alarm_name = QStringLiteral("Level high");
        alarm.tagID = tagId.toInt();
        const QVariant alarmId = db.insertAlarm(&alarm);
        QVERIFY2(m_shownErrors.isEmpty(), qPrintable(m_shownErrors.join(QLatin1Char('\n'))));
        QVERIFY2(channelId.toInt() > 1, qPrintable(channelId.toString()));
        QVERIFY2(tagId.toInt() > 5, qPrintable(tagId.toString()));
        QVERIFY2(alarmId.toInt() > 2, qPrintable(alarmId.toString()));
        db.disconnectDataBase();
    }
    if (type == DB_PGSQL)
        testsupport::psql(QStringLiteral("postgres"), dropDemo);
}

void TstDemoPlant::stationShowsLiveDemo()
{
    QString why;
    QVERIFY2(startPlant({}, &why), qPrintable(why));

    m_window.reset(new MainWindow(nullptr, {QStringLiteral("stationview")}));
    m_window->resize(1100, 700);
    m_window->show();
    Ui::MainWindow *ui = m_window->ui;
    ui->lineEdit_userName->setText(QStringLiteral("demo"));
    ui->lineEdit_password->setText(QStringLiteral("demo"));
    ui->lineEdit_address->setText(QStringLiteral("127.0.0.1:%1").arg(m_stationPort));
    ui->pushButton_login->click();

    // The archive came down and was unpacked: the tabs are the demo's pages,
    // the first one current, the components loaded from it.
    PageStore *store = m_window->pageStore();
    QTRY_VERIFY_WITH_TIMEOUT(
        store->currentTabWindow() && store->currentTabWindow()->pageID == LivePage, testsupport::LongHangMs);
    FancyTabBar *bar = m_window->tabWidget()->tabBar();
    QStringList labels;
    for (int i = 0; i < bar->count(); ++i)
        labels << bar->tabText(i);
    // the demo's pages in their order, then the station's own alarm tab and,
    // for the report role the demo user holds, the reports tab
    QCOMPARE(labels.join(QLatin1Char('|')), QStringLiteral("Live values|About|Alarms|Reports"));
    const QString projectPath = m_window->core()->proInfo().projectPath;
    for (const char *file : {"HalvorenScada.ini", "demo.tcf", "components/demo-lamp.comx", "components/demo-panel.comx"})
        QVERIFY2(QFileInfo::exists(projectPath + QLatin1String(file)), file);
    QVERIFY(ComponentLoader::instance()->componentWithUid(QStringLiteral("demo-lamp")));

    // The live page: a panel for the counter and the sine, a lamp for the
    // flag, then a set-point, a switch and a link to the About page.
    ScadaEngine *engine = store->currentTabWindow()->engine;
    QVERIFY(engine);
    QTRY_COMPARE_WITH_TIMEOUT(engine->objects().size(), 6, testsupport::HangMs);
    for (ScadaObject *object : engine->objects())
        QVERIFY(object->objectAddSuccesful()); // its component came with the archive

    // The label slots move with the macro channel's values: the value each
    // object's label formats.
    ScadaObject *counter = engine->objects().at(0);
    ScadaObject *sine = engine->objects().at(1);
    QTRY_VERIFY_WITH_TIMEOUT(counter->inputValue(ScadaObject::LabelSlot) > 0, testsupport::HangMs);
    const double firstCount = counter->inputValue(ScadaObject::LabelSlot);
    const double firstSine = sine->inputValue(ScadaObject::LabelSlot);
    QTRY_VERIFY_WITH_TIMEOUT(counter->inputValue(ScadaObject::LabelSlot) > firstCount, testsupport::HangMs);
    QTRY_VERIFY_WITH_TIMEOUT(sine->inputValue(ScadaObject::LabelSlot) != firstSine, testsupport::HangMs);
    QVERIFY(qAbs(sine->inputValue(ScadaObject::LabelSlot)) <= 50.5);
    const double flag = engine->objects().at(2)->inputValue(ScadaObject::LabelSlot);
    QVERIFY2(flag == 0 || flag == 1, qPrintable(QString::number(flag)));
    // What the operator reads: the label drawn from its format, moving too.
    QTRY_VERIFY_WITH_TIMEOUT(counter->labelText().startsWith(QLatin1String("Counter ")), testsupport::HangMs);
    const QString shownCount = counter->labelText();
    QTRY_VERIFY_WITH_TIMEOUT(counter->labelText() != shownCount, testsupport::HangMs);
    QVERIFY(sine->labelText().startsWith(QLatin1String("Sine ")));
    QCOMPARE(engine->objects().at(5)->labelText(), QStringLiteral("About")); // the link to the About page

    // The demo operator is subscribed to the flag's alarm and may read it: the
    // server hands it to the station while the flag is on (20 s of every 40).
    AlarmHandler *alarms = AlarmHandler::instance();
    QTRY_VERIFY_WITH_TIMEOUT(alarms->activeAlarmWithID(FlagOnAlarm), 90000);
    QVERIFY(alarms->alarmWithID(FlagOnAlarm));
    QCOMPARE(alarms->alarmWithID(FlagOnAlarm)->alarm_name, QStringLiteral("Flag on"));

    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QCoreApplication::processEvents();
        const QString dir = QStringLiteral(SCREENSHOT_DIR);
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(m_window->grab().toImage().save(dir + QStringLiteral("/demoplant_live.png")));
    }

    // On the embedded database the server says once that history needs
    // PostgreSQL, and writes no failing log statements.
    m_window.reset();
    QVERIFY(stopPlant());
    int notices = 0;
    for (const QString &line : m_console.split(QLatin1Char('\n')))
        notices += line.startsWith(HistoryNotice) ? 1 : 0; // the console's own line, not the log's copy
    QCOMPARE(notices, 1);
    QVERIFY2(!m_console.contains(QStringLiteral("logs.")), qPrintable(m_console));
}

void TstDemoPlant::postgresKeepsHistory()
{
    REQUIRE_PROGRAM(QStringLiteral("/usr/bin/psql"));
    QString why;
    QVERIFY2(startPlant({QStringLiteral("--postgres")}, &why), qPrintable(why));
    const QRegularExpressionMatch port =
        QRegularExpression(QStringLiteral("127\\.0\\.0\\.1 port (\\d+)")).match(m_console);
    QVERIFY2(port.hasMatch(), qPrintable(m_console));
    const QString cluster = m_work.filePath(QStringLiteral("demo-postgres"));

    // The counter's history reaches the cluster (through the owner's socket).
    auto sql = [&](const QString &statement) {
        QProcess psql;
        psql.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-h"), cluster, QStringLiteral("-p"),
                                            port.captured(1), QStringLiteral("-U"), QStringLiteral("postgres"),
                                            QStringLiteral("-d"), QStringLiteral("demo"), QStringLiteral("-tAc"),
                                            statement});
        psql.waitForFinished(testsupport::HangMs);
        return QString::fromUtf8(psql.readAllStandardOutput()).trimmed();
    };
    QTRY_VERIFY_WITH_TIMEOUT(
        sql(QStringLiteral("SELECT count(*) FROM logs.tag_log WHERE tag_id = %1").arg(CounterTag)).toInt()
            > 0,
        testsupport::HangMs);
    QVERIFY(!console().contains(HistoryNotice));
    // The demo's tables have the schema's id sequences: the server's start
    // finds every one it moves.
    static const QRegularExpression missing(QStringLiteral("ERROR:.*does not exist"));
    QVERIFY2(!missing.match(console()).hasMatch(), qPrintable(m_console));

    // Stopping the plant stops its cluster.
    QVERIFY(stopPlant());
    QVERIFY(!QFileInfo::exists(cluster + QStringLiteral("/data/postmaster.pid")));
}

// The demo's cluster comes back on the port the server was given; only when
// another program holds it does it move, and says so.
void TstDemoPlant::demoClusterKeepsItsPort()
{
    REQUIRE_PROGRAM(QStringLiteral("/usr/bin/psql"));
    const QString cluster = m_work.filePath(QStringLiteral("port-cluster"));
    QString said;
    const auto demoPostgres = [&cluster, &said](const QString &command) {
        QProcess p;
        p.setProcessEnvironment(helperEnvironment());
        p.start(QStringLiteral("bash"),
                {QStringLiteral(SCADA_SOURCE_DIR "/scripts/demo-postgres"), command, cluster});
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished(5000);
        }
        said = QString::fromUtf8(p.readAllStandardError());
        return QRegularExpression(QStringLiteral("DEMO_PG_PORT=(\\d+)"))
            .match(QString::fromUtf8(p.readAllStandardOutput()))
            .captured(1)
            .toInt();
    };
    const auto stopped = qScopeGuard([&demoPostgres] { demoPostgres(QStringLiteral("stop")); });

    const int first = demoPostgres(QStringLiteral("start"));
    QVERIFY2(first > 0, qPrintable(said));
    QCOMPARE(demoPostgres(QStringLiteral("start")), first); // already running: its address again
    demoPostgres(QStringLiteral("stop"));
    QCOMPARE(demoPostgres(QStringLiteral("start")), first);
    QVERIFY2(said.isEmpty(), qPrintable(said));
    demoPostgres(QStringLiteral("stop"));

    QTcpServer holder; // another program on the cluster's port
    QVERIFY(holder.listen(QHostAddress::LocalHost, quint16(first)));
    const int moved = demoPostgres(QStringLiteral("start"));
    QVERIFY2(moved > 0 && moved != first, qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("port %1 is taken").arg(first)), qPrintable(said));
    demoPostgres(QStringLiteral("stop"));
    holder.close();
    // where the plant started after the move found it
    QCOMPARE(demoPostgres(QStringLiteral("start")), moved);
}

QTEST_MAIN(TstDemoPlant)
#include "tst_demoplant.moc"
