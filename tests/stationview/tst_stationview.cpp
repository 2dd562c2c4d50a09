// The operator station end to end against the real plantserver: log in from
// the login box, the page tabs, a macro tag in the debug pane, a frozen
// server, a new project version, and the program's own log. Under Xvfb the
// same steps save pictures of the login box, the pages with an alarm split
// and the connection-lost band.

#include "coreapp.h"
#include "comm.h"
#include "debugoverlay.h"
#include "disableoverlay.h"
#include "fancytabbar.h"
#include "fancytabwidget.h"
#include "mainwindow.h"
#include "pagestore.h"
#include "passwordstore.h"
#include "repeatorder.h"
#include "scadaview.h"
#include "stationfixture.h"
#include "testsupport.h"
#include "tsmovie.h"
#include "ui_mainwindow.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextEdit>
#include <QtTest>

#include <memory>

using namespace station;
using testsupport::LogCapture;
using testsupport::StationFixture;

namespace {

// What the loss of the server takes to be noticed here.
const int LossIntervalMs = 3000;

bool takingPictures()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace

class TstStationView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void loginReachesPages();
    void macroTagInDebugPane();
    void frozenServerShowsBand();
    void newProjectVersionReloadsTabs();
    void debugRunLogsNoSecret();

private:
    bool onPages() const
    {
        return m_window && m_window->ui->stackedWidget->currentWidget() == m_window->ui->page_scada;
    }
    QStringList tabLabels() const
    {
        QStringList labels;
        FancyTabBar *bar = m_window->tabWidget()->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            labels << bar->tabText(i);
        return labels;
    }
    void picture(const QString &name)
    {
        if (!takingPictures())
            return;
        QCoreApplication::processEvents();
        const QString dir = QStringLiteral(SCREENSHOT_DIR);
        QVERIFY(QDir().mkpath(dir));
        const QImage image = m_window->grab().toImage();
        QVERIFY(image.save(dir + QStringLiteral("/stationview_") + name + QStringLiteral(".png")));
    }

    std::unique_ptr<StationFixture> m_server;
    std::unique_ptr<MainWindow> m_window;
};

void TstStationView::initTestCase()
{
    REQUIRE_PG();
    // sets HOME and XDG_CONFIG_HOME: before anything reads settings
    m_server.reset(new StationFixture);
    PasswordStore::setDisabled(true);
    {
        QSettings station(QSettings::IniFormat, QSettings::UserScope, "HALVOREN", "StationView");
        station.setValue("Remote/ConnectionLossInterval", LossIntervalMs);
    }
    QString why;
    QVERIFY2(m_server->start(&why), qPrintable(why));
}

void TstStationView::cleanupTestCase()
{
    m_window.reset();
    if (m_server)
        m_server->stop();
}

void TstStationView::loginReachesPages()
{
    m_window.reset(new MainWindow(nullptr, {QStringLiteral("stationview")}));
    m_window->resize(1100, 700);
    m_window->show();
    Ui::MainWindow *ui = m_window->ui;
    ui->lineEdit_userName->setText(m_server->userName());
    ui->lineEdit_password->setText(m_server->password());
    ui->lineEdit_address->setText(QStringLiteral("%1:%2").arg(m_server->host()).arg(m_server->port()));
    picture(QStringLiteral("login"));

    ui->pushButton_login->click();
    QTRY_VERIFY_WITH_TIMEOUT(onPages(), testsupport::LongHangMs);
    QCOMPARE(m_window->tabWidget()->currentIndex(), 0); // the first tab is marked
    // two tab pages in the project's order, then alarms and reports; the
    // dialog page and the linked page get no tab
    const QStringList labels = tabLabels();
    QCOMPARE(labels.size(), 4);
    QCOMPARE(labels.mid(0, 2), (QStringList{"Overview", "Pumps"}));
    QCOMPARE(m_window->pageStore()->count(), 4);
    QVERIFY(m_window->pageStore()->reportWidget()); // the operator has the report role
    // the loading bar ends on the last page, hidden
    QVERIFY(m_window->progressBar()->isHidden());
    QCOMPARE(m_window->progressBar()->maximum(), 4);
    QCOMPARE(m_window->progressBar()->value(), 3);
    // the pages' busy animation is among the program's resources
    TsMovie *busy = m_window->pageStore()->at(0)->window.view->movie();
    QVERIFY(busy && busy->isValid());
    QVERIFY(ui->actionReports->isEnabled());

    // the first tab's page file arrives from the server
    QTRY_VERIFY_WITH_TIMEOUT(m_window->pageStore()->currentTabWindow(), testsupport::HangMs);
    QCOMPARE(m_window->pageStore()->currentTabWindow()->pageID, 9);

    ui->actionSplitAlarmsSS->trigger();
    QVERIFY(m_window->splitterH());
    picture(QStringLiteral("pages_alarm_split"));
    ui->actionRemoveSplits->trigger();
}

void TstStationView::macroTagInDebugPane()
{
    QVERIFY(onPages());
    m_window->ui->actionDebugWin->trigger();
    QVERIFY(m_window->isDebugging());
    // what a page item on the counter does: ask for its value
    QVariant value;
    m_window->core()->commer()->bus_read_etiket_value(&value, StationFixture::CounterTag);
    auto *pane = m_window->debugOverlay()->findChild<QTextEdit *>();
    QVERIFY(pane);
    QTRY_VERIFY_WITH_TIMEOUT(pane->toPlainText().contains(
                                 QStringLiteral("TagID: %1 , Data: ").arg(int(StationFixture::CounterTag))),
        testsupport::HangMs);
    m_window->ui->actionDebugWin->trigger();
    QVERIFY(!m_window->isDebugging());
}

void TstStationView::frozenServerShowsBand()
{
    QVERIFY(onPages());
    const QStringList labels = tabLabels();
    // the settings' interval, not the 25 s default: the one the station
    // uses, and the spacing of its loss signals while the server is frozen
    Comm *comm = m_window->core()->commer();
    QCOMPARE(comm->connectionLossInterval(), LossIntervalMs);
    testsupport::RepeatOrder lost(comm, &Comm::serverConnectionLost, LossIntervalMs);
    m_server->pause();
    QTRY_VERIFY_WITH_TIMEOUT(m_window->disableOverlay()->isVisible(), testsupport::HangMs);
    QVERIFY(lost.count() >= 1); // the band is the loss signal's
    QCOMPARE(m_window->disableOverlay()->text(), QStringLiteral("Connection lost. Trying to reconnect.. "));
    picture(QStringLiteral("connection_lost"));
    QTRY_VERIFY_WITH_TIMEOUT(lost.reachedOrFaulty(2), testsupport::HangMs);
    m_server->resume();
    QVERIFY2(lost.faults().isEmpty(), qPrintable(lost.faults().join("; ")));
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->disableOverlay()->isVisible(), testsupport::LongHangMs);
    // same project version: the pages stay as they were
    QVERIFY(onPages());
    QCOMPARE(tabLabels(), labels);
}

void TstStationView::newProjectVersionReloadsTabs()
{
    QVERIFY(onPages());
    LogCapture log;
    m_server->stop();
    m_server->pages[0].name = QStringLiteral("Plant/Area/Pumps and valves");
    m_server->setProjectVersion(m_server->projectVersion() + 1);
    QString why;
    QVERIFY2(m_server->start(&why), qPrintable(why));
    QTRY_VERIFY_WITH_TIMEOUT(
        log.countContaining(QStringLiteral("loadChTgData  starts..")) >= 1, testsupport::LongHangMs);
    QTRY_VERIFY_WITH_TIMEOUT(onPages() && !m_window->disableOverlay()->isVisible()
            && tabLabels().contains(QStringLiteral("Pumps and valves")),
        testsupport::HangMs);
    QCOMPARE(tabLabels().size(), 4);
}

void TstStationView::debugRunLogsNoSecret()
{
    // The program itself, logging in from its command line with the password
    // on standard input.
    const QString logFile = QDir::homePath() + QStringLiteral("/.config/Halvoren/log_stationview.txt");
    QFile::remove(logFile);
    QProcess station;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    station.setProcessEnvironment(env);
    station.start(QStringLiteral(SCADA_BIN_DIR "/stationview"),
                  {"-debug", "-user", m_server->userName(), "-server",
                   QStringLiteral("%1:%2").arg(m_server->host()).arg(m_server->port()), "-password-stdin"});
    QVERIFY(station.waitForStarted(testsupport::HangMs));
    station.write(m_server->password().toUtf8() + '\n');
    station.closeWriteChannel();

    // the logger flushes every second
    const auto logged = [&] { return QString::fromUtf8(testsupport::readFile(logFile)); };
    QTRY_VERIFY_WITH_TIMEOUT(
        logged().contains(QStringLiteral("loadChTgData  starts..")), testsupport::LongHangMs);
    station.terminate();
    if (!station.waitForFinished(10000))
        station.kill();

    const QString text = logged();
    QVERIFY(text.contains(QStringLiteral("Authenticated ...")));
    QVERIFY(!text.contains(m_server->password()));
    QVERIFY(!text.contains(QString::fromLatin1(StationFixture::passwordDigest(m_server->password())),
                           Qt::CaseInsensitive));
}

QTEST_MAIN(TstStationView)
#include "tst_stationview.moc"
