// The demo plant as scripts/run sets it up, on the built programs: the set-up
// script writes the project and its archive and runs plantserver; a station
// logs in, downloads the archive, shows the demo's page tabs and reads the
// live values on the first page. On its own PostgreSQL cluster the demo keeps
// history, and the cluster stops with the plant. Under Xvfb the live page is
// saved as a picture.
#include "appsettings.h"
#include "comm.h"
#include "componentloader.h"
#include "coreapp.h"
#include "fancytabbar.h"
#include "fancytabwidget.h"
#include "mainwindow.h"
#include "pagestore.h"
#include "passwordstore.h"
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
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace station;

namespace {

const QString HistoryNotice = QStringLiteral("History needs PostgreSQL");
const int LivePage = 1;
const int CounterTag = 1;

} // namespace

class TstDemoPlant : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void projectKeepsEditsUnlessReset();
    void stationShowsLiveDemo();
    void postgresKeepsHistory();

private:
    // scripts/demo-plant on the built programs, as scripts/run calls it.
    bool startPlant(const QStringList &options, QString *why);
    bool stopPlant();
    QString console();
    bool waitForConsole(const QString &text, int timeoutMs);

    QTemporaryDir m_home;
    QTemporaryDir m_work;
    QProcess m_plant;
    QString m_console;
    int m_stationPort = 0;
    std::unique_ptr<MainWindow> m_window;
};

void TstDemoPlant::initTestCase()
{
    REQUIRE_PROGRAM(QStringLiteral("/usr/bin/sqlite3"));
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
    if (!m_plant.waitForStarted(10000)) {
        *why = m_plant.errorString();
        return false;
    }
    if (!waitForConsole(QStringLiteral("Halvoren Scada Server is running on port: %1 ").arg(m_stationPort), 90000)) {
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
    if (!m_plant.waitForFinished(30000)) {
        m_plant.kill();
        m_plant.waitForFinished(5000);
        return false;
    }
    console();
    return m_plant.exitStatus() == QProcess::NormalExit && m_plant.exitCode() == 0;
}

// The demo's database defines its alarms and the user's report role; a
// second run keeps what the page editor changed, -reset writes it afresh.
void TstDemoPlant::projectKeepsEditsUnlessReset()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString db = dir.filePath(QStringLiteral("demo.db"));
    const auto sql = [&db](const QString &statement) {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/sqlite3"), {db, statement});
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    {
        QProcess p;
        p.setStandardInputFile(QStringLiteral(SCADA_SOURCE_DIR "/samples/demo/plant.sql"));
        p.start(QStringLiteral("/usr/bin/sqlite3"), {db});
        QVERIFY(p.waitForFinished(10000) && p.exitCode() == 0);
    }
    QCOMPARE(sql(QStringLiteral("SELECT alarm_name FROM alarms WHERE enabled = 1 ORDER BY alarm_id")),
             QStringLiteral("Sine high\nFlag on"));
    QCOMPARE(sql(QStringLiteral("SELECT specialroles & 1 FROM users WHERE username = 'demo'")), QStringLiteral("1"));

    const auto runDemo = [&dir](const QStringList &extra) {
        QProcess p;
        p.start(QStringLiteral(SCADA_BIN_DIR "/demoproject"),
                QStringList{QStringLiteral("-source"), QStringLiteral(SCADA_SOURCE_DIR "/samples/demo"),
                            QStringLiteral("-dir"), dir.path(), QStringLiteral("-port"), QStringLiteral("5600")}
                    + extra);
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    QVERIFY(runDemo({}));
    const QStringList kept{QStringLiteral("pages/about.sca"), QStringLiteral("HalvorenScada.ini")};
    QMap<QString, QByteArray> written;
    for (const QString &f : kept) {
        written[f] = testsupport::readFile(dir.filePath(f));
        QVERIFY2(!written[f].isEmpty(), qPrintable(f));
        QFile edit(dir.filePath(f));
        QVERIFY(edit.open(QIODevice::Append));
        edit.write("\n[Edited]\nmark=1\n"); // a key: the ini is rewritten through QSettings
    }
    QVERIFY(runDemo({}));
    for (const QString &f : kept)
        QVERIFY2(testsupport::readFile(dir.filePath(f)).contains("mark=1"), qPrintable(f));
    QVERIFY(runDemo({QStringLiteral("-reset")}));
    for (const QString &f : kept)
        QVERIFY2(!testsupport::readFile(dir.filePath(f)).contains("mark=1"), qPrintable(f));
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
    QTRY_VERIFY_WITH_TIMEOUT(store->currentTabWindow() && store->currentTabWindow()->pageID == LivePage, 60000);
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
    QTRY_COMPARE_WITH_TIMEOUT(engine->objects().size(), 6, 20000);
    for (ScadaObject *object : engine->objects())
        QVERIFY(object->objectAddSuccesful()); // its component came with the archive

    // The label slots move with the macro channel's values: the value each
    // object's label formats.
    ScadaObject *counter = engine->objects().at(0);
    ScadaObject *sine = engine->objects().at(1);
    QTRY_VERIFY_WITH_TIMEOUT(counter->inputValue(ScadaObject::LabelSlot) > 0, 20000);
    const double firstCount = counter->inputValue(ScadaObject::LabelSlot);
    const double firstSine = sine->inputValue(ScadaObject::LabelSlot);
    QTRY_VERIFY_WITH_TIMEOUT(counter->inputValue(ScadaObject::LabelSlot) > firstCount, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(sine->inputValue(ScadaObject::LabelSlot) != firstSine, 10000);
    QVERIFY(qAbs(sine->inputValue(ScadaObject::LabelSlot)) <= 50.5);
    const double flag = engine->objects().at(2)->inputValue(ScadaObject::LabelSlot);
    QVERIFY2(flag == 0 || flag == 1, qPrintable(QString::number(flag)));
    // What the operator reads: the label drawn from its format, moving too.
    QTRY_VERIFY_WITH_TIMEOUT(counter->labelText().startsWith(QLatin1String("Counter ")), 10000);
    const QString shownCount = counter->labelText();
    QTRY_VERIFY_WITH_TIMEOUT(counter->labelText() != shownCount, 10000);
    QVERIFY(sine->labelText().startsWith(QLatin1String("Sine ")));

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
        psql.waitForFinished(20000);
        return QString::fromUtf8(psql.readAllStandardOutput()).trimmed();
    };
    QTRY_VERIFY_WITH_TIMEOUT(
        sql(QStringLiteral("SELECT count(*) FROM logs.tag_log WHERE tag_id = %1").arg(CounterTag)).toInt() > 0, 30000);
    QVERIFY(!console().contains(HistoryNotice));

    // Stopping the plant stops its cluster.
    QVERIFY(stopPlant());
    QVERIFY(!QFileInfo::exists(cluster + QStringLiteral("/data/postmaster.pid")));
}

QTEST_MAIN(TstDemoPlant)
#include "tst_demoplant.moc"
