#ifndef REPORTWIDGET_H
#define REPORTWIDGET_H

#include <QByteArray>
#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

#include "definitions.h"
#include "reportpager.h"
#include "reportquerydata.h"
#include "savedquerystore.h"

class QDialog;
class QAbstractItemModel;
class QEvent;
class QItemSelection;
class QStandardItemModel;
class QThread;
class QTimer;
class AlarmColumnsWidget;
class AlarmFilterModel;
class AlarmFilterWidget;
class ChannelFilterModel;
class ProjectDatabase;
class RemoteReportEngine;
class ReportEngine;
class SavedFilters;
class TagChannelItemModel;
class TagFilterModel;
class TimeIntervalWidget;
class TrendEngineThread;

namespace station {
class Comm;
}

namespace Ui {
class ReportWidget;
}

// The report window: picks tags, alarms or events, runs tag reports as a
// chart or a paged table, alarm and event log reports, exports them and keeps
// saved queries. The report viewer shows it as its whole window; the operator
// station embeds it as a page tab.
//
// Two report engines (each engine's database connection is used only by the
// thread that opened it): the table engine lives in the GUI thread on
// projectDb and serves every direct call (tag table, alarm and event models,
// exports), so the models live with the views that show them; the trend
// engine lives in a thread of its own with its own database object, created
// and opened in that thread, and the plotter drives it by queued calls.
class ReportWidget : public QWidget {
    Q_OBJECT

public:
    enum PageID : int {
        PAGE_REPORTSELECTION = 0, // tags under stations or all tags
        PAGE_CHANNELS = 1,
        PAGE_TAGS = 2,
        PAGE_CHART = 3,
        PAGE_TABLE = 4,
    };
    enum RecordLoadDir : int { LOAD_PREVIOUS = 0, LOAD_NEXT = 1, LOAD_FIRST = 2 };

    // Reads the application's command line.
    explicit ReportWidget(QWidget *parent = nullptr);
    // Reads the given command line (the program name first), as the first
    // constructor does with the application's.
    ReportWidget(const QStringList &arguments, QWidget *parent);
    // Client mode (the operator station): no database; the form is built on
    // the first show, or before by ensureForm.
    ReportWidget(station::Comm *comm, TagChannelItemModel *tchModel, QWidget *parent);
    ~ReportWidget() override;

    // Builds a client-mode window's form if it is not built yet.
    void ensureForm();
    void setVisible(bool visible) override;

    // The database switches of the command line; a switch without a value is
    // ignored, a later one overwrites an earlier one. True when a database
    // switch was given at all.
    static bool readSwitches(const QStringList &arguments, LoginData &login, DatabaseType &type);

    // Runs a modal dialog and returns its result: QDialog::exec unless
    // replaced (tests script the dialogs).
    using DialogRunner = std::function<int(QDialog *)>;
    static void setDialogRunner(DialogRunner runner);
    static int runDialog(QDialog *dialog);

    // Message boxes of the query side: information or warning, parent (or
    // none), title, text. A message box unless replaced (tests record them).
    enum NoticeKind : int { NoticeInformation, NoticeWarning };
    using Notifier = std::function<void(NoticeKind, QWidget *, const QString &, const QString &)>;
    static void setNotifier(Notifier notifier);
    // The export's save-file dialog (parent, caption, folder, filter); a file
    // dialog unless replaced.
    using SaveFileChooser = std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;
    static void setSaveFileChooser(SaveFileChooser chooser);
    // Pins "now" (ms since the epoch) for the query times; 0 restores the clock.
    static void setNowForTesting(qint64 ms);

    static QString versionText() { return QStringLiteral("0.9.59"); }

    // Creates the database objects and engines and connects them; false
    // (with nothing left behind and the reason in lastConnectError) when a
    // database does not open.
    bool initDBServer();
    QString lastConnectError() const { return connectError; }
    void navigateTo(PageID page);
    QString getProjectName() const;
    void setLanguage(QString lang);

    LoginData currentLogin() const { return loginData; }
    DatabaseType currentDbType() const { return dbType; }
    bool isDbConnected() const { return dbConnected; }
    // The connected database for a title: "name on server:port", the SQLite
    // file's name, or "not connected".
    QString connectionText() const;
    PageID currentPageId() const { return currentPage; }
    ProjectDatabase *projectDatabase() const { return projectDb; }
    ProjectDatabase *logDatabase() const { return logDb; }
    ReportEngine *tableEngine() const { return reportEngine; }
    ReportEngine *trendReportEngine() const { return trendEngine; }
    ProjectDatabase *trendDatabase() const;
    QThread *trendEngineThread() const;
    SavedFilters *savedFiltersPane(ReportContent content) const;
    QList<ReportQueryData> *savedQueryList() { return &savedQueries; }

    // The most recent query of a kind, for the saved-query panes: tag logs
    // and statistics share the tag page's latest query.
    ReportQueryData latestQueryOf(ReportContent content) const;

    // ---- queries, results and paging ----
    ReportQueryData getLatestQuery() const;
    void updateValidity(ReportQueryData &query);
    void loadSelectedListModel();
    void switchToChartView(bool chartShown);
    bool applyFilterFromJson(QString json);
    // A report reply of the server (operator station): transNo is the number
    // of the request it answers; a reply to any but the last request sent is
    // late and ignored.
    void displayReportData(qint64 transNo, QByteArray data);
    // The station's engine, owned by the window from here on (client mode).
    void setRemoteEngine(RemoteReportEngine *engine);
    RemoteReportEngine *remoteReportEngine() const { return remoteEngine; }
    // How long a client-mode query waits for its reply (60000 ms).
    void setQueryTimeout(int ms);
    QTimer *queryTimer() const { return queryTimeoutTimer; }
    // The number of the request whose reply is awaited; 0 when none is.
    qint64 awaitedReply() const { return lastRequestNo; }

    // ---- exports, saved queries and favourites ----
    // saveFilter and deleteFilter keep the files of the saved-query panes
    virtual bool saveFilter(ReportQueryData query);
    virtual bool deleteFilter(QString name);
    bool loadFilter(QString path);
    void readFilterSettings();
    bool saveFilterSettings();
    bool saveFilters();

signals:
    // A connection through the menu was made or failed.
    void connectionChanged();

public slots:
    // menu handlers (the report viewer's main window passes its actions on)
    void on_actionConnect_triggered();
    void on_actionOptions_triggered();
    void on_actionClear_Logs_triggered();
    void on_actionExit_triggered();
    void on_actionTurkish_triggered();
    void on_actionEnglish_triggered();
    void on_actionBackup_Logs_triggered();

    // page buttons
    void on_toolButton_tags_clicked();
    void on_toolButton_alarms_clicked();
    void on_toolButton_events_clicked();
    void on_pushButton_3_clicked();
    void on_pushButton_back2_clicked();
    void on_pushButton_back2_2_clicked();
    void on_pushButton_backToReportselection_clicked();
    void on_pushButton_stations_clicked();
    void on_pushButton_backToChannels_clicked();
    void on_pushButton_backToTagSelection_clicked();

    void onShowTooltipText();

    // ---- queries, results and paging ----
    // the three receivers of the saved-query panes
    virtual void runQuery(ReportQueryData *query);
    virtual void applyFilterAlarms(ReportQueryData *query);
    virtual void applyFilterEvents(ReportQueryData *query);
    void queryResultOnTable(ReportQueryData *query);
    void queryResultOnChart(ReportQueryData *query);
    void onPlotEvent(QEvent *event);
    void onPlotRangeChanged(double lower, double upper);
    void updateLineStyleBox();
    void onDoubleclickChannelsTree(QModelIndex index);
    void onDoubleclickTagsTree(QModelIndex index);
    void itemSelected(const QItemSelection &selected, const QItemSelection &deselected);

    void on_pushButton_allTags_clicked();
    void on_lineEdit_chfilter_textChanged(const QString &text);
    void on_checkBox_hideCh_clicked(bool checked);
    void on_lineEdit_tagFilter_textChanged(const QString &text);
    void on_checkBox_hdTags_clicked(bool checked);
    void on_comboBox_tagFilterType_currentIndexChanged(int index);
    void on_pushButton_addSelectedTags_clicked();
    void on_pushButton_clearSelectedTags_clicked();
    void on_pushButton_reportSelectedTags_clicked();

    void on_pushButton_viewTableOrChart_clicked(bool checked);
    void on_pushButton_goInterval_clicked();
    void on_pushButton_nextRecords_clicked();
    void on_pushButton_prevRecords_clicked();

    void on_radioButton_dt_interval_clicked(bool checked);
    void on_radioButton_dt_winlast_clicked(bool checked);
    void on_radioButton_dt_ondt_clicked(bool checked);
    void on_radioButton_thisDateTime_clicked(bool checked);
    void on_radioButton_specDateTime_clicked(bool checked);
    void on_comboBox_dateType_currentIndexChanged(int index);
    void on_radioButton_alldata_clicked(bool checked);
    void on_radioButton_stats_clicked(bool checked);
    void on_comboBox_statsPeriod_currentIndexChanged(int index);
    void on_comboBox_statsType_currentIndexChanged(int index);

    void on_radioButton_fixValAxis_clicked(bool checked);
    void on_radioButton_dynamicValAxis_clicked(bool checked);
    void on_radioButton_ucValAxis_clicked(bool checked);
    void on_spinBox_valHigh_valueChanged(int value);
    void on_spinBox_valLow_valueChanged(const QString &text);
    void on_pushButton_print_clicked();

    void on_toolButton_applyAlarmFilter_clicked();
    void on_toolButton_applyEventFilter_clicked();

    // ---- exports, saved queries and favourites ----
    void on_toolButton_export_filter_period_excell_clicked();
    void on_toolButton_export_filter_period_csv_clicked();
    void on_toolButton_export_filter_period_html_clicked();
    void on_toolButton_export_filter_period_xml_clicked();
    void on_toolButton_export_filter_alarmLogs_html_clicked();
    void on_toolButton_export_filter_alarmLogs_xml_clicked();
    void on_toolButton_export_filter_alarmLogs_xls_clicked();
    void on_toolButton_export_filter_alarmLogs_csv_clicked();
    void on_toolButton_export_filter_eventLogs_html_clicked();
    void on_toolButton_export_filter_eventLogs_xml_clicked();
    void on_toolButton_export_filter_eventLogs_xls_clicked();
    void on_toolButton_export_filter_eventLogs_csv_clicked();
    void on_pushButton_showHideSF_clicked(bool checked);

    // No reply within the query time-out (client mode).
    void onQueryTimeout();

protected:
    // ---- set-up and connection ----
    void initClass();
    void initClassFinal();
    void initProjectDbModels();
    void initLogDbModels();
    void initGui();
    void updateGuiForCurrentConfig();
    void print_debug_message(const QString &text);

    // ---- queries, results and paging ----
    void addIndexIntoSelecteds(QModelIndex index);
    void plotSelectedTags();
    void getSelectedTagsIntoQuery();
    void initFilterView();
    void readGuiSettingsIntoQuery();
    void convertTimeDefToTimeInterval(TimeIntervalDef &interval);
    void runLatestQueryOnPage();
    void updateRecords(RecordLoadDir dir);
    // client mode: asks the server for a page, bounded by the times of the
    // page shown (rows of a boundary second may show on two pages)
    void sendRemotePage(ReportQueryData work, RecordLoadDir dir);
    void updateGuiForFilter(ReportQueryData *query);
    ReportQueryData collectFilterData_alarms();
    void updateGuiForAlarmFilter(ReportQueryData *query);
    ReportQueryData collectFilterData_events();
    void updateGuiForEventFilter(ReportQueryData *query);
    ReportQueryData collectFilterData_tags();
    void updateColumnActions();

    Ui::ReportWidget *ui = nullptr;

    bool dbConnected = false;
    PageID currentPage = PAGE_REPORTSELECTION;
    LoginData loginData;
    DatabaseType dbType = DB_PGSQL;
    QString connectError; // the project database's, of the last failed connection

    // the connection: GUI-thread database objects and table engine
    ProjectDatabase *projectDb = nullptr;
    ProjectDatabase *logDb = nullptr;
    ReportEngine *reportEngine = nullptr;
    // the trend side: its thread, whose database object and engine live in
    // (and are made and deleted by) that thread
    TrendEngineThread *trendThread = nullptr;
    ReportEngine *trendEngine = nullptr;

    // models of projectDb and the filters over them
    TagChannelItemModel *tchModel = nullptr;
    QStandardItemModel *tagModel = nullptr;
    QStandardItemModel *alarmModel = nullptr;
    QStandardItemModel *channelModel = nullptr;
    TagFilterModel *tagFilterModel = nullptr;
    AlarmFilterModel *alarmFilterModel = nullptr;
    ChannelFilterModel *channelFilterModel = nullptr;
    // created by loadSelectedListModel; released with the connection
    QStandardItemModel *selectedTagsModel = nullptr;
    QStandardItemModel *favAlarmsModel = nullptr;

    // shared with the three saved-query panes, whose rows point at its
    // entries: it is never copied, and entries keep their place
    QList<ReportQueryData> savedQueries;
    ReportQueryData latestQuery;
    ReportQueryData latestAlarmQuery;
    ReportQueryData latestEventQuery;

    SavedFilters *savedFiltersTags = nullptr;
    SavedFilters *savedFiltersAlarms = nullptr;
    SavedFilters *savedFiltersEvents = nullptr;
    AlarmFilterWidget *alarmFilterWidget = nullptr;
    AlarmColumnsWidget *alarmColumnsWidget = nullptr;
    TimeIntervalWidget *alarmTimeWidget = nullptr;
    TimeIntervalWidget *eventTimeWidget = nullptr;

    QTimer *tipTimer = nullptr;
    QPointer<QWidget> tipWidget;
    QString tipText;

    int pageIndex = 0;
    bool noMoreNewData = false;
    bool intervalApplied = false;

    // client mode (operator station)
    station::Comm *comm = nullptr;
    TagChannelItemModel *clientTchModel = nullptr;
    RemoteReportEngine *remoteEngine = nullptr;
    QTimer *queryTimeoutTimer = nullptr;
    // the shown reply of each kind (tag logs, alarm logs, event logs): a
    // reply of one kind leaves the others in their views
    QPointer<QAbstractItemModel> resultProxies[3];
    // holds the replies as received, for the exports (no database here)
    ReportEngine *receivedReports = nullptr;
    QPointer<QStandardItemModel> placeholderModel;
    // what the last query asked for
    ReportContent content = CONTENT_TAGLOGS;
    qint64 lastRequestNo = 0;
    // client mode: sends a query to the server, remembering its number
    void sendRemoteQuery(const ReportQueryData &query);
    // False on an SQLite project: no history is kept there.
    bool keepsHistory() const;
    // The status line says why an SQLite project's reports stay empty; true
    // when it did.
    bool sayIfNoHistory();
    void stopBusyViews();
    // Hands the reply of a kind (null: none) to the exports.
    void setReceivedReport(ReportContent kind, QAbstractItemModel *model);

private:
    // the query side's helpers
    static void notify(NoticeKind kind, QWidget *parent, const QString &title, const QString &text);
    static qint64 nowMs();
    // The export file (format an ExportFormat) the user picks, with its
    // extension; empty when cancelled.
    QString askSaveFileName(int format, const QString &filter);
    QList<int> hiddenAlarmColumns() const;
    // The whole tag report (format an ExportFormat) into a file the user picks.
    void exportTagReport(int format, const QString &filter);
    // The engine whose models the exports write: the database's, or in the
    // station the one holding the server's replies.
    ReportEngine *exportingEngine() const;
    // The box of a failed export: the file and the reason.
    void exportFinished(bool ok, const QString &fileName);
    // The "Database Error" box when the last report read failed (on SQLite
    // the status line instead); true then.
    bool reportFailed();
    void labelAlarmColumns(QAbstractItemModel *model);
    void labelEventColumns(QAbstractItemModel *model);
    reportdesk::SavedQueryStore &filterStore();
    reportdesk::ReportPager pager;
    reportdesk::SavedQueryStore queryStore;
    QString queryStoreProject;

    void construct(const QStringList *arguments);
    // The form and its set-up, without a connection.
    void buildForm();
    static QString titleText();
    // The default locale from the reporter's settings; once a window.
    void applyReporterLocale();
    bool localeApplied = false;
    bool connectDatabases();
    // The set-up a fresh connection needs: result table, saved queries, header texts.
    void setUpConnectionViews();
    // The saved-query panes filled from the project's folder.
    void setUpSavedQueries();
    // The titles of the channel and tag trees' columns; again whenever the
    // models get their columns anew (the station fills them after login).
    void applyTreeTitles();
    // Stops the trend thread and deletes the engines, database objects and
    // the models made over them; the views and panes are left without models.
    void releaseConnection();
    bool startTrendEngine();
    // The login handed to the database objects, with the window's type.
    LoginData projectDbLogin() const;
    void stopTrendEngine();
};

#endif
