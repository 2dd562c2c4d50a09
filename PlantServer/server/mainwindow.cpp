/*
 * Runs the plant server's life from one window. The constructor builds the tabbed console, loads
 * the project and connects the databases, retrying with a doubling wait when the core is told to
 * wait. Start reloads channels, tags and users, writes each channel's driver ini, starts one
 * driver process per channel or Modbus group, then opens the shared memory and the station port
 * through Comm. A single-shot timer runs the refresh pass, which reads every tag slot from the
 * shared memory, sends changed records and log rows out through signals, and re-arms only while
 * the same run goes on. m_serverState and m_startCount are the shared state that lets Start, Stop
 * and the refresh pass see a Stop or Restart that ran inside processEvents, and Stop undoes Start
 * in a fixed order.
 */
#include "mainwindow.h"

#include "alarmlogtable.h"
#include "alarmstab.h"
#include "appsettings.h"
#include "comm.h"
#include "componentloader.h"
#include "coreapp.h"
#include "databasesettingsdialog.h"
#include "detachedprocess.h"
#include "driverinfo.h"
#include "drivermonitor.h"
#include "driverstatewidget.h"
#include "driverwatch.h"
#include "fancytabwidget.h"
#include "alarmclock.h"
#include "alarmhandler.h"
#include "tableviews/activealarmsfiltermodel.h"
#include "generaltab.h"
#include "manhattanstyle.h"
#include "orvikaapi.h"
#include "projectdatabase.h"
#include "serverresources.h"
#include "stylehelper.h"
#include "stylesheets.h"
#include "tagchannelitemmodel.h"
#include "tagidcheck.h"
#include "tagfiltermodel.h"
#include "tagmonitortab.h"
#include "tagrefresh.h"
#include "tagviewmodel.h"
#include "ui_mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QSet>
#include <QSettings>
#include <QStandardItemModel>
#include <QTextStream>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include <csignal>
#include <cstdio>
#include <limits>
#include <sys/types.h>
#include <unistd.h>

namespace plantserver {

namespace {

// Joined directly to the tmp folder; each detached driver adds a "pid<TAB>program" line, and
// killRecordedDrivers reads the lines and then removes the file.
const char DriverPidFileName[] = "drivers.pid";
// Every driver program the server may start; the PID file holds only these.
const QStringList DriverPrograms{QStringLiteral("macrofeed"), QStringLiteral("mbtcpfeed"),
                                 QStringLiteral("snmpfeed"),  QStringLiteral("mbgroupfeed"),
                                 QStringLiteral("sqlfeed"),   QStringLiteral("iec104feed")};

// Ends the children: all are asked at once, those still running after about
// two seconds are forced. One deadline for all, so a stop with several stuck
// drivers stays within the bound a signalled stop has.
void endProcesses(const QList<QProcess *> &processes)
{
    // Only processes still running when terminate was asked are waited for; a QProcess that never
    // started (as in detached mode) or already exited is skipped.
    QList<QProcess *> running;
    for (QProcess *p : processes) {
        // an end asked for is no death: nothing restarts it
        qDeleteAll(p->findChildren<DriverWatch *>(QString(), Qt::FindDirectChildrenOnly));
        // NotRunning covers both a driver that exited and one that was never started, so neither
        // is terminated nor waited on.
        if (p->state() != QProcess::NotRunning) {
            p->terminate();
            running.append(p);
        }
    }
    // One deadline shared by the whole list: each wait gets only what is left of the 2000 ms, so
    // three stuck drivers cost about 2 s in all, not 6 s. qMax keeps every timeout at 1 ms or
    // more, so an expired deadline still gives each process one short check.
    const QDeadlineTimer asked(2000);
    QList<QProcess *> stuck;
    for (QProcess *p : qAsConst(running))
        if (!p->waitForFinished(int(qMax<qint64>(1, asked.remainingTime())))) {
            // On Unix kill sends SIGKILL; the killed ones share a second 1000 ms deadline to be
            // reaped, so the whole end stays near three seconds.
            p->kill();
            stuck.append(p);
        }
    const QDeadlineTimer forced(1000);
    for (QProcess *p : qAsConst(stuck))
        p->waitForFinished(int(qMax<qint64>(1, forced.remainingTime())));
}

// The refresh pass looks at the clock every so many tags and lets events
// run when a slice of this length has passed.
constexpr int PassCheckEvery = 256;
// With a check every 256 tags, a pass over 10000 tags looks at the clock about 39 times and runs
// events only at the checks where 15 ms have passed since the last slice began.
constexpr qint64 PassSliceMs = 15;

// Signal 0 sends nothing and only reports whether the pid can be signalled; a process of another
// user answers with an error and counts as gone here.
bool processExists(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0;
}

} // namespace

// Mirrors every console line to stdout; main sets it when there is no display.
bool MainWindow::s_echo = false;
// The database retry waits start at the class defaults and change only through setDatabaseWaits,
// which affects later retries.
int MainWindow::s_databaseFirstWaitMs = MainWindow::DatabaseFirstWaitMs;
int MainWindow::s_databaseLongestWaitMs = MainWindow::DatabaseLongestWaitMs;

// The comma expression runs initServerResources before Ui::MainWindow is built, so the compiled
// resources are registered before setupUi and the icons below load them.
MainWindow::MainWindow(QWidget *parent, const QStringList &arguments)
    : QMainWindow(parent)
    , ui((initServerResources(), new Ui::MainWindow))
{
    ui->setupUi(this);

    // The core is created first because every later step asks it for the project; the destructor
    // deletes it explicitly, after the drivers and Comm but before ui.
    m_core = new CoreApp(this, this, arguments);

    // The fusion style wrapped in ManhattanStyle is set for the whole application, together with
    // the style sheets applied further down.
    QApplication::setStyle(new ManhattanStyle(QStringLiteral("fusion")));

    auto *layout = new QHBoxLayout;
    tabs = new FancyTabWidget(ui->widget_tabContainer);
    Utils::StyleHelper::setBaseColor(QColor(Qt::darkGray));
    tabs->setBackgroundBrush(QBrush(Qt::black));
    layout->addWidget(tabs);
    ui->widget_tabContainer->setLayout(layout);
    layout->setContentsMargins(0, 0, 0, 0);

    // Each page is inserted at the given index, gets its label as its tooltip and is enabled. The
    // indices matter: the refresh pass writes tag rows only while index 1 is current.
    auto addPage = [this](int index, QWidget *page, const QString &icon, const QString &label) {
        tabs->insertTab(index, page, QIcon(icon), label);
        tabs->setTabToolTip(index, label);
        tabs->setTabEnabled(index, true);
    };
    gtab = new GeneralTab(this);
    addPage(0, gtab, QStringLiteral(":/images/general-icon.png"), tr("Control"));
    connect(gtab, &GeneralTab::startClicked, this, &MainWindow::onStart_clicked);
    connect(gtab, &GeneralTab::stopClicked, this, &MainWindow::onStop_clicked);
    connect(gtab, &GeneralTab::restartClicked, this, &MainWindow::onRestart_clicked);
    // The tag monitor at index 1 shares its sort keys with the TagViewModel, so the proxy can sort
    // on the model's own keys.
    tmtab = new TagMonitorTab(this);
    mTagTableModel = new TagViewModel(this);
    tmtab->setModel(mTagTableModel->model());
    tmtab->filterModel()->setSortKeys(mTagTableModel);
    addPage(1, tmtab, QStringLiteral(":/images/tag-icon.png"), tr("Tag Monitor"));
    dritab = new DriverMonitor(this);
    addPage(2, dritab, QStringLiteral(":/images/driver-icon.png"), tr("Driver Monitor"));
    atab = new AlarmsTab(this);
    addPage(3, atab, QStringLiteral(":/images/alert-icon.png"), tr("Alarms"));
    tabs->setCurrentIndex(0);

    // The executable's folder: driver programs, reportdesk and the folder check in
    // killRecordedDrivers all build their paths on it.
    rootPath = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    applyStyleSheets();
    setWindowTitle(tr("PlantServer %1").arg(kavo::mRti::OrvikaApi::serverVersionText()));

    createActions();
    createTrayIcon();
    trayIcon->show();
    connect(trayIcon, &QSystemTrayIcon::activated, this, &MainWindow::iconActivated);

    // On failure mComm and Timer stay unset and the state is SERVER_PROJECT_ERROR. onStart_clicked
    // returns for that state before touching mComm, and onStop_clicked also checks mComm.
    if (!m_core->load_project_information()) {
        setServerState(SERVER_PROJECT_ERROR);
        return;
    }
    // The shared settings must be read before readLocalSettings, which takes the column visibility
    // from them.
    AppSettings::readSettings();
    readLocalSettings();

    mComm = new Comm(m_core);
    Timer = new QTimer(this);
    Timer->setSingleShot(true); // each cycle arms the next one when it ends
    connect(Timer, &QTimer::timeout, this, &MainWindow::server_update_tables);

    // Start clicks are ignored in SERVER_STARTING until connectDatabases settles the state.
    setServerState(SERVER_STARTING);
    showMaximized();
    if (!restoreGeometry(AppSettings::data()->winData.windowGeometry))
        resize(1000, 700);

    // Single-shot: connectDatabases arms it again after each failed try, with a wait that grows
    // each time.
    m_databaseRetry.setSingleShot(true);
    connect(&m_databaseRetry, &QTimer::timeout, this, &MainWindow::connectDatabases);
    // Nobody may be there to answer a box: the database is waited for.
    m_core->setWaitForDatabase(m_core->params().m_autostart);
    connectDatabases();
}

// Both bounds are kept sane: the first is at least 1 ms and the longest at least the first. For
// example (0, 500) gives 1 and 500, and (2000, 1000) gives 2000 and 2000.
void MainWindow::setDatabaseWaits(int firstMs, int longestMs)
{
    s_databaseFirstWaitMs = qMax(1, firstMs);
    s_databaseLongestWaitMs = qMax(s_databaseFirstWaitMs, longestMs);
}

// On success the state becomes SERVER_STOPPED and autostart starts the plant; on failure an
// interactive server gives up with SERVER_DB_ERROR, while a waiting one retries with a doubling
// delay. With a first wait of 1000 and a longest of 8000 the retries come after 1, 2, 4, 8, 8 s
// and so on.
void MainWindow::connectDatabases()
{
    if (m_core->initDBServer()) {
        print_debug_message(tr("DB Server Init OK"), DBG_OK);
        setServerState(SERVER_STOPPED);
        if (m_core->params().m_autostart)
            onStart_clicked();
        return;
    }
    // The constructor sets waiting from autostart, so only an unattended server keeps retrying.
    if (!m_core->waitsForDatabase()) {
        print_debug_message(tr("Cannot connect database. Server will not start!"), DBG_ERROR);
        setServerState(SERVER_DB_ERROR);
        return;
    }
    // the workers that did connect go too: the next try makes them all anew
    m_core->stopWorkers(m_core->workerStopBound());
    // A zero wait marks the first failure, so the waiting notice is printed once and later
    // failures only double the wait.
    if (m_databaseWaitMs == 0) {
        m_databaseWaitMs = s_databaseFirstWaitMs;
        print_debug_message(tr("The project database is not reachable yet: the server waits for it, trying again "
                               "after %1 s, doubling up to %2 s")
                                .arg(s_databaseFirstWaitMs / 1000.0)
                                .arg(s_databaseLongestWaitMs / 1000.0),
                            DBG_ERROR);
    } else {
        m_databaseWaitMs = qMin(m_databaseWaitMs * 2, s_databaseLongestWaitMs);
    }
    // The retry runs connectDatabases again from the event loop, so the window stays responsive
    // between tries.
    m_databaseRetry.start(m_databaseWaitMs);
}

MainWindow::~MainWindow()
{
    // Off the screen while every model is whole: hiding the views later, in
    // the widget's own destructor, would ask models the core took with it.
    hide();
    // The workers write to this window's console and the reporter answers
    // through its Comm: they end while both are whole.
    m_core->stopWorkers(m_core->workerStopBound());
    // Ends both the drivers run as QProcess children and the detached ones listed in the PID file,
    // while the process objects still exist.
    killDrivers();
    // The segments and the station port go with the window; the drivers are gone.
    delete mComm;
    mComm = nullptr;
    // The process objects go only after killDrivers has ended their programs.
    qDeleteAll(m_processList);
    m_processList.clear();
    // the core logs through the form as it goes, so it goes first
    delete m_core;
    m_core = nullptr;
    // The form goes last, since the core deleted just above logs through it while it goes.
    delete ui;
}

// Passes the placeholder-to-colour pairs to Utils::joinStyleSheets for the sheets under :/styles
// and applies the result to the whole application, not only to this window.
void MainWindow::applyStyleSheets()
{
    static const QList<QPair<QString, QString>> colors{
        {QStringLiteral("$color_primary_dark"), QStringLiteral("#212121")},
        {QStringLiteral("$color_primary_base"), QStringLiteral("#424242")},
        {QStringLiteral("$color_mid1"), QStringLiteral("#9E9E9E")},
        {QStringLiteral("$color_mid2"), QStringLiteral("#BDBDBD")},
        {QStringLiteral("$color_primary_light"), QStringLiteral("#E0E0E0")},
        {QStringLiteral("$color_secondary_base"), QStringLiteral("#E65100")},
        {QStringLiteral("$color_secondary_light"), QStringLiteral("#fcf9f5")}};
    const QString sheet = Utils::joinStyleSheets(QStringLiteral(":/styles"), colors);
    qApp->setStyleSheet(sheet);
}

// Reads AppSettings::data, so it needs AppSettings::readSettings to have run first, as in the
// constructor.
void MainWindow::readLocalSettings()
{
    tmtab->setColVisibility(AppSettings::data()->colvisibility);
}

// ---------------------------------------------------------------------------
// Console

void MainWindow::print_debug_message(const QString &message, DebugType type)
{
    // Workers call this from their own threads; widgets may only be touched in the window's
    // thread, so the call is queued there with copies of the message and the type.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, message, type] { print_debug_message(message, type); }, Qt::QueuedConnection);
        return;
    }
    // The verbose checkbox is read in the window's thread at the time the line is shown, so a
    // queued verbose line follows the box's state when it arrives.
    if (type == DBG_VERBOSE && !gtab->dbgVerbose()->isChecked())
        return;
    // The line also goes to the Qt message handler, apart from the console panes.
    qDebug().noquote() << message;
    appendConsoleLine(message, type);
}

// Builds a line of a four-letter tag, the local time in day.month.year, hour:minute:second form,
// and the message; verbose lines go to the verbose pane, the others to the console.
void MainWindow::appendConsoleLine(const QString &message, DebugType type)
{
    QString tag;
    // The four cases cover the DebugType values used here; any other value leaves the tag empty.
    switch (type) {
    case DBG_OK:
        tag = QStringLiteral("[OK ]");
        break;
    case DBG_INFO:
        tag = QStringLiteral("[INF]");
        break;
    case DBG_ERROR:
        tag = QStringLiteral("[ERR]");
        break;
    case DBG_VERBOSE:
        tag = QStringLiteral("[DBG]");
        break;
    }
    const QString line = tag + now().toString(QStringLiteral(" dd.MM.yyyy , hh:mm:ss ")) + message;
    (type == DBG_VERBOSE ? gtab->verbose() : gtab->console())->appendPlainText(line);
    // Each line is flushed at once, so a terminal or a service log sees it even if the program is
    // ended hard later.
    if (s_echo) {
        const QByteArray out = line.toLocal8Bit() + '\n';
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
        std::fflush(stdout);
    }
}

// Same thread hop as print_debug_message: the count can come from another thread and is shown only
// in the window's thread.
void MainWindow::setActiveConnectionsCount(int count)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, count] { setActiveConnectionsCount(count); }, Qt::QueuedConnection);
        return;
    }
    gtab->setActiveConnectionsCount(count);
}

// True only without a display: the box's text is logged instead, and the caller then takes the
// default answer, which is to cancel or to go on without a box.
bool MainWindow::answeredWithoutDisplay(const QString &box, DebugType type)
{
    if (!MessageHandler::headless())
        return false;
    print_debug_message(tr("%1 (no display: the default answer is taken)").arg(box), type);
    return true;
}

void MainWindow::showMessage(WarningReason reason)
{
    // An empty message text neither shows a box nor logs a line.
    const QString text = MessageHandler::text(reason).trimmed();
    if (text.isEmpty()
        || answeredWithoutDisplay(MessageHandler::title() + QStringLiteral(": ") + text,
                                  MessageHandler::isWarning(reason) ? DBG_ERROR : DBG_INFO))
        return;
    MessageHandler::show(reason);
}

// False when there is no display or the dialog is cancelled, with *login untouched; otherwise only
// the address, port, user and password are copied back, and any other fields of *login stay as
// they were.
bool MainWindow::askDatabaseLogin(LoginData *login)
{
    if (answeredWithoutDisplay(tr("The database login cannot be asked for: cancelled"), DBG_ERROR))
        return false;
    DatabaseSettingsDialog dialog;
    dialog.setLogin(*login); // the project's saved login, to correct
    if (!dialog.exec())
        return false;
    const LoginData tested = dialog.logindat();
    login->serverAdr = tested.serverAdr;
    login->serverPort = tested.serverPort;
    login->dbUserName = tested.dbUserName;
    login->dbPassword = tested.dbPassword;
    return true;
}

// Forwards to QMainWindow; the constructor calls it once with the version text.
void MainWindow::setWindowTitle(const QString &title)
{
    QMainWindow::setWindowTitle(title);
}

// ---------------------------------------------------------------------------
// Server state

void MainWindow::setServerState(ServerState state)
{
    // Only SERVER_STOPPED enables Start, and only SERVER_RUNNING enables Stop and Restart; every
    // other state disables all three, on both the control tab and the menu.
    m_serverState = state;
    bool start = false;
    bool stop = false;
    switch (state) {
    case SERVER_STOPPED:
        start = true;
        break;
    case SERVER_RUNNING:
        stop = true;
        break;
    default:
        break;
    }
    gtab->startBut()->setEnabled(start);
    ui->actionStart->setEnabled(start);
    gtab->stopBut()->setEnabled(stop);
    ui->actionStop->setEnabled(stop);
    gtab->restartBut()->setEnabled(stop);
    ui->actionRestart->setEnabled(stop);
}

// ---------------------------------------------------------------------------
// Start and stop

void MainWindow::onStart_clicked()
{
    // Reached from the tray in any state: only a stopped plant starts.
    if (m_serverState == SERVER_STARTING || m_serverState == SERVER_RUNNING)
        return;
    // The button is greyed and events run at once so the click shows; the state checks below still
    // decide whether anything starts.
    gtab->startBut()->setEnabled(false);
    QCoreApplication::processEvents();
    // An error state cannot be left from here: the message is printed again and the state is kept.
    if (m_serverState == SERVER_DB_ERROR) {
        print_debug_message(tr("Cannot connect database. Server will not start!"), DBG_ERROR);
        setServerState(SERVER_DB_ERROR);
        return;
    }
    if (m_serverState == SERVER_PROJECT_ERROR) {
        print_debug_message(tr("No project selected. Server will not start!"), DBG_ERROR);
        setServerState(SERVER_PROJECT_ERROR);
        return;
    }
    // Past the two error states, any state but SERVER_STOPPED (such as a start already under way)
    // ends here.
    if (m_serverState != SERVER_STOPPED)
        return;

    // Drivers left from an earlier run, detached ones included, end before the shared memory is
    // made again.
    killDrivers();
    mComm->createSharedMemory();
    // On failure the partial shared memory is destroyed and the plant stays stopped, so Start can
    // be tried again.
    if (!mComm->shmIsOk()) {
        print_debug_message(tr("Shared memory init error.Close other server instances and kill all mbtcpfeed.exe "
                               "instances from Task Manager.Then restart application."),
                            DBG_ERROR);
        mComm->destroySharedMemory();
        setServerState(SERVER_STOPPED);
        return;
    }
    // Counts starts, so a refresh pass that ran events can tell that a Restart happened even when
    // the state is SERVER_RUNNING again.
    ++m_startCount;
    setServerState(SERVER_STARTING);
    print_debug_message(QString(58, QLatin1Char('-')) + QStringLiteral(">>>»»»"), DBG_INFO);
    print_debug_message(
        tr("Starting Scada Server : %1 ").arg(QDir::toNativeSeparators(QCoreApplication::applicationFilePath())),
        DBG_INFO);
    QCoreApplication::processEvents();

    m_core->readProdatFile(); // the archive stations download
    QCoreApplication::processEvents();

    // The project is read again on every Start; a failure moves to SERVER_PROJECT_ERROR, from
    // which Start only prints the error.
    if (!m_core->load_project_information()) {
        print_debug_message(tr("Cannot load project info "), DBG_ERROR);
        setServerState(SERVER_PROJECT_ERROR);
        return;
    }

    // The alarm views are bound only when both the database and its tag and channel model exist.
    if (ProjectDatabase *db = m_core->getProDbInstance()) {
        if (TagChannelItemModel *items = db->tagChannelItemModel()) {
            atab->alarmHistory()->setTchModel(items);
            atab->definedAlarms()->setModel(items->getAlarmModel());
        }
    }
    showActiveAlarms();
    print_debug_message(tr("Loading components"), DBG_INFO);
    ComponentLoader::instance()->setLoadPath(m_core->params().m_rootFolder + QDir::separator()
                                             + QStringLiteral("components"));
    print_debug_message(tr("Loading components done"), DBG_OK);

    // Channels load before tags, and the tag model gets the channel list first;
    // resetMonitorRowsIfChanged needs the new tag list, so it comes after load_tag_list.
    m_core->load_kanal_list();
    print_debug_message(tr("Channel List Loaded"), DBG_OK);
    mTagTableModel->setChannelList(m_core->kanalList());
    m_core->load_tag_list();
    print_debug_message(tr("Tag List Loaded"), DBG_OK);
    m_core->load_user_list();
    print_debug_message(tr("User List Loaded"), DBG_OK);
    resetMonitorRowsIfChanged();

    // Drivers start and the port opens only after every list is loaded, because prepareToRun
    // writes an ini per channel and registers each tag on the bus.
    prepareToRun();

    const QString running = tr("Halvoren Scada Server is running on port: %1 ").arg(mComm->portNo());
    print_debug_message(running, DBG_INFO);
    trayIcon->setToolTip(running);
    setServerState(SERVER_RUNNING);
    trayIcon->setIcon(QIcon(QStringLiteral(":/images/app-icon-running.ico")));

    // The clean timer and the once-a-second aggregate timer run only while the plant runs;
    // onStop_clicked stops the first and kills the second.
    if (m_core->getCleanTimer())
        m_core->getCleanTimer()->start(1000);
    if (!m_agrTimer)
        m_agrTimer = startTimer(1000);
}

// The active alarm view shows the alarm handler's rows through a display proxy;
// the handler's models live in this thread, its changes repaint the view.
void MainWindow::showActiveAlarms()
{
    AlarmHandler *handler = AlarmHandler::instance();
    QStandardItemModel *active = handler->activeAlarmsModel();
    ProjectDatabase *db = m_core->getProDbInstance();
    if (!active || !db)
        return; // no alarm thread without a database
    // The proxy, the view's model and the repaint connection are made once; later starts only hand
    // the proxy the current models, so the update slot is never connected twice.
    if (!m_activeAlarmsProxy) {
        m_activeAlarmsProxy = new ActiveAlarmsFilterModel(this);
        QTreeView *view = atab->activeAlarms();
        view->setModel(m_activeAlarmsProxy);
        view->header()->setSectionResizeMode(QHeaderView::Stretch);
        connect(handler, &AlarmHandler::shouldUpdateView, view->viewport(), QOverload<>::of(&QWidget::update));
    }
    m_activeAlarmsProxy->setModels(db->tagChannelItemModel(), active);
}

// The monitor rows are kept when the tag ids are the same in the same order; otherwise they are
// removed and m_monitorFilled is cleared, so the next refresh pass fills them anew.
void MainWindow::resetMonitorRowsIfChanged()
{
    QVector<int> ids;
    const QList<pEtiketDef_t> tags = m_core->etiketList();
    ids.reserve(tags.size());
    for (const pEtiketDef_t &t : tags)
        ids.append(t.Id);
    // a new Start sees every tag anew
    m_seen = QVector<TagRefresh::Seen>(ids.size());
    if (ids == m_monitorIds)
        return;
    QStandardItemModel *model = mTagTableModel->model();
    model->removeRows(0, model->rowCount());
    m_monitorIds = ids;
    m_monitorFilled = false;
}

// A QProcess is made and listed even in Debug mode, where the program runs detached: the driver
// row refers to it, and endProcesses skips it since it never ran.
void MainWindow::startDriver(const QString &program, const QStringList &arguments, const QString &displayName,
                             const QString &channelText, bool waitForStart,
                             const QProcessEnvironment &environment, const QList<int> &channelIds,
                             const QString &channelNames)
{
    auto *process = new QProcess(this);
    process->setProcessEnvironment(environment);
    dritab->addLine(new DriverInfo(displayName, channelText, process));
    bool started = true;
    if (m_core->params().Debug == 1) {
        // Runs on its own: ended at the next Stop or Start through its recorded PID.
        qint64 pid = 0;
        started = startDetachedProgram(program, arguments, environment, &pid);
        if (started)
            recordDetachedDriver(program, pid);
    } else {
        // watched from its first start on (a program that never starts is reported below)
        connect(process, &QProcess::started, this, [this, process, channelIds, channelNames] {
            if (process->findChild<DriverWatch *>())
                return;
            auto *watch = new DriverWatch(process, channelIds, channelNames);
            connect(watch, &DriverWatch::ended, this, &MainWindow::onDriverEnded);
            connect(watch, &DriverWatch::restarted, this, &MainWindow::onDriverRestarted);
        });
        process->start(program, arguments, QIODevice::ReadWrite);
        // Drivers started with waitForStart false are not waited for; started stays true for them,
        // so a failed start prints nothing here.
        if (waitForStart)
            started = process->waitForStarted(1000);
    }
    if (!started)
        print_debug_message(tr("Cannot start %1").arg(QDir::toNativeSeparators(program)), DBG_ERROR);
    // Listed whether or not it started, so Stop and killDrivers handle every driver this run made.
    m_processList.append(process);
}

void MainWindow::prepareToRun()
{
    // Every tag is registered on the bus with its variable type before any driver starts writing
    // to it.
    const QList<pEtiketDef_t> tags = m_core->etiketList();
    for (const pEtiketDef_t &t : tags)
        mComm->bus_etiket_init(t.Id, quint32(t.VariableType));

    const ServerParameters params = m_core->params();
    const LoginData login = AppSettings::data()->loginData;
    const QProcessEnvironment plainEnv = QProcessEnvironment::systemEnvironment();
    QProcessEnvironment sqlEnv = plainEnv;
    // The PostgreSQL password reaches the database driver only through its environment; a SQLite
    // project needs no password.
    if (params.DBType == DB_PGSQL && !login.dbPassword.isEmpty())
        sqlEnv.insert(QStringLiteral("PGPASSWORD"), login.dbPassword); // never on a command line
    const QString sep = QDir::separator();

    const QList<pKanalDef_t> channels = m_core->kanalList();
    QProgressBar *progress = gtab->chLoadProgress();
    progress->setMaximum(channels.size());
    progress->setValue(0);
    progress->show();
    for (int i = 0; i < channels.size(); ++i) {
        const pKanalDef_t &ch = channels.at(i);
        // A driver starts only when its ini file was written.
        const bool written = m_core->generate_kanal_poller_file(ch.Name);
        QString name;
        QString display;
        bool wait = true;
        // IEC 101 and 104 channels share iec104feed; TCP bus channels start no driver of their own
        // but join a group started in the loop below; any other protocol leaves the name empty and
        // starts nothing.
        switch (ch.ProtokolType) {
        case E_PROTOCOLTYPE_MODBUS_TCP:
            name = QStringLiteral("mbtcpfeed");
            break;
        case E_PROTOCOLTYPE_IEC101:
        case E_PROTOCOLTYPE_IEC104:
            name = QStringLiteral("iec104feed");
            break;
        case E_PROTOCOLTYPE_MACRO:
            name = QStringLiteral("macrofeed");
            wait = false;
            break;
        case E_PROTOCOLTYPE_DATABASE:
            name = QStringLiteral("sqlfeed");
            break;
        case E_PROTOCOLTYPE_SNMP_MANAGER:
            name = QStringLiteral("snmpfeed");
            wait = false;
            break;
        case E_PROTOCOLTYPE_HALVOREN_TCPBUS:
            m_core->kanalgrup_append(ch, i);
            print_debug_message(tr("mbgroupfeed init : %1").arg(m_core->kanalIniPath(ch.Name)), DBG_INFO);
            break;
        default:
            break;
        }
        if (!name.isEmpty() && written) {
            const QString ini = m_core->kanalIniPath(ch.Name);
            QStringList args{ini};
            if (ch.ProtokolType == E_PROTOCOLTYPE_DATABASE) {
                if (params.DBType == DB_PGSQL)
                    args << QStringLiteral("-user") << login.dbUserName << QStringLiteral("-server")
                         << login.serverAdr << QStringLiteral("-database") << params.ProjectName
                         << QStringLiteral("-port") << QString::number(login.serverPort);
                else
                    args << QStringLiteral("-databaselite") << params.DBName;
            }
            print_debug_message(tr("%1 init : %2").arg(name, ini), DBG_INFO);
            startDriver(rootPath + sep + name, args, name + QStringLiteral(".exe"), ch.Name + QStringLiteral(".ini"),
                        wait, ch.ProtokolType == E_PROTOCOLTYPE_DATABASE ? sqlEnv : plainEnv, {ch.Id}, ch.Name);
        }
        // The bar shows the index of the last channel handled and is hidden after the loop.
        progress->setValue(i);
    }
    progress->hide();

    const QList<pModbusGurupList_t> groups = m_core->modbusGrupList();
    progress->setMaximum(groups.size());
    progress->setValue(0);
    if (!groups.isEmpty())
        progress->show();
    for (int j = 0; j < groups.size(); ++j) {
        print_debug_message(tr("mbgroupfeed init : Group %1").arg(j), DBG_INFO);
        QList<int> ids;
        QStringList names;
        // KanalIndexList holds indexes into the channel list, as passed to kanalgrup_append above,
        // which are turned here into the channel ids and names the group's watch reports.
        for (int index : groups.at(j).KanalIndexList) {
            ids << channels.at(index).Id;
            names << channels.at(index).Name;
        }
        startDriver(rootPath + sep + QStringLiteral("mbgroupfeed"), groups.at(j).arguments,
                    tr("mbgroupfeed.exe"), tr("Group %1").arg(j), false, plainEnv, ids, names.join(QStringLiteral(", ")));
        progress->setValue(j);
    }
    progress->hide();

    // The station port opens only after every driver has been started; the first refresh pass
    // comes 3 s later and the later ones 1 s after each pass ends.
    mComm->initialize();
    mComm->startListening();
    Timer->start(3000);
    dritab->startMonitoring();
}

// Marks stale every tag whose channel belongs to the ended driver, updates the driver's row with
// its last exit, and logs the restart delay; a restartInMs of 2500 prints as 2.5 s.
void MainWindow::onDriverEnded(DriverWatch *watch, int restartInMs)
{
    QSet<int> channels;
    for (int id : watch->channelIds())
        channels.insert(id);
    if (mComm)
        for (const pEtiketDef_t &t : m_core->etiketList())
            if (channels.contains(t.Kanal_Id))
                mComm->bus_mark_stale(t.Id);
    for (DriverStateWidget *row : dritab->rows())
        if (row->process() == watch->process()) {
            row->dinfo()->EndedBy = watch->lastExit();
            row->updateDriverState();
        }
    print_debug_message(tr("Driver %1 of channel %2 ended (%3): its tags are stale; it starts again in %4 s")
                            .arg(QFileInfo(watch->process()->program()).fileName(), watch->channelText(),
                                 watch->lastExit())
                            .arg(restartInMs / 1000.0),
                        DBG_ERROR);
}

// Only the driver's row and the console change; the tags become fresh again through their next
// reads.
void MainWindow::onDriverRestarted(DriverWatch *watch)
{
    for (DriverStateWidget *row : dritab->rows())
        if (row->process() == watch->process())
            row->updateDriverState();
    print_debug_message(tr("Driver %1 of channel %2 started again")
                            .arg(QFileInfo(watch->process()->program()).fileName(), watch->channelText()),
                        DBG_INFO);
}

void MainWindow::onStop_clicked()
{
    // Only a running plant stops: nothing is released twice.
    if (m_serverState != SERVER_RUNNING || !mComm)
        return;
    // drivers that end from here on are not started again
    for (QProcess *p : qAsConst(m_processList))
        qDeleteAll(p->findChildren<DriverWatch *>(QString(), Qt::FindDirectChildrenOnly));
    // The station port closes first, so no station reads the plant while it is taken apart.
    mComm->stopListening();
    mComm->finalize();
    dritab->clearAll();
    // The processes end and are deleted before killDrivers, so that call finds an empty list and
    // only ends the detached drivers named in the PID file.
    endProcesses(m_processList); // asked first, forced after about two seconds
    qDeleteAll(m_processList);
    m_processList.clear();
    QCoreApplication::processEvents();
    killDrivers();
    // The refresh timer stops before the shared memory goes; a pass already running ends on its
    // own when the slot read comes back short or when it sees the new state after its events run.
    Timer->stop();
    mComm->destroySharedMemory();
    if (AppSettings::data()->isLoggingDisconnections)
        addDisconnectionLog();
    m_core->drainLogger(m_core->workerStopBound()); // the plant is stopped once its last rows are written
    print_debug_message(tr("Scada Server Stopped"), DBG_INFO);
    print_debug_message(QStringLiteral("«««<<<") + QString(58, QLatin1Char('-')), DBG_INFO);
    setServerState(SERVER_STOPPED);
    trayIcon->setToolTip(tr("Scada Server Stopped"));
    trayIcon->setIcon(QIcon(QStringLiteral(":/images/app-icon.ico")));
    if (m_core->getCleanTimer())
        m_core->getCleanTimer()->stop();
    // Cleared so the next Start makes a new aggregate timer.
    if (m_agrTimer) {
        killTimer(m_agrTimer);
        m_agrTimer = 0;
    }
}

// When the plant is not running, Stop does nothing and Start works from the current state, so
// Restart from stopped is just Start.
void MainWindow::onRestart_clicked()
{
    onStop_clicked();
    onStart_clicked();
}

void MainWindow::on_actionStart_triggered()
{
    onStart_clicked();
}

void MainWindow::on_actionStop_triggered()
{
    onStop_clicked();
}

void MainWindow::on_actionRestart_triggered()
{
    onRestart_clicked();
}

// ---------------------------------------------------------------------------
// Ending drivers: only processes this server started, never by name.

QString MainWindow::driverPidFile() const
{
    // Empty when there is no core or no tmp folder, and then recording and ending detached drivers
    // both do nothing. The folder is joined without a separator, so it must end with one.
    const QString tmp = m_core ? m_core->params().m_tmpFolder : QString();
    return tmp.isEmpty() ? QString() : tmp + QLatin1String(DriverPidFileName);
}

void MainWindow::recordDetachedDriver(const QString &program, qint64 pid)
{
    const QString path = driverPidFile();
    if (path.isEmpty())
        return;
    // The folder is made if missing; Append keeps the lines of the drivers already started.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::Append | QIODevice::Text))
        f.write(QStringLiteral("%1\t%2\n").arg(pid).arg(program).toUtf8());
}

void MainWindow::killRecordedDrivers()
{
    const QString path = driverPidFile();
    if (path.isEmpty())
        return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    f.close();
    // Both sides of the folder check are canonical paths, so links and relative parts do not make
    // a mismatch.
    const QString folder = QFileInfo(rootPath).canonicalFilePath();
    QList<qint64> ended;
    for (const QString &line : lines) {
        const int tab = line.indexOf(QLatin1Char('\t'));
        bool ok = false;
        const qint64 pid = line.left(tab).toLongLong(&ok);
        // Lines without a tab, with a pid that is not a number, or with a pid of 1 or less are
        // skipped; for kill, pid 0 or a negative pid means a process group and pid 1 is init.
        if (!ok || pid <= 1 || tab < 0)
            continue;
        const QFileInfo program(line.mid(tab + 1));
        // the process must still run one of our driver programs from our folder
        const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath();
        if (exe.isEmpty() || exe != program.canonicalFilePath() || QFileInfo(exe).absolutePath() != folder
            || !DriverPrograms.contains(QFileInfo(exe).fileName()))
            continue;
        ::kill(pid_t(pid), SIGTERM);
        ended.append(pid);
    }
    // one grace period for all of them
    const QDeadlineTimer grace(2000);
    for (qint64 pid : qAsConst(ended)) {
        while (processExists(pid) && !grace.hasExpired())
            QThread::msleep(50);
        if (processExists(pid))
            ::kill(pid_t(pid), SIGKILL);
    }
    // The file is removed even when some lines were skipped, so those entries are not tried again.
    QFile::remove(path);
}

void MainWindow::killDrivers()
{
    // Child processes first, then detached ones; both are used before a Start and after a Stop.
    endProcesses(m_processList);
    killRecordedDrivers();
}

// ---------------------------------------------------------------------------
// Refresh cycle

void MainWindow::server_update_tables()
{
    // Stopped on entry because the pass may run events; it is armed again only at the end, for the
    // same run.
    Timer->stop();
    const int startCount = m_startCount;
    // The first pass after a new tag set fills the monitor with rows instead of updating them.
    if (!m_monitorFilled) {
        const QList<pEtiketDef_t> tags = m_core->etiketList();
        for (const pEtiketDef_t &t : tags)
            mTagTableModel->addTag(t);
        tmtab->tagTable()->setSortingEnabled(true);
        // All ones can never equal a row key, whose top 31 bits are always zero, so every row
        // counts as changed on the next pass.
        m_rowShown = QVector<quint64>(tags.size(), ~quint64(0));
        m_monitorFilled = true;
    } else {
        const bool logDisconnections = AppSettings::data()->isLoggingDisconnections;
        QStandardItemModel *monitor = mTagTableModel->model();
        // Row texts are written only while the tag monitor tab (index 1) is shown.
        const bool shown = tabs->currentIndex() == 1;
        // The local time costs a look at the zone file: read once per slice
        // of the pass, and once per distinct read time for the monitor.
        qint64 nowMs = nowMsecs();
        quint32 shownReadTime = 0;
        QString shownTime;
        // the rows written are announced, and the sorted view catches up once,
        // on every way out of the pass
        struct Held
        {
            TagViewModel *rows;
            QPointer<TagFilterModel> proxy;
            ~Held()
            {
                rows->flushLiveCells();
                if (!proxy)
                    return;
                proxy->resumeUpdates(TagViewModel::isLiveColumn(proxy->filterKeyColumn()));
            }
        } held{mTagTableModel, nullptr};
        // The changed records go to the alarm thread together, the rows to the
        // writers: before events run (a Stop there comes after them) and at
        // the end of the pass.
        QVector<pEtiketItem_t> changed;
        QVector<TagLog> logRows;
        QVector<TagLog> lctRows;
        // Emits only the lists that have entries and clears all three, so a record is never sent
        // twice.
        auto sendAlarms = [this, &changed, &logRows, &lctRows] {
            if (!changed.isEmpty())
                emit checkForAlarms(changed);
            if (!logRows.isEmpty())
                emit logTagRows(logRows);
            if (!lctRows.isEmpty())
                emit upsertLctRows(lctRows);
            changed.clear();
            logRows.clear();
            lctRows.clear();
        };
        QElapsedTimer slice;
        slice.start();
        // m_seen is made anew whenever the tag count changed, and m_rowShown whenever the monitor
        // row count changed, so both stay indexable by i.
        const int count = m_core->etiketList().size();
        if (m_seen.size() != count)
            m_seen = QVector<TagRefresh::Seen>(count);
        if (m_rowShown.size() != monitor->rowCount())
            m_rowShown = QVector<quint64>(monitor->rowCount(), ~quint64(0));
        for (int i = 0; i < count; ++i) {
            pEtiketDef_t &tag = *m_core->getEtiket(i);
            // Tags with an id TagIdCheck rejects are skipped and never read from the bus.
            if (!TagIdCheck::isValidTagId(tag.Id))
                continue;
            pEtiketItem_t slot;
            // Anything but a whole slot means the mirror went away (a Stop): end the pass.
            if (mComm->bus_read_etiket(&slot, tag.Id) != int(sizeof(pEtiketItem_t))) {
                sendAlarms();
                return;
            }
            // TagRefresh decides from the stored seen state whether the slot moved, whether to
            // check alarms and log it, and what to show.
            const TagRefresh::Result r = TagRefresh::process(tag, m_seen[i], slot, nowMs, logDisconnections);
            if (r.processed) {
                if (r.checkAlarm)
                    changed.append(slot);
                if (r.initInsert) {
                    TagLog row;
                    row.tag_id = int(slot.Id);
                    row.data_value = r.number;
                    row.logtime = nowMs;
                    emit initInsertLctData(row);
                }
                if (r.log) {
                    TagLog row;
                    row.tag_id = int(slot.Id);
                    row.data_value = r.logValue;
                    row.logtime = nowMs;
                    logRows.append(row);
                    if (r.upsertLct)
                        lctRows.append(row);
                }
                // the row's text only when what it shows moved
                const quint64 rowKey = (quint64(r.stale) << 32) | slot.RxCount;
                // The bound check covers a monitor with fewer rows than tags, in which case the
                // extra tags get no row text.
                if (shown && i < m_rowShown.size() && (m_rowShown[i] != rowKey || r.changed)) {
                    m_rowShown[i] = rowKey;
                    // The proxy is held at the first row written in a pass, and only once, so a
                    // pass that writes no rows never touches the proxy.
                    if (!held.proxy) {
                        held.proxy = tmtab->filterModel();
                        held.proxy->holdUpdates();
                    }
                    // Tags read in the same second share one formatted time, so the zone lookup
                    // runs once per distinct read time.
                    if (shownTime.isNull() || slot.ReadTime != shownReadTime) {
                        shownReadTime = slot.ReadTime;
                        shownTime = QDateTime::fromSecsSinceEpoch(slot.ReadTime)
                                        .toString(QStringLiteral("hh:mm:ss dd.MM.yy"));
                    }
                    mTagTableModel->setLiveCells(i, shownTime, slot.ReadTime, slot.RxCount,
                                                 TagRefresh::monitorText(slot), r.number);
                }
            }
            // Events run after the first tag and then every slice of the pass.
            if ((i & (PassCheckEvery - 1)) == 0 && (i == 0 || slice.elapsed() >= PassSliceMs)) {
                sendAlarms();
                mTagTableModel->flushLiveCells();
                QCoreApplication::processEvents();
                // a Stop or Restart in there ends this pass: the list it read may be gone
                if (m_serverState != SERVER_RUNNING || m_startCount != startCount)
                    return;
                // Fresh time for the next slice, since events may have taken a while.
                nowMs = nowMsecs();
                slice.restart();
            }
        }
        sendAlarms();
    }
    // A Stop or a new Start during this pass leaves the timer off; prepareToRun arms it for the
    // new run.
    if (m_serverState == SERVER_RUNNING && m_startCount == startCount)
        Timer->start(1000);
}

void MainWindow::timerEvent(QTimerEvent *event)
{
    // Other timers go to the base class; only the 1 s aggregate timer is handled here.
    if (event->timerId() != m_agrTimer) {
        QMainWindow::timerEvent(event);
        return;
    }
    // At second zero the minute boundary is sent in milliseconds since the epoch.
    const QDateTime t = now();
    if (t.time().second() == 0)
        emit updateAgrData(t.toSecsSinceEpoch() * 1000);
    // one vacuum a night, in the first hour
    if (t.time().hour() == 0 && m_lastVacuum != t.date()) {
        m_lastVacuum = t.date();
        emit execVacuum();
    }
}

// Writes a NaN row for each logged tag, each with its own time, and lets events run after each so
// the queued rows can move on.
void MainWindow::addDisconnectionLog()
{
    const QList<pEtiketDef_t> tags = m_core->etiketList();
    for (const pEtiketDef_t &t : tags) {
        if (!t.IsLogging)
            continue;
        TagLog row;
        row.tag_id = t.Id;
        row.data_value = std::numeric_limits<double>::quiet_NaN();
        row.logtime = now().toMSecsSinceEpoch();
        emit logTagData(row);
        QCoreApplication::processEvents();
    }
}

// ---------------------------------------------------------------------------
// Tray, closing and the menu actions

void MainWindow::createActions()
{
    // Quit calls QCoreApplication::quit directly, so it bypasses the close dialog and its
    // disconnection log.
    startAction = new QAction(QIcon(QStringLiteral(":/images/start-icon.png")), tr("S&tart Server"), this);
    connect(startAction, &QAction::triggered, this, &MainWindow::onStart_clicked);
    stopAction = new QAction(QIcon(QStringLiteral(":/images/stop-icon.png")), tr("St&op Server"), this);
    connect(stopAction, &QAction::triggered, this, &MainWindow::onStop_clicked);
    restoreAction = new QAction(tr("&Restore"), this);
    connect(restoreAction, &QAction::triggered, this, &QWidget::showNormal);
    quitAction = new QAction(QIcon(QStringLiteral(":/images/exit.png")), tr("&Quit"), this);
    connect(quitAction, &QAction::triggered, qApp, &QCoreApplication::quit);
}

void MainWindow::createTrayIcon()
{
    trayIconMenu = new QMenu(this);
    trayIconMenu->addAction(startAction);
    trayIconMenu->addAction(stopAction);
    trayIconMenu->addAction(restoreAction);
    trayIconMenu->addSeparator();
    trayIconMenu->addAction(quitAction);
    // The tray icon's context menu offers the same four actions that trayActions returns.
    trayIcon = new QSystemTrayIcon(this);
    trayIcon->setContextMenu(trayIconMenu);
    trayIcon->setIcon(QIcon(QStringLiteral(":/images/app-icon.ico")));
    trayIcon->setToolTip(tr("Server is not running..."));
}

QList<QAction *> MainWindow::trayActions() const
{
    return {startAction, stopAction, restoreAction, quitAction};
}

void MainWindow::iconActivated(QSystemTrayIcon::ActivationReason reason)
{
    // A single or a double click on the tray icon brings the window back in normal size.
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
        showNormal();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Without a visible tray icon the event is left as it is, and a close event is accepted by
    // default.
    if (!trayIcon->isVisible())
        return;
    // Without a display the close is refused, as nobody could pick an answer.
    if (answeredWithoutDisplay(tr("Closing the window: cancelled"), DBG_INFO)) {
        event->ignore();
        return;
    }
    QMessageBox box(this);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(tr("Plant Server"));
    box.setTextFormat(Qt::RichText);
    box.setText(tr("If you <b>Minimise to tray</b> , the server will keep running in the system tray.\n"
                   "To terminate the server click <b>Shutdown server</b> "));
    QPushButton *minimise = box.addButton(tr("Minimise to tray"), QMessageBox::AcceptRole);
    QPushButton *shutdown = box.addButton(tr("Shutdown server"), QMessageBox::ActionRole);
    QPushButton *cancel = box.addButton(tr("     Cancel    "), QMessageBox::RejectRole);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == minimise) {
        hide();
        event->ignore();
    } else if (box.clickedButton() == shutdown) {
        // The shutdown writes disconnection rows if the plant runs, asks the database side to shut
        // down, lets events run so that signal can be handled, and saves the window geometry
        // before the event loop ends.
        if (m_serverState != SERVER_STOPPED && AppSettings::data()->isLoggingDisconnections)
            addDisconnectionLog();
        emit shutdownDB();
        QCoreApplication::processEvents();
        AppSettings::data()->winData.windowGeometry = saveGeometry();
        AppSettings::writeSettings();
        QCoreApplication::exit(0);
        event->accept();
    } else {
        event->ignore();
    }
}

// Ok writes the settings and ends the event loop, without the disconnection log or the database
// shutdown of the close dialog.
void MainWindow::on_actionQuit_triggered()
{
    if (answeredWithoutDisplay(tr("Would you like to exit server? Cancel"), DBG_INFO))
        return;
    QMessageBox box;
    box.setText(tr("Halvoren SCADA Server"));
    box.setInformativeText(tr(" Would you like to exit server?"));
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    if (box.exec() == QMessageBox::Ok) {
        AppSettings::writeSettings();
        QCoreApplication::exit(0);
    }
}

// close runs closeEvent, which may ask and refuse; quit is called afterwards in every case.
void MainWindow::menubar_exit()
{
    close();
    qApp->quit();
}

void MainWindow::on_actionTurkish_triggered()
{
    setLanguage(QStringLiteral("tr"));
}

void MainWindow::on_actionEnglish_triggered()
{
    setLanguage(QStringLiteral("en"));
}

// Writes the same LocaleSettings array main reads at startup, so the new language applies at the
// next start.
void MainWindow::setLanguage(const QString &code)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("HALVOREN"),
                       QStringLiteral("LocaleSettings"));
    settings.beginWriteArray(QStringLiteral("Other"));
    settings.setValue(QStringLiteral("Language"), code);
    settings.endArray();
    settings.sync();
    showMessage(INFO_LANGUAGEUPDATE);
}

void MainWindow::on_actionSelectConfFile_triggered()
{
    if (answeredWithoutDisplay(tr("Open File: cancelled"), DBG_INFO))
        return;
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Open File"), QDir::homePath(), tr("Conf Files (*.ini)"));
    // A cancelled dialog gives a null path, which is still handed to the core; only a chosen file
    // is logged.
    m_core->setUserIniFile(path);
    if (!path.isNull())
        print_debug_message(tr("< %1 > project conf selected ").arg(path), DBG_INFO);
}

void MainWindow::on_actionDatabase_Settings_triggered()
{
    if (answeredWithoutDisplay(tr("Database Settings: cancelled"), DBG_INFO))
        return;
    DatabaseSettingsDialog dialog;
    dialog.setLogin(AppSettings::data()->loginData);
    if (!dialog.exec())
        return;
    // The four tested fields replace the saved login and are written out; prepareToRun reads them
    // at the next Start, so running drivers keep the old login.
    const LoginData tested = dialog.logindat();
    LoginData &login = AppSettings::data()->loginData;
    login.serverAdr = tested.serverAdr;
    login.dbUserName = tested.dbUserName;
    login.dbPassword = tested.dbPassword;
    login.serverPort = tested.serverPort; // the port that was tested
    AppSettings::writeSettings();
}

void MainWindow::on_actionReport_Manager_triggered()
{
    const QString program = rootPath + QDir::separator() + QStringLiteral("reportdesk");
    const ServerParameters params = m_core->params();
    const LoginData login = AppSettings::data()->loginData;
    // Like the database driver, the report tool gets the PostgreSQL password through its
    // environment and not its arguments; for SQLite only the file name is passed.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QStringList args;
    if (params.DBType == DB_PGSQL) {
        args << QStringLiteral("-user") << login.dbUserName << QStringLiteral("-server") << login.serverAdr
             << QStringLiteral("-database") << params.ProjectName << QStringLiteral("-port")
             << QString::number(login.serverPort);
        if (!login.dbPassword.isEmpty())
            env.insert(QStringLiteral("PGPASSWORD"), login.dbPassword);
    } else if (params.DBType == DB_SQLITE) {
        args << QStringLiteral("-databaselite") << params.DBName;
    }
    // On success the tool runs on its own; otherwise the error goes to the console without a
    // display, or to a box with one.
    if (startDetachedProgram(program, args, env))
        return;
    const QString text = tr("%1 cannot start. Error: %2 ").arg(program).arg(int(QProcess::UnknownError));
    if (!answeredWithoutDisplay(text, DBG_ERROR))
        QMessageBox::critical(nullptr, tr("Zentriplex Plant Server"), text, QMessageBox::Ok);
}

} // namespace plantserver
