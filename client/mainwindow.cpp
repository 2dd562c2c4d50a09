/*
 * The station's main window: a login page that turns into the page view once the server has sent
 * the project. CoreApp drives the connection and reports each step to updateGui(), which sets the
 * status label and the overlay over the pages. On GUI_PROJECT_READY it loads every page into the
 * tab widget through PageStore and opens the first or the requested page. Command-line arguments
 * go into ProjectSettings in init() before the form is built, and an autologin start hides the
 * login controls and starts the state timer at once. Dialogs and the stdin password reader go
 * through process-wide hooks that can stand in for exec() and stdin.
 */
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "activealarmswidget.h"
#include "alarmhandler.h"
#include "alarmmonitor.h"
#include "closedialog.h"
#include "componentloader.h"
#include "connectionlostdialog.h"
#include "comm.h"
#include "coreapp.h"
#include "debugoverlay.h"
#include "disableoverlay.h"
#include "fancytabwidget.h"
#include "manhattanstyle.h"
#include "pagestore.h"
#include "passwordstore.h"
#include "projectsettings.h"
#include "reportwidget.h"
#include "stationresources.h"
#include "stylehelper.h"
#include "stylesheets.h"
#include "tagchannelitemmodel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QStatusBar>
#include <QSplitter>
#include <QTime>

// Q_INIT_RESOURCE declares a global function: it must stand outside the namespace.
// The window's own images and style sheets, and the station's (default tab
// icons, the pages' busy animation, the report window's images): once a process.
static void registerStationWindowResources()
{
    // The static's initializer runs once per process even when several windows are built.
    static const bool registered = [] {
        Q_INIT_RESOURCE(stationwindow);
        station::initResources();
        return true;
    }();
    Q_UNUSED(registered)
}

namespace station {

namespace {

const char ProgramVersion[] = "0.9.59";
// How often the page loading moves its progress bar and lets events run.
const qint64 ProgressIntervalMs = 40;

// Status label looks for a warning, a success and work in progress; setStatus() applies one
// together with its text.
const char WarningLook[] =
    "border-image: url(:/images/warn.png) 0 0 0 0 stretch stretch transparent ; color : white; font: bold ;";
const char AcceptedLook[] =
    "border-image: url(:/images/accept.png) 0 0 0 0 stretch stretch transparent ;color : white; font: bold ; ";
const char BusyLook[] =
    "border-image: url(:/images/authing.png) 0 0 0 0 stretch stretch transparent ;color : white ; font: bold ;";

// Process-wide hook; when set, runDialog() calls it instead of exec().
MainWindow::DialogRunner &dialogRunner()
{
    static MainWindow::DialogRunner runner;
    return runner;
}

// Process-wide hook read by init(); when empty, readPasswordFromStdin() is used.
MainWindow::PasswordReader &passwordReader()
{
    static MainWindow::PasswordReader reader;
    return reader;
}

} // namespace

MainWindow::MainWindow(QWidget *parent, const QStringList &arguments)
    : QMainWindow(parent)
{
    // Before setupUi(), since the form's images come from these resources.
    registerStationWindowResources();
    ui = new Ui::MainWindow;
    // init() runs before setupUi() so that the settings already hold the command-line user,
    // password and server when the login fields are filled below, and so that m_autologin is
    // known.
    init(arguments);
    ui->setupUi(this);

    m_disableOverlay = new DisableOverlay(this);
    m_disableOverlay->hide();
    m_debugOverlay = new DebugOverlay(this);
    m_debugOverlay->hide();
    debugging = false;
    m_connectionLostDialog = new ConnectionLostDialog(this);
    m_connectionLostDialog->hide();

    ui->stackedWidget->setCurrentWidget(ui->page_intro);
    ui->actionReports->setEnabled(false);
    setWindowTitle(tr("Halvoren Scada Operator Ekrani %1").arg(QLatin1String(ProgramVersion)));
    ui->widget_userInput->setCurrentWidget(ui->page_login);
    displayDebugTime(QStringLiteral("load layout  starts.."));

    m_tabWidget = new FancyTabWidget(ui->widget_tabContainer);
    auto *tabLayout = new QHBoxLayout(ui->widget_tabContainer);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    tabLayout->addWidget(m_tabWidget);
    Utils::StyleHelper::setBaseColor(QColor(Qt::darkGray));
    ui->progressBar->hide();
    m_sceneContextMenu = new QMenu(this);
    m_itemMenu = new QMenu(tr("Object"), this);

    // ManhattanStyle over fusion is set for the whole application; applyStyleSheets() then
    // replaces the application's style sheet.
    QApplication::setStyle(new ManhattanStyle(QStringLiteral("fusion")));
    applyStyleSheets();

    ui->label_welcome->setAttribute(Qt::WA_TranslucentBackground);
    ui->label_info->setAttribute(Qt::WA_TranslucentBackground);
    ui->label_welcome->setText(tr("Halvoren SCADA Server"));
    // Server texts may carry markup; they are shown as they are.
    ui->label_error->setTextFormat(Qt::PlainText);

    readSettings();
    ProjectSettings *settings = ProjectSettings::instance();
    if (settings->locale() == QLatin1String("en"))
        ui->actionEnglish->setChecked(true);
    else if (settings->locale() == QLatin1String("tr"))
        ui->actionTurkish->setChecked(true);

    // An autologin start hides the login form, locks the menus and starts the state timer at once
    // with the command-line credentials; a login error hands control back through
    // leaveAutologin().
    if (m_autologin) {
        ui->widget_userInput->hide();
        ui->actionReports->setVisible(false);
        m_tabWidget->setSelectionWidgetVisible(false);
        ui->actionTogglePageSelectorAction->setChecked(false);
        ui->menuHelp->setEnabled(false);
        ui->menuTools->setEnabled(false);
        ui->pushButton_login->setEnabled(false);
        setStatus(QLatin1String(BusyLook), tr("Connecting..."));
        m_core->startStateTimer();
    } else {
        ui->actionTogglePageSelectorAction->setChecked(settings->showPageSelector());
        m_tabWidget->setSelectionWidgetVisible(settings->showPageSelector());
        if (settings->rememberUser()) {
            ui->lineEdit_userName->setText(settings->userName());
            ui->lineEdit_password->setText(settings->userPwd());
            ui->lineEdit_address->setText(addressText());
            ui->checkBox_remember->setChecked(true);
        }
    }

    // The store is handed to the core and to the alarm handler so that both can switch pages;
    // tabChanged keeps the cache action's check mark in line with the page shown.
    m_pageStore = PageStore::instance(m_tabWidget, m_core);
    m_pageStore->setPagesToCache(settings->cachePages());
    connect(m_pageStore, &PageStore::tabChanged, this, &MainWindow::onTabIndexChanged);
    m_core->setPageNavigator(m_pageStore);
    AlarmHandler::instance()->setPageNavigator(m_pageStore);
    ComponentLoader *loader = ComponentLoader::instance();
    // The component loader's progress goes into the same bar that loadPages() uses.
    connect(loader, &ComponentLoader::loadingRange, ui->progressBar, &QProgressBar::setRange);
    connect(loader, &ComponentLoader::loadingComponents, ui->progressBar, &QProgressBar::setValue);
}

MainWindow::~MainWindow()
{
    // The core, the alarm monitor and the page store outlive the window.
    if (m_core && m_core->getWin() == this)
        m_core->setWindow(nullptr);
    // While the alarm monitor is a child of the window it would be deleted with it; detaching it
    // lets it outlive the window.
    if (AlarmMonitor::instance()->parentWidget())
        AlarmMonitor::instance()->setParent(nullptr);
    delete ui;
}

QString MainWindow::addressText()
{
    ProjectSettings *settings = ProjectSettings::instance();
    const QString address = settings->serverIp();
    // An address already holding one ":" is returned as written, as "scada:4000". Otherwise a port
    // is appended, the default one when the stored port is below 1, so "scada" with port 0 becomes
    // "scada:" plus DefaultServerPort. A value with two or more colons also gets a port appended.
    if (address.split(QLatin1Char(':')).size() == 2)
        return address;
    const int port = settings->serverPort() < 1 ? ProjectSettings::DefaultServerPort : settings->serverPort();
    return address + QLatin1Char(':') + QString::number(port);
}

void MainWindow::leaveAutologin()
{
    // The operator logs in by hand from here, as in an ordinary start.
    m_autologin = false;
    ProjectSettings *settings = ProjectSettings::instance();
    ui->lineEdit_userName->setText(settings->userName());
    // The password from the command line is not kept in the field, so the operator types it.
    ui->lineEdit_password->clear();
    ui->lineEdit_address->setText(addressText());
    ui->widget_userInput->show();
    ui->actionReports->setVisible(true);
    ui->menuHelp->setEnabled(true);
    ui->menuTools->setEnabled(true);
    ui->lineEdit_password->setFocus();
}

void MainWindow::setDialogRunner(DialogRunner runner)
{
    dialogRunner() = std::move(runner);
}

void MainWindow::setPasswordReader(PasswordReader reader)
{
    passwordReader() = std::move(reader);
}

int MainWindow::runDialog(QDialog *dialog)
{
    // Returns the runner's result when a runner is set, and exec()'s otherwise.
    if (dialogRunner())
        return dialogRunner()(dialog);
    return dialog->exec();
}

QString MainWindow::readPasswordFromStdin()
{
    // Reads one line from the process's standard input, blocking until it ends; trailing "\r" and
    // "\n" are stripped, so "pw\r\n" gives "pw". An empty string is returned when stdin cannot be
    // opened.
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return QString();
    QByteArray line = in.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

StationArguments MainWindow::parseArguments(const QStringList &arguments, const PasswordReader &readPassword)
{
    StationArguments out;
    // Argument 0 is the program, so a list of one or none has nothing to read and keeps the
    // defaults.
    if (arguments.size() <= 1)
        return out;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        // The only flag without a value: its password comes from readPassword, or is empty when no
        // reader is given.
        if (arg == QLatin1String("-password-stdin")) {
            out.password = readPassword ? readPassword() : QString();
            out.hasPassword = true;
            continue;
        }
        const bool takesValue = arg == QLatin1String("-user") || arg == QLatin1String("-password")
            || arg == QLatin1String("-server") || arg == QLatin1String("-port") || arg == QLatin1String("-pageid");
        // Unknown words are skipped, and a value flag in last place with nothing after it is
        // ignored.
        if (!takesValue || i + 1 >= arguments.size())
            continue;
        // The value is consumed even when it is empty or not a number; "-port x" stores 0, since
        // toInt() fails.
        const QString value = arguments.at(++i);
        if (arg == QLatin1String("-user")) {
            out.user = value;
            out.hasUser = true;
        } else if (arg == QLatin1String("-password")) {
            out.password = value;
            out.hasPassword = true;
        } else if (arg == QLatin1String("-server")) {
            out.server = value;
            out.hasServer = true;
        } else if (arg == QLatin1String("-port")) {
            out.port = value.toInt();
            out.hasPort = true;
        } else {
            // Only -pageid is left at this point.
            out.pageId = value.toInt();
        }
    }
    // Autologin depends on the number of words only, not on which flags came: a list longer than
    // ArgumentsForAutologin turns it on.
    out.autologin = arguments.size() > ArgumentsForAutologin;
    return out;
}

void MainWindow::init(const QStringList &arguments)
{
    m_core = CoreApp::instance(this);
    m_core->setWindow(this);
    m_autologin = false;
    m_autologinPageId = -1;
    // A reader set through setPasswordReader() takes precedence over stdin.
    const PasswordReader reader = passwordReader() ? passwordReader() : PasswordReader(&readPasswordFromStdin);
    const StationArguments args = parseArguments(arguments, reader);
    // In memory only: a command-line login is not remembered.
    ProjectSettings *settings = ProjectSettings::instance();
    if (args.hasUser)
        settings->setUserName(args.user);
    if (args.hasPassword)
        settings->setUserPwd(args.password);
    if (args.hasServer)
        settings->setServerIp(args.server);
    if (args.hasPort)
        settings->setServerPort(args.port);
    // Taken from the parse result whether or not -pageid was given.
    m_autologinPageId = args.pageId;
    m_autologin = args.autologin;
}

void MainWindow::applyStyleSheets()
{
    // The sheets under ":/styles" are joined with these placeholder-to-colour pairs.
    QString sheet = Utils::joinStyleSheets(QStringLiteral(":/styles"),
                                           {{QStringLiteral("$color_primary_dark"), QStringLiteral("#212121")},
                                            {QStringLiteral("$color_primary_base"), QStringLiteral("#424242")},
                                            {QStringLiteral("$color_mid1"), QStringLiteral("#9E9E9E")},
                                            {QStringLiteral("$color_mid2"), QStringLiteral("#BDBDBD")},
                                            {QStringLiteral("$color_primary_light"), QStringLiteral("#E0E0E0")},
                                            {QStringLiteral("$color_secondary_base"), QStringLiteral("#E65100")},
                                            {QStringLiteral("$color_secondary_light"), QStringLiteral("#FCF9F5")}});
    // Appended after the joined sheets, so these rules for the login form come last.
    sheet += QStringLiteral(
        "QWidget#lineEdit_userName, QWidget#lineEdit_password, QWidget#lineEdit_address, "
        "QWidget#pushButton_showHide, QWidget#spinBox_port, QWidget#pushButton_login{min-height: 28px "
        ";max-width: 400px; font-size: 16px;} QWidget#label_welcome{color: rgb(255, 255, 255); font: 75 "
        "18pt \"Arial\";} ");
    qApp->setStyleSheet(sheet);
}

void MainWindow::readSettings()
{
    ProjectSettings *settings = ProjectSettings::instance();
    // When no stored geometry can be restored, the window starts at 1000 × 700.
    if (!restoreGeometry(settings->windowGeometry()))
        resize(1000, 700);
    ui->actionDrawConFaultOverlay->setChecked(settings->drawConnectFailOverlay());
}

void MainWindow::writeSettings()
{
    // Called only from closeEvent(), once the operator has confirmed closing.
    ProjectSettings *settings = ProjectSettings::instance();
    settings->setWindowGeometry(saveGeometry());
    settings->setCachePages(m_pageStore->getPagesToCache());
    settings->setHiddenPagesForAlarmMonitor(AlarmMonitor::instance()->aalarmsWidget()->getHiddenColumns());
    settings->writeSettings();
}

void MainWindow::displayDebugTime(const QString &message)
{
    qDebug().noquote() << QStringLiteral("[ %1 ] %2 ").arg(QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")),
                                                           message);
}

void MainWindow::setStatus(const QString &look, const QString &text)
{
    ui->label_info->setStyleSheet(look);
    ui->label_info->setText(text);
}

void MainWindow::updateGui(GuiStates state, const QString &text)
{
    QString line;
    // Each case sets line, which is logged at the end; GUI_CONNECTING only logs it.
    switch (state) {
    case GUI_NO_RESPONSE:
        line = tr("The server does not response !");
        setStatus(QLatin1String(WarningLook), line);
        ui->pushButton_login->setEnabled(true);
        break;
    case GUI_CONNECTION_LOST:
        line = tr("Connection lost. Trying to reconnect.. ");
        // The overlay covers the whole window and stays up until GUI_AUTHENTICATED or
        // GUI_PROJECT_READY hides it.
        m_disableOverlay->setText(line);
        m_disableOverlay->resize(size());
        m_disableOverlay->show();
        m_disableOverlay->raise();
        break;
    case GUI_CONNECTING: {
        ProjectSettings *settings = ProjectSettings::instance();
        line = tr("Connecting server %1 on port %2").arg(settings->serverIp()).arg(settings->serverPort());
        break;
    }
    case GUI_SECURE_CONNECTION:
        line = tr("Secure Connection Established");
        ui->label_info->setText(line);
        break;
    case GUI_ACCEPTED:
        line = tr("Connection Accepted . Authenticating...");
        ui->label_info->setText(line);
        break;
    case GUI_AUTHENTICATED:
        line = tr("Authenticated ...");
        setStatus(QLatin1String(AcceptedLook), line);
        m_disableOverlay->hide();
        break;
    case GUI_CERTIFICATE_REFUSED:
        line = tr("The server's certificate does not match the pinned certificate.");
        setStatus(QLatin1String(WarningLook), line);
        // The overlay's text changes only when the overlay is already up, as after a lost
        // connection; the login button is enabled again for another try.
        if (m_disableOverlay->isVisible())
            m_disableOverlay->setText(line);
        ui->pushButton_login->setEnabled(true);
        break;
    case GUI_LOGIN_ERROR:
        line = tr("Login Error, check your username and password !");
        setStatus(QLatin1String(WarningLook), line);
        // An autologin start falls back to the login form, where the operator must type the
        // password.
        if (m_autologin)
            leaveAutologin();
        ui->pushButton_login->setEnabled(true);
        break;
    case GUI_REQUESTING_PRODAT:
    case GUI_PRODAT_REREQUESTED:
        line = tr("Requesting project data from server...");
        ui->label_info->setText(line);
        if (m_disableOverlay->isVisible())
            m_disableOverlay->setText(line);
        break;
    case GUI_PROJECT_REFUSED:
        // The server's text is shown as the reason, and the overlay stays up over the pages.
        line = text;
        ui->label_info->setText(line);
        m_disableOverlay->setText(line);
        m_disableOverlay->resize(size());
        m_disableOverlay->show();
        m_disableOverlay->raise();
        break;
    case GUI_TEXT:
        line = text;
        // label_error is plain text (see the constructor), so any markup in text shows as written.
        ui->label_error->setText(text);
        break;
    case GUI_LOADING_PROJECT:
        line = tr("Please wait, loading SCADA project...");
        ui->label_info->setText(line);
        break;
    case GUI_PROJECT_READY:
        m_disableOverlay->hide();
        // loadPages() builds every page before the stack switches; processEvents() lets the bar
        // and the pages paint first.
        loadPages();
        QCoreApplication::processEvents();
        ui->stackedWidget->setCurrentWidget(ui->page_scada);
        // A page id from the command line is opened through the store; otherwise the first tab is
        // opened. The alarm sound is enabled only once the pages are up.
        if (m_autologin && m_autologinPageId >= 0)
            m_pageStore->onRequest_change_screen(m_autologinPageId + 3);
        else
            openFirstTab();
        ui->actionReports->setEnabled(true);
        AlarmHandler::instance()->setSoundDisabled(false);
        break;
    case GUI_PROGRESS: {
        ui->progressBar->show();
        // Text of the form "a-b": "12-40" sets the maximum to 40 and the value to 12. Any other
        // shape shows the bar unchanged.
        const QStringList parts = text.split(QLatin1Char('-'));
        if (parts.size() == 2) {
            ui->progressBar->setMaximum(parts.at(1).toInt());
            ui->progressBar->setValue(parts.at(0).toInt());
        }
        break;
    }
    case GUI_INCOMPATIBLE_API: {
        const int version = m_core->commer()->getServerVersion();
        QString url = ProjectSettings::instance()->downloadUrl();
        // A download URL holding "%1" gets the server's version in its place; the URL is
        // HTML-escaped before it goes into the link, and with no URL "here" shows in red without a
        // link.
        if (url.contains(QLatin1String("%1")))
            url = url.arg(version);
        const QString here = url.isEmpty()
            ? QStringLiteral("<span style=\"color:red;\">%1</span>").arg(tr("here"))
            : QStringLiteral("<a href=\"%1\"><span style=\"color:red;\">%2</span></a>")
                  .arg(url.toHtmlEscaped(), tr("here"));
        line = tr("Client message api version is incompatible!<br> Download current version from<br>") + here;
        setStatus(QLatin1String(WarningLook), line);
        // Lets the link open in the system browser.
        ui->label_info->setOpenExternalLinks(true);
        ui->pushButton_login->setEnabled(true);
        break;
    }
    }
    displayDebugTime(line);
}

bool MainWindow::loadProject()
{
    // False when the project information cannot be loaded; otherwise the tag model is emptied
    // before the channel and tag data load again.
    if (!m_core->load_project_information(m_pageStore))
        return false;
    m_core->getTagChannelItemModel()->clear();
    displayDebugTime(QStringLiteral("loadChTgData  starts.."));
    m_core->loadChTgData();
    return true;
}

void MainWindow::unloadProject()
{
    // The splits go first, so the tab container is back in its own place before the tabs are
    // cleared.
    removeSplits();
    m_pageStore->clearTabs();
}

QProgressBar *MainWindow::progressBar()
{
    return ui->progressBar;
}

void MainWindow::displayReportData(qint64 transNo, const QByteArray &data)
{
    // Dropped when there is no report widget.
    if (ReportWidget *reports = m_pageStore->reportWidget())
        reports->displayReportData(transNo, data);
}

void MainWindow::appendDebugMessages(const QStringList &lines)
{
    m_debugOverlay->appendMessages(lines);
}

void MainWindow::updateDebugView()
{
    m_debugOverlay->updateView();
}

void MainWindow::loadPages()
{
    const int count = m_pageStore->count();
    ui->progressBar->setMaximum(count);
    ui->progressBar->show();
    // A bar repaint and an event round cost as much as a page's view: with
    // hundreds of pages they run a few times a second, not once a page.
    QElapsedTimer sinceShown;
    sinceShown.start();
    for (int i = 0; i < count; ++i) {
        m_pageStore->preloadPage(m_pageStore->at(i), m_tabWidget);
        const bool last = i == count - 1;
        // With 40 ms between rounds, 300 pages loading in 3 s move the bar about 75 times instead
        // of 300. The last page always sets the bar but runs no event round, since the bar is
        // hidden right after.
        if (last || sinceShown.hasExpired(ProgressIntervalMs)) {
            ui->progressBar->setValue(i);
            if (!last) {
                QCoreApplication::processEvents();
                sinceShown.restart();
            }
        }
    }
    // Tabs are sorted and sized only after every page is in.
    sortTabs();
    m_tabWidget->updateTabWidth();
    ui->progressBar->hide();
}

void MainWindow::openFirstTab()
{
    // Marked as current like a click on it, which opens its page.
    m_tabWidget->setCurrentIndex(0);
    // If the tab widget did not end on index 0, the store is told of index 0 directly so the page
    // still opens.
    if (m_tabWidget->currentIndex() != 0)
        m_pageStore->tabIndexChanged(0);
}

void MainWindow::sortTabs()
{
    // Order matters: the order data is set before the pages are ordered, and the tabs are filled
    // from that order.
    m_pageStore->setOrderData();
    m_pageStore->orderPages();
    m_pageStore->populateTabs();
}

int MainWindow::shownPageId() const
{
    auto *window = m_pageStore->currentTabWindow();
    // -1 when no page tab is shown.
    return window ? window->pageID : -1;
}

QString MainWindow::detachProgram() const
{
    // Without a set program, this program's own executable is used.
    return m_detachProgram.isEmpty() ? QCoreApplication::applicationFilePath() : m_detachProgram;
}

// ---- menus ----

void MainWindow::on_actionAbout_triggered()
{
    QMessageBox box(QMessageBox::Information, tr("Zentriplex Client"),
                    tr("Zentriplex Client %1").arg(QLatin1String(ProgramVersion)) + QLatin1Char('\n')
                        + tr("stationview, the operator station of the Halvoren SCADA suite."),
                    QMessageBox::Ok, this);
    // Through runDialog(), so the hook can stand in for exec().
    runDialog(&box);
}

void MainWindow::on_actionExit_triggered()
{
    QCoreApplication::exit(0);
}

void MainWindow::on_actionReports_triggered()
{
    m_pageStore->openReportsPage();
}

void MainWindow::on_pushButton_login_clicked()
{
    // Stays disabled until a state re-enables it: no response, a refused certificate, a login
    // error or an incompatible API.
    ui->pushButton_login->setEnabled(false);
    setStatus(QLatin1String(BusyLook), tr("Connecting..."));
    ProjectSettings *settings = ProjectSettings::instance();
    settings->setServerIp(ui->lineEdit_address->text());
    settings->setUserName(ui->lineEdit_userName->text());
    settings->setUserPwd(ui->lineEdit_password->text());
    settings->setRememberUser(ui->checkBox_remember->isChecked());
    // The notice is shown once per window, only when remembering is asked for and PasswordStore
    // cannot store the password.
    if (settings->rememberUser() && !m_toldNothingRemembered && !PasswordStore::canStore()) {
        m_toldNothingRemembered = true;
        statusBar()->showMessage(tr("No secret service on this desktop: the password is not remembered."));
    }
    m_core->startStateTimer();
    // The state timer's first tick would come only after its interval; checkState() starts the
    // first step now.
    m_core->checkState(); // the first step now, not a tick later
}

void MainWindow::setLanguage(const QString &code)
{
    // Stored now; main() loads the translator only at start, so the language applies on the next
    // start.
    ProjectSettings::instance()->storeLocale(code);
    QMessageBox box(QMessageBox::Information, tr("Report Desk"), tr("Language update will take effect after restart"),
                    QMessageBox::Ok);
    runDialog(&box);
}

void MainWindow::on_actionTurkish_triggered()
{
    setLanguage(QStringLiteral("tr"));
}

void MainWindow::on_actionEnglish_triggered()
{
    setLanguage(QStringLiteral("en"));
}

void MainWindow::on_actionFullscreen_toggled(bool checked)
{
    if (checked)
        showFullScreen();
    else
        showNormal();
}

void MainWindow::on_actionDebugWin_triggered()
{
    m_debugOverlay->setVisible(!m_debugOverlay->isVisible());
    if (m_debugOverlay->isVisible())
        m_debugOverlay->raise();
    // debugging follows whether the overlay is shown.
    debugging = m_debugOverlay->isVisible();
}

void MainWindow::on_actionDrawConFaultOverlay_triggered(bool checked)
{
    ProjectSettings::instance()->setDrawConnectFailOverlay(checked);
}

void MainWindow::on_actionTogglePageSelectorAction_toggled(bool checked)
{
    m_tabWidget->setSelectionWidgetVisible(checked);
    ProjectSettings::instance()->setShowPageSelector(checked);
}

void MainWindow::on_actionDetachPage_triggered()
{
    ProjectSettings *settings = ProjectSettings::instance();
    // The child gets this window's user, server and port, plus the shown page when there is one.
    QStringList arguments{QStringLiteral("-user"),   settings->userName(),
                          QStringLiteral("-server"), settings->serverIp(),
                          QStringLiteral("-port"),   QString::number(settings->serverPort())};
    const int pageId = shownPageId();
    if (pageId >= 0)
        arguments << QStringLiteral("-pageid") << QString::number(pageId);
    // The password goes through the child's standard input, never its
    // command line, which every local user can read.
    arguments << QStringLiteral("-password-stdin");
    auto *process = new QProcess(this);
    process->setProgram(detachProgram());
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start();
    // waitForStarted() blocks until the child runs or fails; a child that failed to start is
    // deleted later.
    if (!process->waitForStarted()) {
        qWarning() << "Detach Current Page: the station could not be started:" << process->errorString();
        process->deleteLater();
        return;
    }
    // One line ending in '\n', then the closed channel: the child's readPasswordFromStdin() reads
    // up to the newline and then sees the end of input.
    process->write(settings->userPwd().toUtf8() + '\n');
    process->closeWriteChannel();
    // Parented to the window, so the QProcess object lives as long as the window.
    m_detached = process;
}

void MainWindow::on_actionCacheCurrentPage_triggered(bool checked)
{
    if (checked)
        m_pageStore->addCurrentPageToCache();
    else
        m_pageStore->removeCurrentPageFromCache();
}

void MainWindow::scaleCurrentPage(int scaleType)
{
    if (auto *window = m_pageStore->currentTabWindow())
        m_pageStore->scaleView(window, ScaleType(scaleType));
}

void MainWindow::on_actionScaleToWindow_triggered()
{
    scaleCurrentPage(ScaleToVisible);
}

void MainWindow::on_actionScaleToWidth_triggered()
{
    scaleCurrentPage(ScaleToWidth);
}

void MainWindow::on_actionScaleToHeight_triggered()
{
    scaleCurrentPage(ScaleToHeight);
}

void MainWindow::onTabIndexChanged(int pageId)
{
    ui->actionCacheCurrentPage->setChecked(m_pageStore->isPageCached(pageId));
}

void MainWindow::splitAlarms(Qt::Orientation orientation)
{
    // At most one split at a time: the old one is undone first.
    removeSplits();
    auto *splitter = new QSplitter(orientation, ui->page_scada);
    splitter->setObjectName(orientation == Qt::Horizontal ? QStringLiteral("splitter_h")
                                                          : QStringLiteral("splitter_v"));
    splitter->setFrameShape(QFrame::NoFrame);
    splitter->setLineWidth(3);
    splitter->setMidLineWidth(3);
    splitter->setOpaqueResize(false);
    splitter->setHandleWidth(10);
    // Moves the tab container into the splitter, beside a new active-alarms list.
    splitter->addWidget(ui->widget_tabContainer);
    splitter->addWidget(new ActiveAlarmsWidget(splitter));
    ui->gridLayout_main->addWidget(splitter, 0, 0);
    // The splitter scales the two sizes to its length (9 : 1 for the pages):
    // it needs that length first.
    ui->gridLayout_main->activate();
    const int h = height();
    // For h = 700 this gives 7000 and 777, the 9 : 1 ratio the splitter scales to its length.
    splitter->setSizes({int(h / 0.1), int(h / 0.9)});
    if (orientation == Qt::Horizontal)
        splitter_h = splitter;
    else
        splitter_v = splitter;
}

void MainWindow::removeSplits()
{
    for (QSplitter **split : {&splitter_v, &splitter_h}) {
        if (!*split)
            continue;
        // Reparented before the delete, so the tab container is not destroyed along with the
        // splitter as its child.
        ui->widget_tabContainer->setParent(ui->page_scada);
        delete *split;
        *split = nullptr;
        ui->gridLayout_main->addWidget(ui->widget_tabContainer, 0, 0);
        ui->widget_tabContainer->show();
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // An autologin station quits without asking and without writing settings.
    if (m_autologin) {
        QCoreApplication::exit(0);
        event->accept();
        return;
    }
    CloseDialog dialog(this);
    // A result of 1 confirms: the settings are saved and the application exits; anything else
    // keeps the window open.
    if (runDialog(&dialog) == 1) {
        writeSettings();
        QCoreApplication::exit(0);
        event->accept();
    } else {
        event->ignore();
    }
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    QMainWindow::keyPressEvent(event);
}

} // namespace station
