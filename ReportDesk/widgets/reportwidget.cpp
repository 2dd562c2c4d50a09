/*
 * Runs the report window: picking tags, the trend chart and paged tag table, alarm and event logs,
 * exports and saved queries. A local window opens two database connections and a trend engine
 * thread in initDBServer, and runs its table and log queries in place. The station's window sends
 * queries through a RemoteReportEngine; displayReportData accepts only the reply whose number
 * matches lastRequestNo, and queryTimeoutTimer ends a wait. The station builds its form lazily in
 * ensureForm, while the other constructors build it at once. Dialogs, notices, file choosers and
 * the clock go through replaceable process-wide hooks.
 */
#include "reportwidget.h"
#include "ui_reportwidget.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QSettings>
#include <QStandardItemModel>
#include <QThread>
#include <QTimer>
#include <QToolTip>

#include "alarmcolumnswidget.h"
#include "remotereportengine.h"
#include "animatedtreeview.h"
#include "alarmfiltermodel.h"
#include "alarmfilterwidget.h"
#include "channelfiltermodel.h"
#include "clearlogs.h"
#include "linestylechooser.h"
#include "optionsdialog.h"
#include "databasesettingsdialog.h"
#include "errorpresenter.h"
#include "exportfilename.h"
#include "myqcplotwidget.h"
#include "navbar.h"
#include "plotterwidget.h"
#include "projectdatabase.h"
#include "reportcelldelegate.h"
#include "reportengine.h"
#include "reportproxymodel.h"
#include "savedfilters.h"
#include "slidingstackedwidget.h"
#include "tagchannelitemmodel.h"
#include "tagfiltermodel.h"
#include "timeintervalconversion.h"
#include "timeintervalwidget.h"
#include "trendenginethread.h"

namespace {

// One hook for the whole process; when it is set, runDialog calls it instead of exec, so a dialog
// can be answered without a user.
ReportWidget::DialogRunner &dialogRunner()
{
    static ReportWidget::DialogRunner runner;
    return runner;
}

// Shows a model in a view and drops the selection model the view made for
// the previous one (a view never deletes those itself).
void showModel(QAbstractItemView *view, QAbstractItemModel *model)
{
    QItemSelectionModel *old = view->selectionModel();
    view->setModel(model);
    // When the view kept its selection model (the same model shown again), nothing is deleted.
    if (old && old != view->selectionModel())
        delete old;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

ReportWidget::ReportWidget(QWidget *parent)
    : ReportWidget(QCoreApplication::arguments(), parent)
{
}

// The arguments go to construct, which reads the switches before it tries any connection.
ReportWidget::ReportWidget(const QStringList &arguments, QWidget *parent)
    : QWidget(parent)
{
    construct(&arguments);
}

ReportWidget::ReportWidget(station::Comm *comm, TagChannelItemModel *tchModel, QWidget *parent)
    : QWidget(parent)
    , comm(comm)
    , clientTchModel(tchModel)
{
    // The station's network side feeds this window; no database here. The
    // station makes it at every login for a tab most operators never open,
    // and its form (hundreds of widgets, restyled under the application's
    // style sheet each time uic's stacked pages move into their stacks) is
    // most of a login's cost: the form waits for the first show or use.
    tipTimer = new QTimer(this);
    // Started by each remote query; if no reply comes within the interval (60 s unless
    // setQueryTimeout changes it), onQueryTimeout shows a timeout row.
    queryTimeoutTimer = new QTimer(this);
    queryTimeoutTimer->setSingleShot(true);
    queryTimeoutTimer->setInterval(60000);
    connect(queryTimeoutTimer, &QTimer::timeout, this, &ReportWidget::onQueryTimeout);
    // Applied now, before any form exists; localeApplied then keeps initClass from reading the
    // file a second time.
    applyReporterLocale();
    setWindowTitle(titleText());
}

void ReportWidget::setRemoteEngine(RemoteReportEngine *engine)
{
    remoteEngine = engine;
    if (!engine)
        return;
    // The window takes ownership of the engine as its parent.
    engine->setParent(this);
    if (!receivedReports) {
        // the viewer's writers, over what the server answered
        receivedReports = new ReportEngine(nullptr, this);
        // Starts with no model: exports have nothing to write until setReceivedReport hands over a
        // reply's model.
        receivedReports->setReportModel(nullptr);
    }
}

void ReportWidget::setQueryTimeout(int ms)
{
    // The wait used by each later remote query.
    queryTimeoutTimer->setInterval(ms);
}

void ReportWidget::ensureForm()
{
    // ui doubles as the built flag, so any caller may call this; the form is built only once.
    if (ui)
        return;
    buildForm();
    // Station only: the tag models come from the tag model handed in at construction.
    if (clientTchModel)
        initProjectDbModels();
    // the plotter asks the station's server for its trends
    if (remoteEngine) {
        connect(ui->widget_plot, &PlotterWidget::requestTrendDataFromServer, remoteEngine,
            &RemoteReportEngine::requestTrendFromServer);
        connect(remoteEngine, &RemoteReportEngine::trendDataReady, ui->widget_plot, &PlotterWidget::onTrendReady);
    }
    // Last, after the models and the trend wiring; for the station it loads the saved queries and
    // sets the tree titles.
    initClassFinal();
}

void ReportWidget::setVisible(bool visible)
{
    // Built before the base class shows the widget, so the first paint already has the form.
    if (visible)
        ensureForm();
    QWidget::setVisible(visible);
}

void ReportWidget::buildForm()
{
    ui = new Ui::ReportWidget;
    ui->setupUi(this);
    // the station's window asks the server for its trends
    ui->widget_plot->setStationMode(comm != nullptr);
    // initClass uses ui's widgets, so it must follow setupUi.
    initClass();
    // the form's own title is a placeholder
    setWindowTitle(titleText());
}

QString ReportWidget::titleText()
{
    // Used at construction and after a late form build; a successful connection adds the database
    // name to it.
    return tr("Zentriplex Reporter v%1 ").arg(versionText());
}

void ReportWidget::applyReporterLocale()
{
    // reporter.ini in the working folder; missing keys fall back to the system's language and
    // country.
    QSettings reporter(QStringLiteral("reporter.ini"), QSettings::IniFormat);
    const QLocale system = QLocale::system();
    const auto lang = static_cast<QLocale::Language>(reporter.value(QStringLiteral("LocaleLang"), int(system.language())).toInt());
    const auto country
        = static_cast<QLocale::Country>(reporter.value(QStringLiteral("LocaleCountry"), int(system.country())).toInt());
    // Every QLocale built without arguments from now on uses this language and country.
    QLocale::setDefault(QLocale(lang, country));
    // Marks the locale as done, so a form built later does not read the file again.
    localeApplied = true;
}

void ReportWidget::construct(const QStringList *arguments)
{
    // Made before the form, since initClass connects to it.
    tipTimer = new QTimer(this);
    buildForm();

    // PostgreSQL unless a -databaselite switch changes it.
    dbType = DB_PGSQL;
    // With the program name alone there is no connection yet; on_actionConnect_triggered can make
    // one later.
    if (arguments && arguments->size() > 1) {
        readSwitches(*arguments, loginData, dbType);
        qDebug() << "DBinit start...";
        if (initDBServer()) {
            dbConnected = true;
        } else {
            dbConnected = false;
            ErrorPresenter::critical(tr("Database Error"),
                tr("Cannot init project database : %1").arg(connectError));
        }
        qDebug() << "DBinit done...";
        // The alarm and event panes are usable only with a connection.
        ui->widget_navbarAlarms->setEnabled(dbConnected);
        ui->widget_navbarEvents->setEnabled(dbConnected);
    }
    // Runs whether the connection worked or not; without reportEngine it does nothing here.
    initClassFinal();
}

ReportWidget::~ReportWidget()
{
    // Stops the trend thread and frees the databases while ui still exists, since
    // releaseConnection clears the views.
    releaseConnection();
    delete ui;
}

bool ReportWidget::readSwitches(const QStringList &arguments, LoginData &login, DatabaseType &type)
{
    bool any = false;
    // the last argument has no value after it
    for (int i = 0; i + 1 < arguments.size(); ++i) {
        const QString &sw = arguments.at(i);
        const QString &value = arguments.at(i + 1);
        if (sw == QLatin1String("-user"))
            login.dbUserName = value;
        else if (sw == QLatin1String("-password"))
            login.dbPassword = value;
        else if (sw == QLatin1String("-server"))
            login.serverAdr = value;
        else if (sw == QLatin1String("-database"))
            login.dbName = value;
        else if (sw == QLatin1String("-port"))
            login.serverPort = value.toInt(); // 0 when not a number
        else if (sw == QLatin1String("-databaselite")) {
            login.dbName = value;
            type = DB_SQLITE;
        } else
            continue;
        // Only a known switch reaches this; an unknown word goes to continue, and the walk moves
        // on by one.
        any = true;
        // For example {prog, -user, bob, -port, 5432}: prog is passed over, then the user becomes
        // bob and the port 5432, and neither value is read as a switch.
        ++i; // the walk goes on behind the value
    }
    // Written back even when no switch matched, so the login carries the caller's type; the return
    // value says whether any switch was known.
    login.dbType = type;
    return any;
}

void ReportWidget::setDialogRunner(DialogRunner runner)
{
    // An empty function brings back plain exec.
    dialogRunner() = std::move(runner);
}

int ReportWidget::runDialog(QDialog *dialog)
{
    if (dialogRunner())
        return dialogRunner()(dialog);
    return dialog->exec();
}

// ---------------------------------------------------------------------------
// Connection

bool ReportWidget::initDBServer()
{
    // a new connection replaces the old one whole
    releaseConnection();
    // The earlier error and status text are cleared, so a failed attempt shows only its own
    // reason.
    connectError.clear();
    ui->label_status->clear();
    ui->label_status->hide();
    if (connectDatabases())
        return true;
    // A failed connection leaves nothing behind: no engine means every
    // command that needs one does nothing.
    connectError = projectDb ? projectDb->lastError() : QString();
    // connectError was taken just above, before this deletes projectDb.
    releaseConnection();
    return false;
}

bool ReportWidget::connectDatabases()
{
    // The stored login with the current dbType; both connections and the trend thread use it.
    const LoginData login = projectDbLogin();
    // Two connections to one database: projectDb serves tags, alarms and tag reports, and logDb
    // serves the alarm-log query model and Clear Logs.
    projectDb = new ProjectDatabase(dbType, loginData.dbName, this);
    logDb = new ProjectDatabase(dbType, loginData.dbName, this);
    // Made before either connection opens, so after a failure releaseConnection finds it and
    // deletes it.
    reportEngine = new ReportEngine(projectDb);

    projectDb->setLoginInfo(login);
    qDebug() << "connecting db...";
    // Each failure returns at once; initDBServer then releases whatever was made so far.
    if (!projectDb->connectDataBase(false))
        return false;
    qDebug() << "dbInstance connected...";
    initProjectDbModels();
    qDebug() << "dbmodels init ok...";

    logDb->setLoginInfo(login);
    if (!logDb->connectDataBase(false))
        return false;
    initLogDbModels();
    qDebug() << "logdbInstance connected...";
    // The trend engine opens a third connection in its own thread; if it fails, the whole
    // connection fails.
    return startTrendEngine();
}

bool ReportWidget::startTrendEngine()
{
    trendThread = new TrendEngineThread(dbType, loginData.dbName + QStringLiteral("trend"), projectDbLogin());
    const bool ok = trendThread->startAndConnect();
    // The engine pointer is taken even on failure, but only a started engine is handed to the
    // plotter.
    trendEngine = trendThread->engine();
    if (ok)
        ui->widget_plot->setReportEngine(trendEngine);
    return ok;
}

LoginData ReportWidget::projectDbLogin() const
{
    LoginData login = loginData;
    login.dbType = dbType;
    return login;
}

void ReportWidget::stopTrendEngine()
{
    if (!trendThread)
        return;
    // Detached from the plotter before the thread is deleted, since the thread's engine goes with
    // it.
    ui->widget_plot->setReportEngine(nullptr);
    trendEngine = nullptr;
    delete trendThread; // stops it, and its engine and database go with it
    trendThread = nullptr;
}

QThread *ReportWidget::trendEngineThread() const
{
    return trendThread;
}

ProjectDatabase *ReportWidget::trendDatabase() const
{
    return trendThread ? trendThread->database() : nullptr;
}

void ReportWidget::releaseConnection()
{
    stopTrendEngine();
    // Nothing was connected, so no model or view was set and there is nothing to undo.
    if (!projectDb && !logDb && !reportEngine)
        return;

    // nothing may point at the models that go now
    if (alarmFilterWidget) {
        alarmFilterWidget->setAllAlarmsModel(nullptr);
        alarmFilterWidget->setModel(nullptr);
        alarmFilterWidget->setTchModel(nullptr);
    }
    if (ui) {
        ui->widget_plot->setTchModel(nullptr);
        showModel(ui->treeView_channels, nullptr);
        showModel(ui->treeView_tags, nullptr);
        showModel(ui->treeView_selectedTags, nullptr);
        showModel(ui->tableView_tagPeriodFilter, nullptr);
        showModel(ui->treeView_alarmHistory, nullptr);
        showModel(ui->treeView_eventLogs, nullptr);
    }
    // The filter proxies and the two lists are owned here and deleted; the source models come from
    // projectDb and go with it, so only their pointers are cleared.
    delete tagFilterModel;
    delete alarmFilterModel;
    delete channelFilterModel;
    delete selectedTagsModel;
    delete favAlarmsModel;
    tagFilterModel = nullptr;
    alarmFilterModel = nullptr;
    channelFilterModel = nullptr;
    selectedTagsModel = nullptr;
    favAlarmsModel = nullptr;
    tchModel = nullptr;
    tagModel = nullptr;
    alarmModel = nullptr;
    channelModel = nullptr;

    // The engine goes before the databases, since it was built over projectDb.
    delete reportEngine;
    reportEngine = nullptr;
    delete logDb;
    logDb = nullptr;
    delete projectDb;
    projectDb = nullptr;
}

void ReportWidget::initProjectDbModels()
{
    // the station's tag model is filled by the station core
    tchModel = projectDb ? projectDb->tagChannelItemModel() : clientTchModel;
    // Reached only with projectDb connected or a station tag model given, so tchModel is set here.
    tagModel = tchModel->getTagModel();
    alarmModel = tchModel->getAlarmModel();
    channelModel = tchModel->getChModel();

    if (projectDb) {
        projectDb->initTagListModel();
        projectDb->initAlarmListModel();
        projectDb->initTagChannelItemModel();
        // the alarm tree (classes with their alarms); loading the channels
        // clears it, so it comes after them
        projectDb->initAlarmModel();
    }

    // The filters go over the loaded models: a filter watching the load would
    // judge each channel before its tags arrive (and drop it), and would
    // filter every one of tens of thousands of inserted rows on its way.
    tagFilterModel = new TagFilterModel(this);
    tagFilterModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    tagFilterModel->setSourceModel(tagModel);
    alarmFilterModel = new AlarmFilterModel(this, AlarmFilterModel::FirstTwoColumns);
    alarmFilterModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    alarmFilterModel->setSourceModel(alarmModel);
    channelFilterModel = new ChannelFilterModel(this);
    channelFilterModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    channelFilterModel->setSourceModel(channelModel);

    // Also rebuilds the selected-tags list and the favourite alarms; alarmFilterWidget gets the
    // favourites next.
    loadSelectedListModel();

    alarmFilterWidget->setAllAlarmsModel(alarmFilterModel);
    alarmFilterWidget->setModel(favAlarmsModel);
    alarmFilterWidget->setTchModel(tchModel);

    showModel(ui->treeView_channels, channelFilterModel);
    // Connected after showModel, because setting the model gave the view a new selection model.
    connect(ui->treeView_channels->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &ReportWidget::itemSelected);
    showModel(ui->treeView_tags, tagFilterModel);
    for (QTreeView *tree : {static_cast<QTreeView *>(ui->treeView_channels), static_cast<QTreeView *>(ui->treeView_tags)}) {
        tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        tree->setSortingEnabled(true);
    }

    ui->stackedWidget_dataView->setCurrentWidget(ui->page_11);
    ui->widget_plot->setTchModel(tchModel);

    // a cleared model loses its titles, and one still empty has no columns
    // to title yet
    for (QStandardItemModel *model : {channelModel, tagModel}) {
        if (!model)
            continue;
        // UniqueConnection: a later connection runs this again over the station's same models
        // without doubling the handler.
        connect(model, &QAbstractItemModel::columnsInserted, this, &ReportWidget::applyTreeTitles,
            Qt::UniqueConnection);
        connect(model, &QAbstractItemModel::modelReset, this, &ReportWidget::applyTreeTitles, Qt::UniqueConnection);
    }
}

void ReportWidget::initLogDbModels()
{
    logDb->initAlarmLogQueryModel();
}

// ---------------------------------------------------------------------------
// Set-up

void ReportWidget::initClass()
{
    // Set before any connection; construct overwrites it when it connects from arguments, and
    // connectionText goes by projectDb instead.
    dbConnected = true;
    ui->label_status->hide();

    // double clicks in the trees reach their handlers however the models change
    connect(ui->treeView_channels, &QAbstractItemView::doubleClicked, this, &ReportWidget::onDoubleclickChannelsTree);
    connect(ui->treeView_tags, &QAbstractItemView::doubleClicked, this, &ReportWidget::onDoubleclickTagsTree);

    // The tag pane sits in the saved-filter container and stays hidden until
    // on_pushButton_showHideSF_clicked shows it.
    savedFiltersTags = new SavedFilters(ui->widget_savedContainer);
    savedFiltersTags->setParentWin(this);
    ui->gridLayout_savedFilters->addWidget(savedFiltersTags, 0, 1, 4, 1);
    savedFiltersTags->hide();
    // A saved tag query runs, through runQuery, on whichever result page is current.
    connect(savedFiltersTags, &SavedFilters::applyFilter, this, &ReportWidget::runQuery);

    savedFiltersAlarms = new SavedFilters(this);
    alarmTimeWidget = new TimeIntervalWidget(this);
    alarmFilterWidget = new AlarmFilterWidget(this);
    alarmColumnsWidget = new AlarmColumnsWidget(this);
    savedFiltersEvents = new SavedFilters(this);
    eventTimeWidget = new TimeIntervalWidget(this);
    alarmColumnsWidget->setView(ui->treeView_alarmHistory);
    // the alarm and event panes save and apply their own page's queries
    savedFiltersAlarms->setParentWin(this);
    savedFiltersEvents->setParentWin(this);
    connect(savedFiltersAlarms, &SavedFilters::applyFilter, this, &ReportWidget::applyFilterAlarms);
    connect(savedFiltersEvents, &SavedFilters::applyFilter, this, &ReportWidget::applyFilterEvents);

    // One style sheet, shared by both navigation bars.
    const QString navStyle = NavBar::loadStyle(QStringLiteral(":/styles/office2007silver.css"));
    NavBar *alarms = ui->widget_navbarAlarms;
    alarms->addPage(savedFiltersAlarms, tr("Saved Filters"), QIcon(QStringLiteral(":/images/savedfilters.png")));
    alarms->addPage(alarmFilterWidget, tr("Alarm Filter"), QIcon(QStringLiteral(":/images/filter_data.png")));
    alarms->addPage(alarmColumnsWidget, tr("Alarm Columns"), QIcon(QStringLiteral(":/images/datrange.png")));
    alarms->addPage(alarmTimeWidget, tr("Time Interval"), QIcon(QStringLiteral(":/images/tinterval.png")));
    alarms->setVisibleRows(4);
    alarms->setStyleSheet(navStyle);
    alarms->setAutoPopup(true);
    alarms->setShowOptionsMenu(false);

    NavBar *events = ui->widget_navbarEvents;
    events->addPage(savedFiltersEvents, tr("Saved Filters"), QIcon(QStringLiteral(":/images/savedfilters.png")));
    events->addPage(eventTimeWidget, tr("Time Interval"), QIcon(QStringLiteral(":/images/tinterval.png")));
    events->setVisibleRows(2);
    events->setStyleSheet(navStyle);
    events->setAutoPopup(true);
    events->setShowOptionsMenu(false);

    for (AnimatedTreeView *tree : {ui->treeView_alarmHistory, ui->tableView_tagPeriodFilter, ui->treeView_eventLogs}) {
        tree->setIdleAnimation(QStringLiteral(":/images/load.gif"));
        tree->setSortingEnabled(true);
        // Each view owns its delegate as parent, so reals show with six digits in every result
        // table.
        tree->setItemDelegate(new ReportCellDelegate(tree));
    }
    ui->tableView_tagPeriodFilter->lower();
    ui->tableView_tagPeriodFilter->header()->setStretchLastSection(true);
    ui->tableView_tagPeriodFilter->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

    ui->stackedWidget->setCurrentIndex(0);

    // a form built late keeps the locale its window started with
    if (!localeApplied)
        applyReporterLocale();

    // Pans and zooms in the chart reach onPlotRangeChanged, which copies the new span into the
    // time editors and the query.
    connect(ui->widget_plot->plot(), &MyQCPlotWidget::requestRangeData, this, &ReportWidget::onPlotRangeChanged);
    connect(ui->widget_plot->plot(), &MyQCPlotWidget::plotEvent, this, &ReportWidget::onPlotEvent);
    // Each finished plot refreshes the line-style box with the graphs the plotter now holds.
    connect(ui->widget_plot, &PlotterWidget::plotsReady, this, &ReportWidget::updateLineStyleBox);
    tipTimer->setSingleShot(true);
    connect(tipTimer, &QTimer::timeout, this, &ReportWidget::onShowTooltipText);

    // The chart starts with the spin boxes' limits, but with a dynamic value axis.
    ui->widget_plot->setValueAxisLimits(ui->spinBox_valLow->value(), ui->spinBox_valHigh->value());
    ui->widget_plot->setVxControlType(VALAXIS_DYNAMIC);

    // Chart view first, so the table-only controls start hidden.
    switchToChartView(true);
    ui->comboBox_statsPeriod->setEnabled(false);
    ui->comboBox_statsType->setEnabled(false);

    // The default interval is the hour before the form was built.
    const QDateTime now = QDateTime::currentDateTime();
    ui->dateEdit_multi->setDateTime(now);
    ui->dateTimeEdit_start->setDateTime(now.addSecs(-3600));
    ui->dateTimeEdit_end->setDateTime(now);

    ui->stackedWidget_tagReport->setCurrentIndex(0);
    ui->stackedWidget_datetime->setCurrentIndex(0);
    ui->widget_plot->plot()->setAnimation(QStringLiteral(":/images/load.gif"));
    // The animation is loaded once and kept hidden until it is needed.
    ui->widget_plot->plot()->stopAndHideAnimation();
}

void ReportWidget::initClassFinal()
{
    // A local connection sets up its table, saved queries and titles in setUpConnectionViews.
    if (reportEngine) {
        setUpConnectionViews();
        return;
    }
    // the station: its server answers the queries, the saved ones are its own
    if (!remoteEngine)
        return;
    setUpSavedQueries();
    applyTreeTitles();
    ui->splitter->setStretchFactor(0, 100);
    ui->splitter->setStretchFactor(1, 0);
}

void ReportWidget::setUpConnectionViews()
{
    // The tag table is bound to the engine's report model before any query runs.
    showModel(ui->tableView_tagPeriodFilter, reportEngine->reportModel());
    setUpSavedQueries();
    applyTreeTitles();
    ui->splitter->setStretchFactor(0, 100);
    ui->splitter->setStretchFactor(1, 0);
}

void ReportWidget::setUpSavedQueries()
{
    // the rows point into the list that is read again now
    savedFiltersTags->clearLinks();
    savedFiltersAlarms->clearLinks();
    savedFiltersEvents->clearLinks();
    readFilterSettings();
    // A pointer to the shared list, so a link applies the entry as it was last saved (see
    // QuerLink).
    savedFiltersTags->setSavedQueries(CONTENT_TAGLOGS, &savedQueries);
    // The tag pane lists both tag-log and tag-statistics queries.
    savedFiltersTags->addSavedQueries(CONTENT_TAGSTATS);
    savedFiltersAlarms->setSavedQueries(CONTENT_ALARMLOGS, &savedQueries);
    savedFiltersEvents->setSavedQueries(CONTENT_EVENTLOGS, &savedQueries);
}

void ReportWidget::applyTreeTitles()
{
    // Titles only the channel columns the tree shows by name; the others keep the model's own
    // headers.
    if (channelModel) {
        channelModel->setHeaderData(1, Qt::Horizontal, tr("Channel Name"));
        channelModel->setHeaderData(18, Qt::Horizontal, tr("Station Name"));
        channelModel->setHeaderData(21, Qt::Horizontal, tr("Description"));
    }
    // on the tag model itself: the filter shows only some of its columns,
    // and a header set through it would miss the hidden ones
    if (tagModel) {
        tagModel->setHeaderData(0, Qt::Horizontal, tr("Tag ID"));
        tagModel->setHeaderData(1, Qt::Horizontal, tr("Tag Name"));
        tagModel->setHeaderData(22, Qt::Horizontal, tr("Description"));
    }
}

void ReportWidget::initGui()
{
}

void ReportWidget::updateGuiForCurrentConfig()
{
}

void ReportWidget::print_debug_message(const QString &)
{
}

SavedFilters *ReportWidget::savedFiltersPane(ReportContent content) const
{
    // Alarm and event contents have their own panes; tag logs, statistics and any other content go
    // to the tag pane.
    switch (content) {
    case CONTENT_ALARMLOGS:
        return savedFiltersAlarms;
    case CONTENT_EVENTLOGS:
        return savedFiltersEvents;
    default:
        return savedFiltersTags;
    }
}

ReportQueryData ReportWidget::latestQueryOf(ReportContent content) const
{
    switch (content) {
    case CONTENT_ALARMLOGS:
        return latestAlarmQuery;
    case CONTENT_EVENTLOGS:
        return latestEventQuery;
    default:
        // The tag page's query comes through getLatestQuery.
        return getLatestQuery();
    }
}

QString ReportWidget::getProjectName() const
{
    // The station's name comes from its engine; otherwise it is the database name, which is the
    // file path for SQLite.
    if (remoteEngine)
        return remoteEngine->projectName();
    return loginData.dbName;
}

// ---------------------------------------------------------------------------
// Pages

void ReportWidget::navigateTo(PageID page)
{
    // Kept for runLatestQueryOnPage, which queries the table or the chart by it.
    currentPage = page;
    auto *stack = ui->stackedWidget_tagReport;
    switch (page) {
    case PAGE_REPORTSELECTION:
    case PAGE_TAGS:
        // These page IDs double as stack indexes; the chart and the table share index 3 and differ
        // by the data view's page.
        stack->slideInIdx(page, SlidingStackedWidget::Automatic);
        break;
    case PAGE_CHANNELS:
        stack->slideInIdx(page, SlidingStackedWidget::Automatic);
        tipWidget = ui->treeView_channels;
        tipText = tr("Double click to select a station!");
        // The hint shows 1.5 s later, through onShowTooltipText.
        tipTimer->start(1500);
        break;
    case PAGE_CHART:
        stack->slideInIdx(3, SlidingStackedWidget::Automatic);
        ui->stackedWidget_dataView->setCurrentWidget(ui->page_11);
        break;
    case PAGE_TABLE:
        stack->slideInIdx(3, SlidingStackedWidget::Automatic);
        ui->stackedWidget_dataView->setCurrentWidget(ui->page_12);
        break;
    default:
        break;
    }
}

void ReportWidget::onShowTooltipText()
{
    // Shown at the widget's top-left corner, in global coordinates.
    if (tipWidget)
        QToolTip::showText(tipWidget->mapToGlobal(QPoint(0, 0)), tipText, tipWidget);
}

void ReportWidget::on_toolButton_tags_clicked()
{
    // the station's tab has no database: its server answers
    if (!dbConnected && !remoteEngine)
        return;
    ui->stackedWidget_tagReport->setCurrentIndex(0);
    ui->stackedWidget->setCurrentIndex(1);
}

void ReportWidget::on_toolButton_alarms_clicked()
{
    // Pages 2 and 3 of the main stack hold the alarm and event logs; page 0 is the start page.
    if (dbConnected || remoteEngine)
        ui->stackedWidget->setCurrentIndex(2);
}

void ReportWidget::on_toolButton_events_clicked()
{
    if (dbConnected || remoteEngine)
        ui->stackedWidget->setCurrentIndex(3);
}

void ReportWidget::on_pushButton_3_clicked()
{
    ui->stackedWidget->setCurrentIndex(0);
}

void ReportWidget::on_pushButton_back2_clicked()
{
    ui->stackedWidget->setCurrentIndex(0);
}

void ReportWidget::on_pushButton_back2_2_clicked()
{
    ui->stackedWidget->setCurrentIndex(0);
}

void ReportWidget::on_pushButton_backToReportselection_clicked()
{
    navigateTo(PAGE_REPORTSELECTION);
}

void ReportWidget::on_pushButton_stations_clicked()
{
    navigateTo(PAGE_CHANNELS);
}

void ReportWidget::on_pushButton_backToChannels_clicked()
{
    navigateTo(PAGE_CHANNELS);
}

void ReportWidget::on_pushButton_backToTagSelection_clicked()
{
    navigateTo(PAGE_TAGS);
}

// ---------------------------------------------------------------------------
// Menu handlers

void ReportWidget::on_actionConnect_triggered()
{
    LoginData login;
    int type = DB_PGSQL;
    {
        // The dialog lives only in this block, and its values are copied out before it goes.
        reportdesk::DatabaseSettingsDialog dialog(loginData, dbType, this);
        if (runDialog(&dialog) != QDialog::Accepted)
            return;
        login = dialog.logindat();
        type = dialog.dbType();
    }
    loginData = login;
    // Any type other than SQLite counts as PostgreSQL.
    dbType = type == DB_SQLITE ? DB_SQLITE : DB_PGSQL;
    dbConnected = initDBServer();
    if (dbConnected) {
        setWindowTitle(tr("Zentriplex Reporter v%1 - %2").arg(versionText(), loginData.dbName));
        // the set-up that construction gives a connection made then
        setUpConnectionViews();
    }
    ui->widget_navbarAlarms->setEnabled(dbConnected);
    ui->widget_navbarEvents->setEnabled(dbConnected);
    // Emitted whether or not the connection worked, so listeners can read connectionText again.
    emit connectionChanged();
}

QString ReportWidget::connectionText() const
{
    // (the set-up marks dbConnected before any connection; the database
    // objects exist only while one is open)
    if (!projectDb)
        return tr("not connected");
    // SQLite: the file name without its folder.
    if (dbType == DB_SQLITE)
        return QFileInfo(loginData.dbName).fileName();
    // An empty server shows as localhost, and a port of 0 or less is left out; for example
    // database plant, no server and port 5432 reads "plant on localhost:5432".
    const QString server = loginData.serverAdr.isEmpty() ? QStringLiteral("localhost") : loginData.serverAdr;
    return loginData.serverPort > 0 ? tr("%1 on %2:%3").arg(loginData.dbName, server).arg(loginData.serverPort)
                                    : tr("%1 on %2").arg(loginData.dbName, server);
}

void ReportWidget::on_actionExit_triggered()
{
    QCoreApplication::exit(0);
}

void ReportWidget::on_actionTurkish_triggered()
{
    setLanguage(QStringLiteral("tr"));
}

void ReportWidget::on_actionEnglish_triggered()
{
    setLanguage(QStringLiteral("en"));
}

void ReportWidget::on_actionBackup_Logs_triggered()
{
}

void ReportWidget::displayReportData(qint64 transNo, QByteArray data)
{
    // A reply can arrive before the window was ever shown, so the form is built first.
    ensureForm();
    if (!remoteEngine)
        return;
    // an answer to an older query would show as this one's
    if (transNo != lastRequestNo) {
        qDebug() << "Late report reply" << transNo << "ignored";
        return;
    }
    // Cleared so that a second copy of the same reply is dropped too.
    lastRequestNo = 0;
    qDebug() << "displayReportData";
    queryTimeoutTimer->stop();
    remoteEngine->parseDataToModel(data);

    // The kind follows the content last asked for; tag statistics share the tag-log slot.
    const ReportContent kind = content == CONTENT_ALARMLOGS || content == CONTENT_EVENTLOGS ? content : CONTENT_TAGLOGS;
    QPointer<QAbstractItemModel> &resultProxy = resultProxies[kind];
    // The previous proxy of this kind is deleted later, once the view has moved to the new one.
    if (resultProxy)
        resultProxy->deleteLater();
    resultProxy = remoteEngine->newResultProxy(clientTchModel, this);
    // Exports read the raw reply model, not the display proxy.
    setReceivedReport(kind, remoteEngine->reportModel());
    qDebug() << "displayReportData 2";
    switch (kind) {
    case CONTENT_ALARMLOGS:
        showModel(ui->treeView_alarmHistory, resultProxy);
        // Alarm and event columns get a fixed 150 px, while tag columns fit their contents.
        for (int c = 0; c < resultProxy->columnCount(); ++c)
            ui->treeView_alarmHistory->setColumnWidth(c, 150);
        break;
    case CONTENT_EVENTLOGS:
        showModel(ui->treeView_eventLogs, resultProxy);
        for (int c = 0; c < resultProxy->columnCount(); ++c)
            ui->treeView_eventLogs->setColumnWidth(c, 150);
        break;
    default:
        showModel(ui->tableView_tagPeriodFilter, resultProxy);
        for (int c = 0; c < resultProxy->columnCount(); ++c)
            ui->tableView_tagPeriodFilter->resizeColumnToContents(c);
        qDebug() << "displayReportData 3";
        break;
    }
    // only a tag page says whether the tag table pages on
    if (kind == CONTENT_TAGLOGS) {
        const QAbstractItemModel *rows = remoteEngine->reportModel();
        // Fewer rows than a page ends paging; for example 320 rows against a 500-row page means no
        // next page.
        noMoreNewData = !rows || rows->rowCount() < latestQuery.limitRowCount;
    }
    stopBusyViews();
    qDebug() << "displayReportData 4";
}

void ReportWidget::setReceivedReport(ReportContent kind, QAbstractItemModel *model)
{
    // Without the station's export engine there is nothing to hand over.
    if (!receivedReports)
        return;
    if (kind == CONTENT_ALARMLOGS)
        receivedReports->setAlarmLogsModel(model);
    else if (kind == CONTENT_EVENTLOGS)
        receivedReports->setEventLogsModel(model);
    else
        receivedReports->setReportModel(model);
}

void ReportWidget::stopBusyViews()
{
    // Re-enables both apply buttons and stops every busy animation, whichever query was waiting.
    ui->toolButton_applyAlarmFilter->setEnabled(true);
    ui->toolButton_applyEventFilter->setEnabled(true);
    ui->tableView_tagPeriodFilter->stopAndHideAnimation();
    ui->treeView_alarmHistory->stopAndHideAnimation();
    ui->treeView_eventLogs->stopAndHideAnimation();
}

void ReportWidget::onQueryTimeout()
{
    ensureForm();
    // a reply after this belongs to no query
    lastRequestNo = 0;
    stopBusyViews();
    // Only one placeholder is kept; the earlier one is deleted after the view has let go of it.
    if (placeholderModel)
        placeholderModel->deleteLater();
    placeholderModel = new QStandardItemModel(1, 1, this);
    auto *item = new QStandardItem(tr("Query Timed Out! No reply from server..."));
    item->setEditable(false);
    placeholderModel->setItem(0, 0, item);
    QTreeView *view = ui->tableView_tagPeriodFilter;
    ReportContent kind = CONTENT_TAGLOGS;
    if (content == CONTENT_ALARMLOGS) {
        view = ui->treeView_alarmHistory;
        kind = CONTENT_ALARMLOGS;
    } else if (content == CONTENT_EVENTLOGS) {
        view = ui->treeView_eventLogs;
        kind = CONTENT_EVENTLOGS;
    }
    showModel(view, placeholderModel);
    // the earlier reply is no longer shown: nothing of it is exported
    setReceivedReport(kind, nullptr);
    // The proxy of the earlier reply goes as well; its QPointer slot clears itself once the proxy
    // is deleted.
    if (resultProxies[kind])
        resultProxies[kind]->deleteLater();
}

bool ReportWidget::keepsHistory() const
{
    // The station asks its engine; for example a connected SQLite project gives false, and
    // PostgreSQL or no connection gives true.
    if (remoteEngine)
        return remoteEngine->keepsHistory();
    // not connected: there is nothing to say about a database yet
    return !reportEngine || dbType != DB_SQLITE;
}

bool ReportWidget::sayIfNoHistory()
{
    // Before the form exists there is no status line to write to.
    if (!ui || keepsHistory())
        return false;
    // one line that stays, however many reports are asked
    ui->label_status->setText(ReportEngine::historyNeedsPostgres());
    ui->label_status->show();
    // True tells reportFailed that the error needs no dialog box.
    return true;
}

void ReportWidget::sendRemoteQuery(const ReportQueryData &query)
{
    // The timer starts before the request; the number returned comes back with the reply, and
    // displayReportData compares it with lastRequestNo.
    queryTimeoutTimer->start();
    lastRequestNo = remoteEngine->requestReport(query);
}

void ReportWidget::itemSelected(const QItemSelection &, const QItemSelection &)
{
}

// ===========================================================================
// Queries, results and paging; exports, saved queries and favourites; the
// Options, Clear Logs and language handlers.
// ===========================================================================

namespace {

// Process-wide hooks, empty by default; setNotifier and setSaveFileChooser fill them.
ReportWidget::Notifier &notifier()
{
    static ReportWidget::Notifier n;
    return n;
}

ReportWidget::SaveFileChooser &saveFileChooser()
{
    static ReportWidget::SaveFileChooser c;
    return c;
}

// Zero means the real clock; setNowForTesting pins a fixed time in ms.
qint64 &pinnedNow()
{
    static qint64 ms = 0;
    return ms;
}

// Rows of one tag table page; a shorter answer ends paging.
const int kTablePageRows = 500;
// rows a page of a whole-report export: few statements, bounded memory
const int kExportPageRows = 10000;

} // namespace

void ReportWidget::setNotifier(Notifier n)
{
    notifier() = std::move(n);
}

void ReportWidget::setSaveFileChooser(SaveFileChooser chooser)
{
    saveFileChooser() = std::move(chooser);
}

void ReportWidget::setNowForTesting(qint64 ms)
{
    pinnedNow() = ms;
}

qint64 ReportWidget::nowMs()
{
    return pinnedNow() ? pinnedNow() : QDateTime::currentMSecsSinceEpoch();
}

void ReportWidget::notify(NoticeKind kind, QWidget *parent, const QString &title, const QString &text)
{
    // A set hook replaces the message box entirely.
    if (notifier()) {
        notifier()(kind, parent, title, text);
        return;
    }
    // shown without a nested event loop: the notices come from handlers that
    // must return before anything else runs (a page's web link, paging)
    auto *box = new QMessageBox(kind == NoticeWarning ? QMessageBox::Warning : QMessageBox::Information, title, text,
        QMessageBox::Ok, parent);
    // Deleted when it is closed, since nothing waits for it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(true);
    box->show();
}

QString ReportWidget::askSaveFileName(int format, const QString &filter)
{
    const QString caption = tr("Save File");
    // A cancelled chooser gives an empty path; callers treat an empty result as nothing to do.
    const QString chosen = saveFileChooser() ? saveFileChooser()(this, caption, QDir::homePath(), filter)
                                             : QFileDialog::getSaveFileName(this, caption, QDir::homePath(), filter);
    return reportdesk::exportFileName(this, caption, ExportFormat(format), chosen);
}

// ---- Options, Clear Logs, language

void ReportWidget::on_actionOptions_triggered()
{
    reportdesk::OptionsDialog dialog(this);
    // Cancel leaves both the running locale and the file unchanged.
    if (runDialog(&dialog) != QDialog::Accepted)
        return;
    // Applied at once for locales made from now on, and stored in reporter.ini, where
    // applyReporterLocale reads it at the next start.
    QLocale::setDefault(QLocale(QLocale::Language(dialog.lang()), QLocale::Country(dialog.country())));
    QSettings reporter(QStringLiteral("reporter.ini"), QSettings::IniFormat);
    reporter.setValue(QStringLiteral("LocaleLang"), dialog.lang());
    reporter.setValue(QStringLiteral("LocaleCountry"), dialog.country());
}

void ReportWidget::on_actionClear_Logs_triggered()
{
    // the log connection exists only after a successful connection
    if (!logDb || !logDb->isOpened())
        return;
    QStringList failed;
    {
        reportdesk::ClearLogs dialog(nullptr);
        if (runDialog(&dialog) != QDialog::Accepted)
            return;
        // cleanOn returns the names it could not clean; an empty list means all of them went.
        failed = dialog.cleanOn(logDb);
    }
    if (failed.isEmpty())
        notify(NoticeInformation, this, tr("Cleaning finished"), tr("Selected logs cleaned"));
    else
        notify(NoticeWarning, this, tr("Cleaning failed"), tr("Could not clean: %1").arg(failed.join(QStringLiteral(", "))));
}

void ReportWidget::setLanguage(QString lang)
{
    // Kept in the user's settings rather than reporter.ini; it takes effect after a restart, as
    // the notice says.
    QSettings locale(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("HALVOREN"),
        QStringLiteral("LocaleSettings"));
    locale.beginWriteArray(QStringLiteral("Other"));
    locale.setValue(QStringLiteral("Language"), lang);
    locale.endArray();
    locale.sync();
    notify(NoticeInformation, nullptr, tr("Report Desk"), tr("Language update will take effect after restart"));
}

// ---- choosing tags

void ReportWidget::loadSelectedListModel()
{
    // the channel tree accepts a channel by its tags, which were loaded after
    // the channel rows: filter once more now that both are there
    if (channelFilterModel)
        channelFilterModel->invalidate();
    // Deleted and rebuilt at every connection; the selected-tags view gets its model here, and
    // alarmFilterWidget gets the favourites in initProjectDbModels.
    delete selectedTagsModel;
    delete favAlarmsModel;
    selectedTagsModel = new QStandardItemModel(0, 2, this);
    showModel(ui->treeView_selectedTags, selectedTagsModel);
    ui->treeView_selectedTags->setDeleteEnabled(true);
    favAlarmsModel = new QStandardItemModel(0, 3, this);
    selectedTagsModel->setHeaderData(0, Qt::Horizontal, tr("Tag ID"));
    selectedTagsModel->setHeaderData(1, Qt::Horizontal, tr("Tag Name"));

    // Favourite alarm IDs come from reporter.ini; each becomes a row with the ID, a checkable
    // unchecked name and an empty third cell.
    const QSettings reporter(QStringLiteral("reporter.ini"), QSettings::IniFormat);
    const QStringList favourites = reporter.value(QStringLiteral("favalarms")).toStringList();
    for (const QString &entry : favourites) {
        // A text that is not a number gives ID 0.
        const int id = entry.toInt();
        auto *idItem = new QStandardItem(QString::number(id));
        idItem->setEditable(false);
        auto *nameItem = new QStandardItem(tchModel ? tchModel->getAlarmNameWithId(id) : QString());
        nameItem->setEditable(false);
        nameItem->setCheckable(true);
        nameItem->setCheckState(Qt::Unchecked);
        favAlarmsModel->appendRow({idItem, nameItem, new QStandardItem});
    }
}

void ReportWidget::onDoubleclickChannelsTree(QModelIndex index)
{
    if (!channelFilterModel || !tagFilterModel || !index.isValid())
        return;
    // Mapped to the source, because the filter's row numbers differ from the model's.
    const QModelIndex source = channelFilterModel->mapToSource(index);
    // Column 0 of the channel row, under the row's own parent, holds the channel ID.
    const QString channelId = channelModel->index(source.row(), 0, source.parent()).data().toString();
    // Tags are limited to those whose column 9 holds that ID, and the typed text then filters
    // column 1.
    tagFilterModel->setFilterForColumn(9, channelId);
    tagFilterModel->setFilterRegexColumn(1);
    tagFilterModel->setFilterRegExp(ui->lineEdit_tagFilter->text());
    navigateTo(PAGE_TAGS);
}

void ReportWidget::on_pushButton_allTags_clicked()
{
    if (tagFilterModel) {
        // Column -1 lifts the channel limit, so every tag shows under the typed filter.
        tagFilterModel->setFilterForColumn(-1, 0);
        tagFilterModel->setFilterRegExp(ui->lineEdit_tagFilter->text());
    }
    navigateTo(PAGE_TAGS);
}

void ReportWidget::on_lineEdit_chfilter_textChanged(const QString &text)
{
    // Cleared first, since the selected rows may be filtered away.
    ui->treeView_channels->clearSelection();
    if (channelFilterModel)
        channelFilterModel->setFilterRegExp(text);
}

void ReportWidget::on_checkBox_hideCh_clicked(bool checked)
{
    if (!channelFilterModel)
        return;
    channelFilterModel->hideChannelsWithNoStation(checked);
    // An empty pattern makes the filter run again under the new rule, and drops any typed text
    // from it.
    channelFilterModel->setFilterRegExp(QString());
}

void ReportWidget::on_lineEdit_tagFilter_textChanged(const QString &text)
{
    if (tagFilterModel)
        tagFilterModel->setFilterRegExp(text);
}

void ReportWidget::on_checkBox_hdTags_clicked(bool checked)
{
    if (!tagFilterModel)
        return;
    tagFilterModel->hideTagsWithNoDescription(checked);
    tagFilterModel->setFilterRegExp(QString());
}

void ReportWidget::on_comboBox_tagFilterType_currentIndexChanged(int index)
{
    if (!tagFilterModel || index < 0)
        return;
    tagFilterModel->setFilterRegexColumn(index);
    tagFilterModel->setFilterRegExp(ui->lineEdit_tagFilter->text());
    // The third column's header names the field the text filter searches.
    tagFilterModel->setHeaderData(2, Qt::Horizontal, ui->comboBox_tagFilterType->currentText());
}

void ReportWidget::onDoubleclickTagsTree(QModelIndex)
{
    on_pushButton_addSelectedTags_clicked();
}

void ReportWidget::on_pushButton_addSelectedTags_clicked()
{
    if (!ui->treeView_tags->selectionModel())
        return;
    const QModelIndexList selected = ui->treeView_tags->selectionModel()->selectedIndexes();
    for (const QModelIndex &index : selected) {
        // The selection holds each column of a row, and addIndexIntoSelecteds drops duplicate IDs,
        // so a row is added once.
        if (index.data().toInt() != -1)
            addIndexIntoSelecteds(index);
    }
}

void ReportWidget::addIndexIntoSelecteds(QModelIndex index)
{
    if (!selectedTagsModel || !tagFilterModel)
        return;
    // Columns 0 and 1 of the index's row, whichever column was selected.
    const QString id = tagFilterModel->index(index.row(), 0, index.parent()).data().toString();
    const QString name = tagFilterModel->index(index.row(), 1, index.parent()).data().toString();
    // One row per tag ID; a repeated ID is ignored.
    for (int r = 0; r < selectedTagsModel->rowCount(); ++r) {
        if (selectedTagsModel->index(r, 0).data().toString() == id)
            return;
    }
    auto *idItem = new QStandardItem(id);
    idItem->setEditable(false);
    auto *nameItem = new QStandardItem(name);
    nameItem->setEditable(false);
    selectedTagsModel->appendRow({idItem, nameItem});
}

void ReportWidget::on_pushButton_clearSelectedTags_clicked()
{
    if (selectedTagsModel)
        selectedTagsModel->removeRows(0, selectedTagsModel->rowCount());
}

// ---- tag reports

void ReportWidget::on_pushButton_reportSelectedTags_clicked()
{
    plotSelectedTags();
}

void ReportWidget::plotSelectedTags()
{
    // Resets the time bar to the last hour and all data before the query is read, so each new
    // selection starts from those defaults.
    initFilterView();
    getSelectedTagsIntoQuery();
    readGuiSettingsIntoQuery();
    navigateTo(PAGE_CHART);
    if (latestQuery.isValid) {
        sayIfNoHistory();
        // Plots only a valid query; updateValidity has already shown a warning otherwise.
        ui->widget_plot->initPlot(latestQuery);
    }
    ui->splitter->setStretchFactor(0, 100);
    ui->splitter->setStretchFactor(1, 0);
}

void ReportWidget::initFilterView()
{
    const qint64 now = nowMs();
    // Uses nowMs, so a pinned clock gives fixed bounds.
    ui->dateTimeEdit_start->setDateTime(QDateTime::fromMSecsSinceEpoch(now - 3600000));
    ui->dateTimeEdit_end->setDateTime(QDateTime::fromMSecsSinceEpoch(now));
    ui->radioButton_dt_interval->setChecked(true);
    on_radioButton_dt_interval_clicked(true);
    ui->radioButton_alldata->setChecked(true);
    on_radioButton_alldata_clicked(true);
}

void ReportWidget::getSelectedTagsIntoQuery()
{
    QList<int> ids;
    // Starts at 10000 and keeps the smallest column-14 value among the selected tags found; for
    // example tags at 5 and 60 give 5, and none found leaves 10000.
    int smallest = 10000;
    for (int r = 0; selectedTagsModel && r < selectedTagsModel->rowCount(); ++r) {
        const int id = selectedTagsModel->index(r, 0).data().toString().toInt();
        // Negative IDs are passed over; a text that is no number gives 0 and is kept.
        if (id < 0)
            continue;
        ids << id;
        if (!tagModel || tagModel->rowCount() == 0)
            continue;
        // Searched through the whole tag tree by exact ID text; the first match counts.
        const QModelIndexList found = tagModel->match(tagModel->index(0, 0), Qt::DisplayRole, QString::number(id), 1,
            Qt::MatchExactly | Qt::MatchRecursive);
        if (found.isEmpty())
            continue;
        const int frequency = found.first().siblingAtColumn(14).data().toString().toInt(); // 0 when not a number
        smallest = qMin(smallest, frequency);
    }
    latestQuery.tagfilter.ftip = TAGS_SELECTEDS;
    latestQuery.tagfilter.itemIdList = ids;
    latestQuery.tagfilter.parentChannel.clear();
    latestQuery.tagfilter.parentStation.clear();
    latestQuery.tagfilter.keywords.clear();
    latestQuery.reservedVal = smallest;
}

void ReportWidget::readGuiSettingsIntoQuery()
{
    // The table's page size, set again on every read of the GUI.
    latestQuery.limitRowCount = kTablePageRows;
    TimeIntervalDef &ti = latestQuery.timeinterval;
    if (ui->radioButton_dt_interval->isChecked()) {
        ti.intervaltip = TINTERVAL_BETWEEN;
        ti.startTime = ui->dateTimeEdit_start->dateTime().toMSecsSinceEpoch();
        ti.endTime = ui->dateTimeEdit_end->dateTime().toMSecsSinceEpoch();
    } else if (ui->radioButton_dt_winlast->isChecked()) {
        ti.intervaltip = TINTERVAL_WITHINLAST;
        const int unit = ui->comboBox_lastunit->currentIndex();
        // Unit index n becomes PeriodType n + 1, and the span is the unit's milliseconds times the
        // count; if lastUnitMs gives 3,600,000, a count of 6 makes 21,600,000 ms.
        ti.timePeriod = PeriodType(unit + 1);
        ti.timeValue = reportdesk::lastUnitMs(unit) * qint64(ui->spinBox_lastval->value());
    } else if (ui->radioButton_dt_ondt->isChecked()) {
        ti.timePeriod = PeriodType(ui->comboBox_dateType->currentIndex() + 1);
        if (ui->radioButton_thisDateTime->isChecked()) {
            ti.intervaltip = TINTERVAL_ON_RELATIVE_TIME;
            // Relative: the shift value taken as it is; exact: the chosen date and time in ms.
            ti.timeValue = ui->spinBox_thisShift->value();
        } else {
            ti.intervaltip = TINTERVAL_ON_EXACT_TIME;
            ti.timeValue = ui->dateEdit_multi->dateTime().toMSecsSinceEpoch();
        }
    }
    // Resolves the chosen form of interval against nowMs.
    convertTimeDefToTimeInterval(ti);

    ReportTypeDef &rt = latestQuery.reptypedef;
    // With neither radio button checked, the content type and report type stay as they were.
    if (ui->radioButton_alldata->isChecked()) {
        latestQuery.contentType = CONTENT_TAGLOGS;
        rt.periodTip = PERIOD_HOURLY;
        rt.repTip = REPORT_ALLDATA;
        rt.timeFactor = 0;
        rt.targetDatetime = 0;
    } else if (ui->radioButton_stats->isChecked()) {
        latestQuery.contentType = CONTENT_TAGSTATS;
        // Statistics types follow REPORT_STATS_AVG_ON_PERIOD in combo order, and period types
        // start at 1.
        rt.repTip = ReportType(ui->comboBox_statsType->currentIndex() + REPORT_STATS_AVG_ON_PERIOD);
        rt.periodTip = PeriodType(ui->comboBox_statsPeriod->currentIndex() + 1);
        rt.timeFactor = 0;
        rt.targetDatetime = 0;
    }
    // Sets isValid and warns when the query cannot run.
    updateValidity(latestQuery);
}

void ReportWidget::convertTimeDefToTimeInterval(TimeIntervalDef &interval)
{
    reportdesk::convertTimeDefToTimeInterval(interval, nowMs());
}

void ReportWidget::updateValidity(ReportQueryData &query)
{
    // The first matching reason wins; an empty refusal means the query is valid.
    QString refusal;
    if (query.contentType == CONTENT_TAGLOGS) {
        // Only tag logs and alarm logs are checked; statistics and event queries always pass.
        const TagFilterDef &f = query.tagfilter;
        if (f.ftip == TAGS_SELECTEDS && f.itemIdList.isEmpty())
            refusal = tr("No tags selected ! ");
        else if ((f.ftip == TAGS_WITH_KEYWORDS && f.keywords.isEmpty())
                 || (f.ftip == TAGS_UNDER_STATION && f.parentStation.isEmpty())
                 || (f.ftip == TAGS_UNDER_CHANNEL && f.parentChannel.isEmpty()))
            refusal = tr("No criteria is entered ! ");
        else if ((f.ftip == TAGS_WITH_KEYWORDS && !ProjectDatabase::validFilterExpression(f.keywords))
                 || (f.ftip == TAGS_UNDER_STATION && !ProjectDatabase::validFilterExpression(f.parentStation))
                 || (f.ftip == TAGS_UNDER_CHANNEL && !ProjectDatabase::validFilterExpression(f.parentChannel)))
            refusal = tr("The filter text is not valid: \"&\" and \"|\" need a word on each side.");
    } else if (query.contentType == CONTENT_ALARMLOGS && query.alarmfilter.itemIdList.isEmpty()) {
        refusal = tr("No tags selected ! ");
    }
    query.isValid = refusal.isEmpty();
    // The notice has no parent and does not block the caller unless a hook does.
    if (!query.isValid)
        notify(NoticeWarning, nullptr, tr("Report Desk"), refusal);
}

ReportQueryData ReportWidget::getLatestQuery() const
{
    return latestQuery;
}

ReportQueryData ReportWidget::collectFilterData_tags()
{
    return latestQuery;
}

void ReportWidget::updateColumnActions()
{
}

// ---- results page

void ReportWidget::on_pushButton_viewTableOrChart_clicked(bool checked)
{
    // A checked button means the chart.
    navigateTo(checked ? PAGE_CHART : PAGE_TABLE);
    switchToChartView(checked);
    readGuiSettingsIntoQuery();
    // Lets the page switch paint before a local query holds up the thread.
    QCoreApplication::processEvents();
    runLatestQueryOnPage();
}

void ReportWidget::switchToChartView(bool chartShown)
{
    // The filter settings and the table placeholder belong to the table; the value-axis, print and
    // line-style controls belong to the chart.
    ui->widget_pholder_fortview->setVisible(!chartShown);
    ui->widget_filterSettings->setVisible(!chartShown);
    ui->widget_valueAxis->setVisible(chartShown);
    ui->pushButton_print->setVisible(chartShown);
    ui->widget_lineStyle->setVisible(chartShown);
    ui->pushButton_viewTableOrChart->setText(chartShown ? tr("Table\nView") : tr("Chart\nView"));
    ui->pushButton_viewTableOrChart->setIcon(QIcon(chartShown ? QStringLiteral(":/images/table-icon.png")
                                                              : QStringLiteral(":/images/chart-icon.png")));
}

void ReportWidget::on_pushButton_goInterval_clicked()
{
    // Marks the next range change from the chart as caused by this query, so onPlotRangeChanged
    // only updates the editors.
    intervalApplied = true;
    readGuiSettingsIntoQuery();
    runLatestQueryOnPage();
}

void ReportWidget::runLatestQueryOnPage()
{
    // Any other page runs nothing.
    if (currentPage == PAGE_TABLE)
        queryResultOnTable(&latestQuery);
    else if (currentPage == PAGE_CHART)
        queryResultOnChart(&latestQuery);
}

void ReportWidget::queryResultOnChart(ReportQueryData *query)
{
    if (query->isValid)
        sayIfNoHistory();
    ui->widget_plot->setActiveQuery(*query);
    ui->widget_plot->plotActiveQuery();
}

void ReportWidget::queryResultOnTable(ReportQueryData *query)
{
    if (query->isValid)
        sayIfNoHistory();
    // Station: the first page goes to the server, and the table is filled when displayReportData
    // gets the reply.
    if (remoteEngine) {
        if (!query->isValid)
            return;
        ui->tableView_tagPeriodFilter->showAndStartAnimation();
        query->limitRowCount = kTablePageRows;
        latestQuery = *query;
        pageIndex = 0;
        noMoreNewData = false;
        content = CONTENT_TAGLOGS;
        updateRecords(LOAD_FIRST);
        return;
    }
    if (!query->isValid || !reportEngine)
        return;
    AnimatedTreeView *table = ui->tableView_tagPeriodFilter;
    table->showAndStartAnimation();
    query->limitRowCount = kTablePageRows;
    latestQuery = *query;
    reportEngine->setQueryData(latestQuery);
    pageIndex = 0;
    noMoreNewData = false;
    // Local: page one is read in place through the engine and shown at once.
    updateRecords(LOAD_FIRST);
    showModel(table, reportEngine->reportModel());
    table->stopAndHideAnimation();
}

void ReportWidget::sendRemotePage(ReportQueryData work, RecordLoadDir dir)
{
    // The first page keeps the query's own bounds.
    if (dir != LOAD_FIRST) {
        // the server's time texts of the first and the last row shown
        const QAbstractItemModel *shown = ui->tableView_tagPeriodFilter->model();
        const int rows = shown ? shown->rowCount() : 0;
        if (rows > 0) {
            const QString format = QStringLiteral("dd.MM.yyyy HH:mm:ss");
            // The time texts are parsed back with the server's format, to whole seconds.
            const qint64 first = QDateTime::fromString(shown->index(0, 0).data().toString(), format).toMSecsSinceEpoch();
            const qint64 last = QDateTime::fromString(shown->index(rows - 1, 0).data().toString(), format).toMSecsSinceEpoch();
            if (dir == LOAD_NEXT) {
                // Next: the start moves to the later shown time, never before the query's start.
                // Previous: the end moves to the earlier one, and the limit is negated (500
                // becomes -500) to mark a backward page.
                work.timeinterval.startTime = qMax(work.timeinterval.startTime, qMax(first, last));
            } else {
                work.timeinterval.endTime = qMin(work.timeinterval.endTime, qMin(first, last));
                work.limitRowCount = -work.limitRowCount;
            }
        }
    }
    // Every page is sent as a tag-log request, whatever was asked before.
    content = CONTENT_TAGLOGS;
    sendRemoteQuery(work);
}

void ReportWidget::updateRecords(RecordLoadDir dir)
{
    AnimatedTreeView *table = ui->tableView_tagPeriodFilter;
    table->showAndStartAnimation();
    // A copy, so paging changes only the request and never latestQuery.
    ReportQueryData work = latestQuery;
    switch (dir) {
    case LOAD_FIRST:
        pager.first();
        pageIndex = 0;
        noMoreNewData = false;
        break;
    case LOAD_NEXT:
        // Set when the last page came back short; a next page is refused with a notice.
        if (noMoreNewData) {
            table->stopAndHideAnimation();
            notify(NoticeInformation, nullptr, tr("No more data"), tr("No more new data on this interval"));
            return;
        }
        // the station pages by the time bounds of the page shown
        if (remoteEngine)
            ++pageIndex;
        else
            pager.next(reportdesk::ReportPager::shownTimes(table->model()));
        break;
    case LOAD_PREVIOUS:
        // Station: the counter may not go below 0. Local: the pager refuses on its first page.
        if (remoteEngine ? --pageIndex < 0 : !pager.previous()) {
            pageIndex = 0;
            table->stopAndHideAnimation();
            notify(NoticeInformation, nullptr, tr("No more data"), tr("No more previous data on this interval"));
            return;
        }
        break;
    }
    if (!remoteEngine)
        pageIndex = pager.pageIndex();
    const int type = work.reptypedef.repTip;
    // Only all-data and the period statistics are paged; locally any other type loads nothing
    // here.
    const bool pageable = type == REPORT_ALLDATA || (type >= REPORT_STATS_AVG_ON_PERIOD && type <= REPORT_STATS_DIFF_ON_PERIOD);
    if (remoteEngine) {
        if (pageable) {
            sendRemotePage(work, dir);
        } else {
            // other report types send nothing: the query timer ends the wait
            lastRequestNo = 0;
            queryTimeoutTimer->start();
        }
        return;
    }
    if (!reportEngine || !pageable) {
        table->stopAndHideAnimation();
        return;
    }
    // exact pages: each starts where the one before it ended (see ReportPager)
    reportEngine->populateReportPage(work, pager.current());
    // Shows an error box, or the status line on SQLite, when the page query failed; the view still
    // gets the model.
    reportFailed();
    QAbstractItemModel *shown = reportEngine->reportModel();
    showModel(table, shown);
    // For example 500 rows asked and 500 back leaves paging open, while 499 ends it.
    noMoreNewData = !shown || shown->rowCount() < work.limitRowCount;
    table->stopAndHideAnimation();
}

void ReportWidget::on_pushButton_nextRecords_clicked()
{
    updateRecords(LOAD_NEXT);
}

void ReportWidget::on_pushButton_prevRecords_clicked()
{
    updateRecords(LOAD_PREVIOUS);
}

// ---- time bar

void ReportWidget::on_radioButton_dt_interval_clicked(bool)
{
    ui->stackedWidget_datetime->setCurrentIndex(0);
    ui->radioButton_dt_winlast->setChecked(false);
    ui->radioButton_dt_ondt->setChecked(false);
}

void ReportWidget::on_radioButton_dt_winlast_clicked(bool)
{
    ui->stackedWidget_datetime->setCurrentIndex(1);
    ui->radioButton_dt_interval->setChecked(false);
    ui->radioButton_dt_ondt->setChecked(false);
}

void ReportWidget::on_radioButton_dt_ondt_clicked(bool)
{
    ui->stackedWidget_datetime->setCurrentIndex(2);
    ui->radioButton_dt_interval->setChecked(false);
    ui->radioButton_dt_winlast->setChecked(false);
}

void ReportWidget::on_radioButton_thisDateTime_clicked(bool)
{
    ui->dateEdit_multi->setEnabled(false);
    ui->spinBox_thisShift->setEnabled(true);
    ui->radioButton_specDateTime->setChecked(false);
}

void ReportWidget::on_radioButton_specDateTime_clicked(bool)
{
    ui->dateEdit_multi->setEnabled(true);
    ui->spinBox_thisShift->setEnabled(false);
    ui->radioButton_thisDateTime->setChecked(false);
}

void ReportWidget::on_comboBox_dateType_currentIndexChanged(int index)
{
    // Display formats by period index: hour and date for the first two, date for the next two,
    // then month and year.
    static const char *const formats[] = {"hh:00 / dd.MM.yyyy", "hh:00 / dd.MM.yyyy", "dd.MM.yyyy", "dd.MM.yyyy",
        "MM-yyyy", "yyyy"};
    if (index >= 0 && index < 6)
        ui->dateEdit_multi->setDisplayFormat(QLatin1String(formats[index]));
}

void ReportWidget::on_radioButton_alldata_clicked(bool checked)
{
    ui->comboBox_statsPeriod->setEnabled(!checked);
    ui->comboBox_statsType->setEnabled(!checked);
}

void ReportWidget::on_radioButton_stats_clicked(bool checked)
{
    ui->comboBox_statsPeriod->setEnabled(checked);
    ui->comboBox_statsType->setEnabled(checked);
}

void ReportWidget::on_comboBox_statsPeriod_currentIndexChanged(int)
{
}

void ReportWidget::on_comboBox_statsType_currentIndexChanged(int)
{
}

// ---- chart feedback

void ReportWidget::on_radioButton_fixValAxis_clicked(bool)
{
    // A fixed axis takes its limits from the spin boxes at once.
    ui->widget_plot->setVxControlType(VALAXIS_FIXED);
    ui->widget_plot->setValueAxisLimits(ui->spinBox_valLow->value(), ui->spinBox_valHigh->value());
}

void ReportWidget::on_radioButton_dynamicValAxis_clicked(bool)
{
    ui->widget_plot->setVxControlType(VALAXIS_DYNAMIC);
}

void ReportWidget::on_radioButton_ucValAxis_clicked(bool)
{
    ui->widget_plot->setVxControlType(VALAXIS_USER);
}

void ReportWidget::on_spinBox_valHigh_valueChanged(int)
{
    // Both spin boxes send the same pair on every change, whatever axis mode is active.
    ui->widget_plot->setValueAxisLimits(ui->spinBox_valLow->value(), ui->spinBox_valHigh->value());
}

void ReportWidget::on_spinBox_valLow_valueChanged(const QString &)
{
    ui->widget_plot->setValueAxisLimits(ui->spinBox_valLow->value(), ui->spinBox_valHigh->value());
}

void ReportWidget::on_pushButton_print_clicked()
{
    ui->widget_plot->printPlot();
}

void ReportWidget::onPlotRangeChanged(double lower, double upper)
{
    // Chart spans are in seconds, while the query and editors use ms, truncated; for example
    // 12.3456 s gives 12345 ms.
    const qint64 start = qint64(lower * 1000);
    const qint64 end = qint64(upper * 1000);
    ui->dateTimeEdit_start->setDateTime(QDateTime::fromMSecsSinceEpoch(start));
    ui->dateTimeEdit_end->setDateTime(QDateTime::fromMSecsSinceEpoch(end));
    // A span caused by on_pushButton_goInterval_clicked only updates the editors, since the query
    // already holds it.
    if (intervalApplied) {
        intervalApplied = false;
        return;
    }
    // A span from panning or zooming becomes an explicit interval in the query and in the
    // plotter's active query.
    ui->radioButton_dt_interval->setChecked(true);
    on_radioButton_dt_interval_clicked(true);
    latestQuery.timeinterval.startTime = start;
    latestQuery.timeinterval.endTime = end;
    latestQuery.timeinterval.intervaltip = TINTERVAL_BETWEEN;
    ui->widget_plot->setActiveQuery(latestQuery);
    intervalApplied = false;
}

void ReportWidget::onPlotEvent(QEvent *event)
{
    // A wheel zoom turns any relative interval into a fixed one.
    if (event && event->type() == QEvent::Wheel)
        latestQuery.timeinterval.intervaltip = TINTERVAL_BETWEEN;
}

void ReportWidget::updateLineStyleBox()
{
    const auto tagGraphs = ui->widget_plot->getTagGraph();
    // Rebuilt from scratch, pairing IDs and graphs by position up to the shorter list.
    ui->widget_lineStyle->clearLines();
    for (int i = 0; i < tagGraphs.first.size() && i < tagGraphs.second.size(); ++i) {
        const int id = tagGraphs.first.at(i);
        // Names come from the connection's model, else from the station's; with neither, the ID is
        // shown.
        TagChannelItemModel *names = tchModel ? tchModel : clientTchModel;
        ui->widget_lineStyle->addLineFor(names ? names->getTagNameWithID(id) : QString::number(id),
            tagGraphs.second.at(i));
    }
}

// ---- stored queries

void ReportWidget::runQuery(ReportQueryData *query)
{
    // A copy of the saved entry, so changes made in the GUI do not alter the saved list.
    latestQuery = *query;
    updateGuiForFilter(&latestQuery);
    runLatestQueryOnPage();
}

void ReportWidget::updateGuiForFilter(ReportQueryData *query)
{
    const TimeIntervalDef &ti = query->timeinterval;
    // PeriodType n maps back to combo index n - 1, the reverse of readGuiSettingsIntoQuery.
    const int periodIndex = int(ti.timePeriod) - 1;
    switch (ti.intervaltip) {
    case TINTERVAL_BETWEEN:
        ui->radioButton_dt_interval->setChecked(true);
        on_radioButton_dt_interval_clicked(true);
        ui->dateTimeEdit_start->setDateTime(QDateTime::fromMSecsSinceEpoch(ti.startTime));
        ui->dateTimeEdit_end->setDateTime(QDateTime::fromMSecsSinceEpoch(ti.endTime));
        break;
    case TINTERVAL_WITHINLAST: {
        ui->radioButton_dt_winlast->setChecked(true);
        on_radioButton_dt_winlast_clicked(true);
        ui->comboBox_lastunit->setCurrentIndex(periodIndex);
        const qint64 unit = reportdesk::lastUnitMs(periodIndex);
        // A unit of 0 or less leaves the count as it was, so nothing is divided by zero.
        if (unit > 0)
            ui->spinBox_lastval->setValue(int(ti.timeValue / unit));
        break;
    }
    case TINTERVAL_ON_EXACT_TIME:
        ui->radioButton_dt_ondt->setChecked(true);
        on_radioButton_dt_ondt_clicked(true);
        ui->radioButton_specDateTime->setChecked(true);
        on_radioButton_specDateTime_clicked(true);
        ui->dateEdit_multi->setDateTime(QDateTime::fromMSecsSinceEpoch(ti.timeValue));
        ui->comboBox_dateType->setCurrentIndex(periodIndex);
        break;
    case TINTERVAL_ON_RELATIVE_TIME:
        ui->radioButton_dt_ondt->setChecked(true);
        on_radioButton_dt_ondt_clicked(true);
        ui->radioButton_thisDateTime->setChecked(true);
        on_radioButton_thisDateTime_clicked(true);
        ui->spinBox_thisShift->setValue(int(ti.timeValue));
        ui->comboBox_dateType->setCurrentIndex(periodIndex);
        break;
    default:
        break;
    }
    // Any other report type leaves the report-type controls as they are.
    const int type = query->reptypedef.repTip;
    if (type == REPORT_ALLDATA) {
        ui->radioButton_alldata->setChecked(true);
        on_radioButton_alldata_clicked(true);
    } else if (type >= REPORT_STATS_AVG_ON_PERIOD && type <= REPORT_STATS_DIFF_ON_PERIOD) {
        ui->radioButton_stats->setChecked(true);
        on_radioButton_stats_clicked(true);
        ui->comboBox_statsType->setCurrentIndex(type - REPORT_STATS_AVG_ON_PERIOD);
        ui->comboBox_statsPeriod->setCurrentIndex(int(query->reptypedef.periodTip) - 1);
    }
}

bool ReportWidget::applyFilterFromJson(QString json)
{
    ensureForm();
    ReportQueryData query;
    // A text that does not parse, or a query that fails updateValidity, returns false before
    // anything shown changes.
    if (!query.fromJsonString(json))
        return false;
    updateValidity(query);
    if (!query.isValid)
        return false;
    // Tag queries open the table page and run there; alarm queries open the alarm page and run
    // there.
    if (query.contentType == CONTENT_TAGLOGS || query.contentType == CONTENT_TAGSTATS) {
        latestQuery = query;
        updateGuiForFilter(&latestQuery);
        ui->stackedWidget->setCurrentIndex(1);
        navigateTo(PAGE_TABLE);
        ui->pushButton_viewTableOrChart->setChecked(false);
        switchToChartView(false);
        queryResultOnTable(&latestQuery);
    } else if (query.contentType == CONTENT_ALARMLOGS) {
        latestAlarmQuery = query;
        ui->stackedWidget->setCurrentIndex(2);
        applyFilterAlarms(&latestAlarmQuery);
    }
    return true;
}

// ---- alarm and event logs

void ReportWidget::on_toolButton_applyAlarmFilter_clicked()
{
    if (!dbConnected && !remoteEngine)
        return;
    ReportQueryData query = collectFilterData_alarms();
    if (query.isValid)
        applyFilterAlarms(&query);
}

ReportQueryData ReportWidget::collectFilterData_alarms()
{
    ReportQueryData query;
    query.contentType = CONTENT_ALARMLOGS;
    query.reservedVal = -1.0;
    query.vtype = VIEW_LIST;
    // The filter and the interval come from the alarm pane's widgets.
    query.alarmfilter = alarmFilterWidget->alarmFilter();
    query.timeinterval = alarmTimeWidget->timeinterval();
    // Valid until updateValidity finds a reason, such as no alarm selected.
    query.isValid = true;
    updateValidity(query);
    return query;
}

void ReportWidget::applyFilterAlarms(ReportQueryData *query)
{
    // The panes show the applied query first, so a saved query is visible in the filter widgets.
    updateGuiForAlarmFilter(query);
    sayIfNoHistory();
    // Station: the button and the animation stay busy until displayReportData or onQueryTimeout
    // releases them.
    if (remoteEngine) {
        ui->toolButton_applyAlarmFilter->setEnabled(false);
        ui->treeView_alarmHistory->showAndStartAnimation();
        latestAlarmQuery = *query;
        content = CONTENT_ALARMLOGS;
        sendRemoteQuery(latestAlarmQuery);
        return;
    }
    if (!reportEngine)
        return;
    ui->toolButton_applyAlarmFilter->setEnabled(false);
    ui->treeView_alarmHistory->showAndStartAnimation();
    latestAlarmQuery = *query;
    // Local: the query runs in place, then the columns get readable headers before the view shows
    // the model.
    reportEngine->setQueryData(latestAlarmQuery);
    reportEngine->updateAlarmLogModel();
    reportFailed();
    labelAlarmColumns(reportEngine->alarmLogsModel());
    // Without a model, the view keeps what it had.
    if (reportEngine->alarmLogsModel())
        showModel(ui->treeView_alarmHistory, reportEngine->alarmLogsModel());
    ui->toolButton_applyAlarmFilter->setEnabled(true);
    ui->treeView_alarmHistory->stopAndHideAnimation();
}

void ReportWidget::updateGuiForAlarmFilter(ReportQueryData *query)
{
    alarmFilterWidget->setAlarmFilter(query->alarmfilter);
    alarmTimeWidget->setTimeinterval(query->timeinterval);
}

void ReportWidget::on_toolButton_applyEventFilter_clicked()
{
    if (!dbConnected && !remoteEngine)
        return;
    ReportQueryData query = collectFilterData_events();
    if (query.isValid)
        applyFilterEvents(&query);
}

ReportQueryData ReportWidget::collectFilterData_events()
{
    ReportQueryData query;
    query.contentType = CONTENT_EVENTLOGS;
    query.reservedVal = -1.0;
    query.vtype = VIEW_LIST;
    // Events carry no alarm list; updateValidity checks the list only for alarm logs, so this
    // passes.
    query.alarmfilter.ftip = ALARMS_SELECTEDS;
    query.timeinterval = eventTimeWidget->timeinterval();
    query.isValid = true;
    updateValidity(query);
    return query;
}

void ReportWidget::applyFilterEvents(ReportQueryData *query)
{
    updateGuiForEventFilter(query);
    sayIfNoHistory();
    if (remoteEngine) {
        ui->toolButton_applyEventFilter->setEnabled(false);
        ui->treeView_eventLogs->showAndStartAnimation();
        latestEventQuery = *query;
        content = CONTENT_EVENTLOGS;
        sendRemoteQuery(latestEventQuery);
        return;
    }
    if (!reportEngine)
        return;
    ui->toolButton_applyEventFilter->setEnabled(false);
    ui->treeView_eventLogs->showAndStartAnimation();
    latestEventQuery = *query;
    reportEngine->setQueryData(latestEventQuery);
    reportEngine->updateEventLogModel();
    reportFailed();
    labelEventColumns(reportEngine->eventLogsModel());
    if (reportEngine->eventLogsModel())
        showModel(ui->treeView_eventLogs, reportEngine->eventLogsModel());
    ui->toolButton_applyEventFilter->setEnabled(true);
    ui->treeView_eventLogs->stopAndHideAnimation();
}

void ReportWidget::updateGuiForEventFilter(ReportQueryData *query)
{
    eventTimeWidget->setTimeinterval(query->timeinterval);
}

// ---- column headers of the log tables: readable, not the statement's names

namespace {
void setHeaders(QAbstractItemModel *model, const QStringList &headers)
{
    // Stops at the shorter of the names and the model's columns; a null model does nothing.
    for (int c = 0; model && c < headers.size() && c < model->columnCount(); ++c)
        model->setHeaderData(c, Qt::Horizontal, headers.at(c), Qt::DisplayRole);
}
} // namespace

void ReportWidget::labelAlarmColumns(QAbstractItemModel *model)
{
    // alarm_log_id, alarm_id, dataval, trigertime, acktime, recovtime, logtime
    if (auto *proxy = dynamic_cast<ReportProxyModel *>(model))
        proxy->setAbsentTimesBlank(true);
    // Headers follow the statement's column order listed above; the proxy, when there is one,
    // shows absent times blank.
    setHeaders(model, {tr("Log Id"), tr("Alarm Definition"), tr("Data Value"), tr("Trigger Time"),
                          tr("Acknowledge Time"), tr("Recover Time"), tr("Log Time")});
}

void ReportWidget::labelEventColumns(QAbstractItemModel *model)
{
    // logtime, user_name, ip_addr, event_desc, state_desc, tag_id
    setHeaders(model, {tr("Time"), tr("User Name"), tr("IP Address"), tr("Event"), tr("State"), tr("Tag")});
}

// ---- exports

QList<int> ReportWidget::hiddenAlarmColumns() const
{
    QList<int> hidden;
    const QAbstractItemModel *model = ui->treeView_alarmHistory->model();
    // Indexes of the columns the view hides; the HTML and XML alarm exports leave these out.
    for (int c = 0; model && c < model->columnCount(); ++c) {
        if (ui->treeView_alarmHistory->isColumnHidden(c))
            hidden << c;
    }
    return hidden;
}

bool ReportWidget::reportFailed()
{
    // Without a project database, or without an error from the last report, there is nothing to
    // say.
    if (!projectDb || projectDb->lastReportError().isEmpty())
        return false;
    // no log tables on SQLite: the status line tells why, not a box a query
    if (sayIfNoHistory())
        return true;
    ErrorPresenter::critical(tr("Database Error"), tr("The report could not be read:\n%1").arg(projectDb->lastReportError()));
    return true;
}

void ReportWidget::exportFinished(bool ok, const QString &fileName)
{
    const QString why = ReportEngine::lastExportError();
    if (ok || why.isEmpty()) // a cancel needs no word
        return;
    // The path is shown with native separators, for example backslashes on Windows.
    notify(NoticeWarning, this, tr("Export Error"), tr("Could not write %1:\n%2").arg(QDir::toNativeSeparators(fileName), why));
}

ReportEngine *ReportWidget::exportingEngine() const
{
    // The local engine first, then the station's received-report engine; null when there is
    // neither.
    return reportEngine ? reportEngine : receivedReports;
}

void ReportWidget::exportTagReport(int format, const QString &filter)
{
    if (!exportingEngine())
        return;
    const QString fileName = askSaveFileName(format, filter);
    if (fileName.isEmpty())
        return;
    if (!reportEngine) {
        // the station: the page the server answered, as it came
        exportFinished(ReportEngine::exportModelTo(ExportFormat(format), receivedReports->reportModel(), fileName, {}),
            fileName);
        return;
    }
    ReportQueryData query = latestQuery;
    const int type = query.reptypedef.repTip;
    if (!query.isValid || !(type == REPORT_ALLDATA || (type >= REPORT_STATS_AVG_ON_PERIOD && type <= REPORT_STATS_DIFF_ON_PERIOD))) {
        // not paged: the table as shown is the whole report
        exportFinished(ReportEngine::exportModelTo(ExportFormat(format), reportEngine->reportModel(), fileName, {}), fileName);
        return;
    }
    // The whole query, not the page on screen: its exact pages one after the
    // other, one page in memory at a time. The view lets go of the model
    // meanwhile and gets the page it showed back afterwards.
    AnimatedTreeView *table = ui->tableView_tagPeriodFilter;
    showModel(table, nullptr);
    // 10000 rows a page; walk is a separate pager, so the table's pager keeps the shown page's
    // start.
    query.limitRowCount = kExportPageRows;
    reportdesk::ReportPager walk;
    QAbstractItemModel *page = nullptr;
    // Called by the writer until it returns null: after the first page, each call moves past the
    // rows just written, and a page shorter than the page size ends the walk.
    const ReportEngine::RowPages pages = [&]() -> QAbstractItemModel * {
        if (page) {
            // For example 25000 rows give pages of 10000, 10000 and 5000; the third is short, so
            // the fourth call returns null.
            if (page->rowCount() < kExportPageRows)
                return nullptr;
            walk.next(reportdesk::ReportPager::shownTimes(page));
        }
        reportEngine->populateReportPage(query, walk.current());
        // A read error becomes the export error and ends the pages; the writer then reports the
        // failure.
        if (!projectDb->lastReportError().isEmpty()) {
            ReportEngine::setExportError(projectDb->lastReportError());
            return nullptr;
        }
        page = reportEngine->reportModel();
        // Every row of a page is fetched, since the writer reads rowCount once per page.
        while (page && page->canFetchMore(QModelIndex()))
            page->fetchMore(QModelIndex());
        return page;
    };
    // The total row count feeds the progress and the size check before any page is read.
    const bool ok = ReportEngine::exportPagesTo(
        ExportFormat(format), pages, projectDb->tagReportRowCount(query), fileName, {});
    // The page that was on screen is read again, with the table's page size and the pager's
    // current start.
    ReportQueryData shown = latestQuery;
    shown.limitRowCount = kTablePageRows;
    reportEngine->populateReportPage(shown, pager.current());
    showModel(table, reportEngine->reportModel());
    exportFinished(ok, fileName);
}

void ReportWidget::on_toolButton_export_filter_period_excell_clicked()
{
    exportTagReport(FILE_XLSX, tr("Excell File (*.xlsx)"));
}

void ReportWidget::on_toolButton_export_filter_period_csv_clicked()
{
    exportTagReport(FILE_CSV, tr("CSV File (*.csv)"));
}

void ReportWidget::on_toolButton_export_filter_period_html_clicked()
{
    exportTagReport(FILE_HTML, tr("HTML File (*.html)"));
}

void ReportWidget::on_toolButton_export_filter_period_xml_clicked()
{
    exportTagReport(FILE_XML, tr("XML File (*.xml)"));
}

// One slot per alarm or event export button: it asks for a name, then writes through the exporting
// engine's call.
#define EXPORT_SLOT(button, format, filter, call)                                                                      \
    void ReportWidget::on_##button##_clicked()                                                                         \
    {                                                                                                                  \
        ReportEngine *engine = exportingEngine();                                                                      \
        if (!engine)                                                                                                   \
            return;                                                                                                    \
        const QString fileName = askSaveFileName(format, filter);                                                      \
        if (!fileName.isEmpty())                                                                                       \
            exportFinished(engine->call, fileName);                                                                    \
    }

// The HTML and XML alarm exports leave out the columns hidden in the view; the spreadsheet export
// gets an empty list and CSV gets no list.
EXPORT_SLOT(toolButton_export_filter_alarmLogs_html, FILE_HTML, tr("HTML File (*.html)"),
    writeAlarmLogsHtmlOutput(fileName, hiddenAlarmColumns()))
EXPORT_SLOT(toolButton_export_filter_alarmLogs_xml, FILE_XML, tr("XML File (*.xml)"),
    writeAlarmLogsXmlOutput(fileName, hiddenAlarmColumns()))
EXPORT_SLOT(toolButton_export_filter_alarmLogs_xls, FILE_XLSX, tr("Excell File (*.xlsx)"),
    writeAlarmLogsExcellOutput(fileName, {}))
EXPORT_SLOT(toolButton_export_filter_alarmLogs_csv, FILE_CSV, tr("CSV File (*.csv)"), writeAlarmLogsCSVOutput(fileName))
EXPORT_SLOT(toolButton_export_filter_eventLogs_html, FILE_HTML, tr("HTML File (*.html)"), writeEventLogsHtmlOutput(fileName))
EXPORT_SLOT(toolButton_export_filter_eventLogs_xml, FILE_XML, tr("XML File (*.xml)"), writeEventLogsXmlOutput(fileName))
EXPORT_SLOT(toolButton_export_filter_eventLogs_xls, FILE_XLSX, tr("Excell File (*.xlsx)"),
    writeEventLogsExcellOutput(fileName, {}))
EXPORT_SLOT(toolButton_export_filter_eventLogs_csv, FILE_CSV, tr("CSV File (*.csv)"), writeEventLogsCSVOutput(fileName))

#undef EXPORT_SLOT

// ---- saved queries

reportdesk::SavedQueryStore &ReportWidget::filterStore()
{
    // an SQLite project is named by its file; the store refuses a name that
    // could leave its folder
    const QString project = reportdesk::SavedQueryStore::projectNameFor(dbType, getProjectName());
    // The store is rebuilt only when the project name changes, for example after connecting to
    // another database.
    if (project != queryStoreProject) {
        queryStore = reportdesk::SavedQueryStore(project);
        queryStoreProject = project;
    }
    return queryStore;
}

bool ReportWidget::saveFilter(ReportQueryData query)
{
    return filterStore().save(query);
}

bool ReportWidget::deleteFilter(QString name)
{
    return filterStore().remove(name);
}

bool ReportWidget::loadFilter(QString path)
{
    ReportQueryData query;
    if (!filterStore().load(path, query))
        return false;
    // Marked valid before the check, as a freshly collected query is; a saved query that fails is
    // still listed, after its warning.
    query.isValid = true;
    updateValidity(query);
    savedQueries.append(query);
    return true;
}

void ReportWidget::readFilterSettings()
{
    reportdesk::SavedQueryStore &store = filterStore();
    // With no folder yet there is nothing to load, and the old list stays as it is.
    if (store.folder().isEmpty() || !QDir(store.folder()).exists()) {
        store.files(); // creates the project's folder when "ReportFilters" exists
        return;
    }
    savedQueries.clear();
    for (const QString &path : store.files()) {
        loadFilter(path);
        // Keeps the window responding while many files load.
        QCoreApplication::processEvents();
    }
}

bool ReportWidget::saveFilterSettings()
{
    reportdesk::SavedQueryStore &store = filterStore();
    // Makes the folder when it is missing; an existing folder is left as it is.
    if (!store.folder().isEmpty())
        QDir().mkdir(store.folder());
    // Stops at the first failure; queries saved before it stay saved.
    for (const ReportQueryData &query : qAsConst(savedQueries)) {
        if (!store.save(query))
            return false;
    }
    return true;
}

bool ReportWidget::saveFilters()
{
    return saveFilterSettings();
}

void ReportWidget::on_pushButton_showHideSF_clicked(bool checked)
{
    // Only the tag pane is shown or hidden.
    savedFiltersTags->setVisible(checked);
}
