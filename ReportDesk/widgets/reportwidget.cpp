#include "reportwidget.h"
#include "ui_reportwidget.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QDebug>
#include <QDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QSettings>
#include <QStandardItemModel>
#include <QThread>
#include <QTimer>
#include <QToolTip>

#include "alarmcolumnswidget.h"
#include "animatedtreeview.h"
#include "alarmfiltermodel.h"
#include "alarmfilterwidget.h"
#include "channelfiltermodel.h"
#include "databasesettingsdialog.h"
#include "errorpresenter.h"
#include "myqcplotwidget.h"
#include "navbar.h"
#include "plotterwidget.h"
#include "projectdatabase.h"
#include "reportengine.h"
#include "savedfilters.h"
#include "slidingstackedwidget.h"
#include "tagchannelitemmodel.h"
#include "tagfiltermodel.h"
#include "timeintervalwidget.h"
#include "trendenginethread.h"

namespace {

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
    // the station's network side feeds this window; no database here
    construct(nullptr);
}

void ReportWidget::construct(const QStringList *arguments)
{
    tipTimer = new QTimer(this);
    ui = new Ui::ReportWidget;
    ui->setupUi(this);
    initClass();

    dbType = DB_PGSQL;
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
        ui->widget_navbarAlarms->setEnabled(dbConnected);
        ui->widget_navbarEvents->setEnabled(dbConnected);
    }
    setWindowTitle(tr("Zentriplex Reporter v%1 ").arg(versionText()));
    initClassFinal();
}

ReportWidget::~ReportWidget()
{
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
        any = true;
        ++i; // the walk goes on behind the value
    }
    login.dbType = type;
    return any;
}

void ReportWidget::setDialogRunner(DialogRunner runner)
{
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
    connectError.clear();
    if (connectDatabases())
        return true;
    // A failed connection leaves nothing behind: no engine means every
    // command that needs one does nothing.
    connectError = projectDb ? projectDb->lastError() : QString();
    releaseConnection();
    return false;
}

bool ReportWidget::connectDatabases()
{
    const LoginData login = projectDbLogin();
    projectDb = new ProjectDatabase(dbType, loginData.dbName, this);
    logDb = new ProjectDatabase(dbType, loginData.dbName, this);
    reportEngine = new ReportEngine(projectDb);

    projectDb->setLoginInfo(login);
    qDebug() << "connecting db...";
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
    return startTrendEngine();
}

bool ReportWidget::startTrendEngine()
{
    trendThread = new TrendEngineThread(dbType, loginData.dbName + QStringLiteral("trend"), projectDbLogin());
    const bool ok = trendThread->startAndConnect();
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

    delete reportEngine;
    reportEngine = nullptr;
    delete logDb;
    logDb = nullptr;
    delete projectDb;
    projectDb = nullptr;
}

void ReportWidget::initProjectDbModels()
{
    tchModel = projectDb->tagChannelItemModel();
    tagModel = tchModel->getTagModel();
    alarmModel = tchModel->getAlarmModel();
    channelModel = tchModel->getChModel();

    projectDb->initTagListModel();
    projectDb->initAlarmListModel();
    projectDb->initTagChannelItemModel();
    // the alarm tree (classes with their alarms); loading the channels
    // clears it, so it comes after them
    projectDb->initAlarmModel();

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

    loadSelectedListModel();

    alarmFilterWidget->setAllAlarmsModel(alarmFilterModel);
    alarmFilterWidget->setModel(favAlarmsModel);
    alarmFilterWidget->setTchModel(tchModel);

    showModel(ui->treeView_channels, channelFilterModel);
    connect(ui->treeView_channels->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &ReportWidget::itemSelected);
    showModel(ui->treeView_tags, tagFilterModel);
    for (QTreeView *tree : {static_cast<QTreeView *>(ui->treeView_channels), static_cast<QTreeView *>(ui->treeView_tags)}) {
        tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        tree->setSortingEnabled(true);
    }

    ui->stackedWidget_dataView->setCurrentWidget(ui->page_11);
    ui->widget_plot->setTchModel(tchModel);
}

void ReportWidget::initLogDbModels()
{
    logDb->initAlarmLogQueryModel();
}

// ---------------------------------------------------------------------------
// Set-up

void ReportWidget::initClass()
{
    dbConnected = true;

    // double clicks in the trees reach their handlers however the models change
    connect(ui->treeView_channels, &QAbstractItemView::doubleClicked, this, &ReportWidget::onDoubleclickChannelsTree);
    connect(ui->treeView_tags, &QAbstractItemView::doubleClicked, this, &ReportWidget::onDoubleclickTagsTree);

    savedFiltersTags = new SavedFilters(ui->widget_savedContainer);
    savedFiltersTags->setParentWin(this);
    ui->gridLayout_savedFilters->addWidget(savedFiltersTags, 0, 1, 4, 1);
    savedFiltersTags->hide();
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
        tree->setAnimation(QStringLiteral(":/images/load.gif"));
        tree->stopAndHideAnimation();
        tree->setSortingEnabled(true);
    }
    ui->tableView_tagPeriodFilter->lower();
    ui->tableView_tagPeriodFilter->header()->setStretchLastSection(true);
    ui->tableView_tagPeriodFilter->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

    ui->stackedWidget->setCurrentIndex(0);

    QSettings reporter(QStringLiteral("reporter.ini"), QSettings::IniFormat);
    const QLocale system = QLocale::system();
    const auto lang = static_cast<QLocale::Language>(reporter.value(QStringLiteral("LocaleLang"), int(system.language())).toInt());
    const auto country
        = static_cast<QLocale::Country>(reporter.value(QStringLiteral("LocaleCountry"), int(system.country())).toInt());
    QLocale::setDefault(QLocale(lang, country));

    connect(ui->widget_plot->plot(), &MyQCPlotWidget::requestRangeData, this, &ReportWidget::onPlotRangeChanged);
    connect(ui->widget_plot->plot(), &MyQCPlotWidget::plotEvent, this, &ReportWidget::onPlotEvent);
    connect(ui->widget_plot, &PlotterWidget::plotsReady, this, &ReportWidget::updateLineStyleBox);
    tipTimer->setSingleShot(true);
    connect(tipTimer, &QTimer::timeout, this, &ReportWidget::onShowTooltipText);

    ui->widget_plot->setValueAxisLimits(ui->spinBox_valLow->value(), ui->spinBox_valHigh->value());
    ui->widget_plot->setVxControlType(VALAXIS_DYNAMIC);

    switchToChartView(true);
    ui->comboBox_statsPeriod->setEnabled(false);
    ui->comboBox_statsType->setEnabled(false);

    const QDateTime now = QDateTime::currentDateTime();
    ui->dateEdit_multi->setDateTime(now);
    ui->dateTimeEdit_start->setDateTime(now.addSecs(-3600));
    ui->dateTimeEdit_end->setDateTime(now);

    ui->stackedWidget_tagReport->setCurrentIndex(0);
    ui->stackedWidget_datetime->setCurrentIndex(0);
    ui->widget_plot->plot()->setAnimation(QStringLiteral(":/images/load.gif"));
    ui->widget_plot->plot()->stopAndHideAnimation();
}

void ReportWidget::initClassFinal()
{
    if (!reportEngine)
        return;
    setUpConnectionViews();
}

void ReportWidget::setUpConnectionViews()
{
    showModel(ui->tableView_tagPeriodFilter, reportEngine->reportModel());

    // the rows point into the list that is read again now
    savedFiltersTags->clearLinks();
    savedFiltersAlarms->clearLinks();
    savedFiltersEvents->clearLinks();
    readFilterSettings();
    savedFiltersTags->setSavedQueries(CONTENT_TAGLOGS, &savedQueries);
    savedFiltersTags->addSavedQueries(CONTENT_TAGSTATS);
    savedFiltersAlarms->setSavedQueries(CONTENT_ALARMLOGS, &savedQueries);
    savedFiltersEvents->setSavedQueries(CONTENT_EVENTLOGS, &savedQueries);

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
    ui->splitter->setStretchFactor(0, 100);
    ui->splitter->setStretchFactor(1, 0);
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
        return getLatestQuery();
    }
}

QString ReportWidget::getProjectName() const
{
    return loginData.dbName;
}

// ---------------------------------------------------------------------------
// Pages

void ReportWidget::navigateTo(PageID page)
{
    currentPage = page;
    auto *stack = ui->stackedWidget_tagReport;
    switch (page) {
    case PAGE_REPORTSELECTION:
    case PAGE_TAGS:
        stack->slideInIdx(page, SlidingStackedWidget::Automatic);
        break;
    case PAGE_CHANNELS:
        stack->slideInIdx(page, SlidingStackedWidget::Automatic);
        tipWidget = ui->treeView_channels;
        tipText = tr("Double click to select a station!");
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
    if (tipWidget)
        QToolTip::showText(tipWidget->mapToGlobal(QPoint(0, 0)), tipText, tipWidget);
}

void ReportWidget::on_toolButton_tags_clicked()
{
    if (!dbConnected)
        return;
    ui->stackedWidget_tagReport->setCurrentIndex(0);
    ui->stackedWidget->setCurrentIndex(1);
}

void ReportWidget::on_toolButton_alarms_clicked()
{
    if (dbConnected)
        ui->stackedWidget->setCurrentIndex(2);
}

void ReportWidget::on_toolButton_events_clicked()
{
    if (dbConnected)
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
        reportdesk::DatabaseSettingsDialog dialog(loginData, dbType, this);
        if (runDialog(&dialog) != QDialog::Accepted)
            return;
        login = dialog.logindat();
        type = dialog.dbType();
    }
    loginData = login;
    dbType = type == DB_SQLITE ? DB_SQLITE : DB_PGSQL;
    dbConnected = initDBServer();
    if (dbConnected) {
        setWindowTitle(tr("Zentriplex Reporter v%1 - %2").arg(versionText(), loginData.dbName));
        // the set-up that construction gives a connection made then
        setUpConnectionViews();
    }
    ui->widget_navbarAlarms->setEnabled(dbConnected);
    ui->widget_navbarEvents->setEnabled(dbConnected);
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

void ReportWidget::displayReportData(QByteArray)
{
    // the station's network side comes with its reports tab
}

void ReportWidget::itemSelected(const QItemSelection &, const QItemSelection &)
{
}

// ===========================================================================
// Queries, results and paging; exports, saved queries and favourites; the
// Options, Clear Logs and language handlers.
//
// Filled by the query side of the window. Until then each member here does
// nothing (or returns a neutral value), so the window runs without them.
// ===========================================================================

void ReportWidget::on_actionOptions_triggered() {}
void ReportWidget::on_actionClear_Logs_triggered() {}
void ReportWidget::setLanguage(QString) {}

ReportQueryData ReportWidget::getLatestQuery() const { return latestQuery; }
void ReportWidget::updateValidity(ReportQueryData &) {}
void ReportWidget::loadSelectedListModel() {}
void ReportWidget::switchToChartView(bool) {}
bool ReportWidget::applyFilterFromJson(QString) { return false; }

bool ReportWidget::saveFilter(ReportQueryData) { return false; }
bool ReportWidget::deleteFilter(QString) { return false; }
bool ReportWidget::loadFilter(QString) { return false; }
void ReportWidget::readFilterSettings() {}
bool ReportWidget::saveFilterSettings() { return false; }
bool ReportWidget::saveFilters() { return saveFilterSettings(); }

void ReportWidget::runQuery(ReportQueryData *) {}
void ReportWidget::queryResultOnTable(ReportQueryData *) {}
void ReportWidget::queryResultOnChart(ReportQueryData *) {}
void ReportWidget::applyFilterAlarms(ReportQueryData *) {}
void ReportWidget::applyFilterEvents(ReportQueryData *) {}
void ReportWidget::onPlotEvent(QEvent *) {}
void ReportWidget::onPlotRangeChanged(double, double) {}
void ReportWidget::updateLineStyleBox() {}
void ReportWidget::onDoubleclickChannelsTree(QModelIndex) {}
void ReportWidget::onDoubleclickTagsTree(QModelIndex) {}

void ReportWidget::on_pushButton_allTags_clicked() {}
void ReportWidget::on_lineEdit_chfilter_textChanged(const QString &) {}
void ReportWidget::on_checkBox_hideCh_clicked(bool) {}
void ReportWidget::on_lineEdit_tagFilter_textChanged(const QString &) {}
void ReportWidget::on_checkBox_hdTags_clicked(bool) {}
void ReportWidget::on_comboBox_tagFilterType_currentIndexChanged(int) {}
void ReportWidget::on_pushButton_addSelectedTags_clicked() {}
void ReportWidget::on_pushButton_clearSelectedTags_clicked() {}
void ReportWidget::on_pushButton_reportSelectedTags_clicked() {}

void ReportWidget::on_pushButton_viewTableOrChart_clicked(bool) {}
void ReportWidget::on_pushButton_goInterval_clicked() {}
void ReportWidget::on_pushButton_nextRecords_clicked() {}
void ReportWidget::on_pushButton_prevRecords_clicked() {}

void ReportWidget::on_radioButton_dt_interval_clicked(bool) {}
void ReportWidget::on_radioButton_dt_winlast_clicked(bool) {}
void ReportWidget::on_radioButton_dt_ondt_clicked(bool) {}
void ReportWidget::on_radioButton_thisDateTime_clicked(bool) {}
void ReportWidget::on_radioButton_specDateTime_clicked(bool) {}
void ReportWidget::on_comboBox_dateType_currentIndexChanged(int) {}
void ReportWidget::on_radioButton_alldata_clicked(bool) {}
void ReportWidget::on_radioButton_stats_clicked(bool) {}
void ReportWidget::on_comboBox_statsPeriod_currentIndexChanged(int) {}
void ReportWidget::on_comboBox_statsType_currentIndexChanged(int) {}

void ReportWidget::on_radioButton_fixValAxis_clicked(bool) {}
void ReportWidget::on_radioButton_dynamicValAxis_clicked(bool) {}
void ReportWidget::on_radioButton_ucValAxis_clicked(bool) {}
void ReportWidget::on_spinBox_valHigh_valueChanged(int) {}
void ReportWidget::on_spinBox_valLow_valueChanged(const QString &) {}
void ReportWidget::on_pushButton_print_clicked() {}

void ReportWidget::on_toolButton_applyAlarmFilter_clicked() {}
void ReportWidget::on_toolButton_applyEventFilter_clicked() {}

void ReportWidget::on_toolButton_export_filter_period_excell_clicked() {}
void ReportWidget::on_toolButton_export_filter_period_csv_clicked() {}
void ReportWidget::on_toolButton_export_filter_period_html_clicked() {}
void ReportWidget::on_toolButton_export_filter_period_xml_clicked() {}
void ReportWidget::on_toolButton_export_filter_alarmLogs_html_clicked() {}
void ReportWidget::on_toolButton_export_filter_alarmLogs_xml_clicked() {}
void ReportWidget::on_toolButton_export_filter_alarmLogs_xls_clicked() {}
void ReportWidget::on_toolButton_export_filter_alarmLogs_csv_clicked() {}
void ReportWidget::on_toolButton_export_filter_eventLogs_html_clicked() {}
void ReportWidget::on_toolButton_export_filter_eventLogs_xml_clicked() {}
void ReportWidget::on_toolButton_export_filter_eventLogs_xls_clicked() {}
void ReportWidget::on_toolButton_export_filter_eventLogs_csv_clicked() {}
void ReportWidget::on_pushButton_showHideSF_clicked(bool) {}

void ReportWidget::addIndexIntoSelecteds(QModelIndex) {}
void ReportWidget::plotSelectedTags() {}
void ReportWidget::getSelectedTagsIntoQuery() {}
void ReportWidget::initFilterView() {}
void ReportWidget::readGuiSettingsIntoQuery() {}
void ReportWidget::convertTimeDefToTimeInterval(TimeIntervalDef &) {}
void ReportWidget::runLatestQueryOnPage() {}
void ReportWidget::updateRecords(RecordLoadDir) {}
void ReportWidget::updateGuiForFilter(ReportQueryData *) {}
ReportQueryData ReportWidget::collectFilterData_alarms() { return ReportQueryData(); }
void ReportWidget::updateGuiForAlarmFilter(ReportQueryData *) {}
ReportQueryData ReportWidget::collectFilterData_events() { return ReportQueryData(); }
void ReportWidget::updateGuiForEventFilter(ReportQueryData *) {}
ReportQueryData ReportWidget::collectFilterData_tags() { return latestQuery; }
void ReportWidget::updateColumnActions() {}
