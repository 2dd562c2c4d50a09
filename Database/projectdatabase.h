#ifndef PROJECTDATABASE_H
#define PROJECTDATABASE_H

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QVector>
#include <QSet>
#include <atomic>
#include <deque>
#include <functional>
#include <QObject>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include "definitions.h"
#include "logpagestart.h"
#include "queryvaluerequest.h"
#include "reportquerydata.h"
#include "reportrow.h"

class QSqlQuery;
class QSqlTableModel;
class QStandardItemModel;
class QThread;
class TagChannelItemModel;
class UserModel;
class SqlQueryModel;

// One object per database connection (PostgreSQL or SQLite). A connection is
// used only by the thread that opened it: connect the object in the thread that
// will use it. Calls from any other thread are refused with one log line.
class ProjectDatabase : public QObject
{
    Q_OBJECT
public:
    explicit ProjectDatabase(DatabaseType dbType, const QString &proName, QObject *parent = nullptr);
    ~ProjectDatabase() override;

    // login data and type
    void setLoginInfo(const LoginData &loginData);
    void setDataBaseName(const QString &name);
    void setUserName(const QString &uname);
    void setPassword(const QString &pwd);
    DatabaseType getDbType() const;
    bool dbIsValid();

    // connection
    bool connectDataBase(bool withDbPool);
    bool connectOnlyDataBase();
    QString lastError();
    QString connectionName() const { return m_connectionName; }

    // statement runners (main connection only)
    bool executeQuery(const QString &sql);
    // With bound values (placeholders in the text); logs the text, never the values.
    bool executeQuery(const QString &sql, const QVariantMap &values);
    QVariant queryCustomCommand(const QString &query);
    // Runs one statement (the caller has checked it is one) prepared, inside a
    // read-only transaction that is rolled back; the first column of the first
    // row (null without a row) in value. Failed when the statement could not
    // run; Refused when it tried to write. error gets the database's text.
    enum class ReadOnlyResult { Value, Failed, Refused };
    ReadOnlyResult queryReadOnlyValue(const QString &sql, QVariant *value, QString *error);
    QVariantList queryCustomCommandForColumn(const QString &query, int col);

    // project schema
    bool initQueries();
    bool createTable_kanalList();
    bool createTable_tagList();
    bool createTable_alarmlar();
    bool createTable_users();
    bool createTable_accessRights();
    bool createTable_userGroups();
    bool createTable_projectStats();
    bool createTables();
    void dropPublicTables();
    void removeAllTagChannels();
    void removeAllUserData();
    void fixTagIdSequence();
    bool checkIfRelationExists(const QString &tab);
    bool checkIfColumnExists(const QString &table, const QString &column, bool init);
    bool checkIfTableNameUptoDate(const QString &table_oldname, const QString &table_newname);
    bool renameTableTo(const QString &table_oldname, const QString &table_newname);
    bool checkIfSequenceNameUptoDate(const QString &seq_oldname, const QString &seq_newname);
    bool renameSequenceTo(const QString &seq_oldname, const QString &seq_newname);

    // list loaders; the caller owns the returned records
    QList<pEtiketDef_t *> tagList(int chId);
    QList<pKanalDef_t *> kanalList();
    QList<pAlarmItem_t *> alarmList(const QString &classname = QString());
    QList<UserData_t *> userList();
    QList<GroupInfo *> groupList();
    QList<RightInfo *> rightsDataList();

    // users, groups and rights; pool; upgrade (usertables.cpp)
    void compatibilityCheck();
    void createDBPool();
    void closePoolDbs();
    bool init_accessRightsData();
    bool init_groupsData();
    QList<QSqlDatabase> pool() const { return databasePool; }

    bool initUserListModel();
    bool initAccessRightsModel();
    bool initGroupsListModel();
    void initUserDataModel(QString uName);
    void initGroupDataModel(int id);
    void initGroupMembers(int groupid);
    void initGroupNonMembersModel(int groupid);
    void initUserMemberOfGroupsModel(QString uName);
    void initUserNonMemberOfGroupsModel(QString uName);
    SqlQueryModel *userListModel() const { return m_userListModel; }
    SqlQueryModel *userDataModel() const { return m_userDataModel; }
    QSqlTableModel *getAccessRightsModel() const;
    SqlQueryModel *getGroupsListModel() const { return m_groupsListModel; }
    SqlQueryModel *getGroupDataModel() const { return m_groupDataModel; }
    SqlQueryModel *getGroupMembersModel() const { return m_groupMembersModel; }
    SqlQueryModel *getGroupNonMembersModel() const { return m_groupNonMembersModel; }
    SqlQueryModel *getUserMemberOfGroupsModel() const { return m_userMemberOfGroupsModel; }
    SqlQueryModel *getUserNonMemberOfGroupsModel() const { return m_userNonMemberOfGroupsModel; }

    void addUserToGroup(QString uName, int groupid);
    void removeUserFromGroup(QString uName, int groupid);
    bool insertUser(QString uName);
    bool insertUser(UserData_t uInfo);
    bool updateUser(UserData_t uInfo, bool withpwd);
    bool updateUserPwd(UserData_t uInfo);
    bool checkUser(QString uName);
    bool insertGroup(GroupInfo gInfo);
    bool updateGroup(GroupInfo gInfo);
    bool insertRight(RightInfo rInfo);
    QList<QString> rightsList();
    // The password a user made from a bare name gets; the setting
    // "Users/DefaultPassword" of the program, "quendral" when unset.
    static QString defaultUserPassword();
    // Writes a statement into "DebugQuery_<suffix>.txt" in the home folder.
    void debugQuery(QString sql, QString suffix);

    // authentication and effective rights
    bool getUser(QString uName, UserData_t &udat);
    qint64 rightsFromGroups(qint64 groups);
    qint64 rightsFromGroups2(qint64 groups);
    qint64 rights2FromGroups(qint64 groups);
    qint64 rights2FromGroups2(qint64 groups);
    qint64 getGroupRight(int id);
    qint64 getGroupRight2(int id);

    // log schema (logtables.cpp)
    bool initLogQueries();
    bool createSchema_logs();
    bool createTable_tagLog();
    bool createTable_alarmLog();
    bool createTable_event_log();
    bool createSimpleView();
    bool createTaglogIndexes();
    bool createLCTTables();
    bool createAAlrmTables();
    bool createTable_agrTables();
    bool createLogTables();
    bool createViews();
    bool createFunctions();
    bool createTrigger();

    // report query pieces and whole report statements (logqueries.cpp)
    QString tableNameFromQueryData(ReportQueryData rep);
    QString statsNameFromQueryData(ReportQueryData rep);
    void structToQuery(ReportTypeDef def, QString &timeUnit, int &timeConst);
    // valueColumn: the value the statement reads, "<table>.data_value" for raw
    // logs or the statistic column of an aggregate table
    void structToQuery(DataRangeDef def, QString &dataFilter,
                       const QString &valueColumn = QStringLiteral("data_value"));
    void structTo_QueryTimeInterval(ReportQueryData rep, QString &timeLimitCond);
    void structTo_QueryTagFilter(ReportQueryData rep, QString &tagIDStr, QString &extCond, QString &extFrom);
    void structToQuery(TagFilterDef def, QString &tagIDStr, QString &extCond, QString &extFrom);
    // The project's tags a filter names (the ids themselves for a list of ids).
    QList<int> tagIdsOfFilter(const TagFilterDef &def);
    QString date_trunc(ReportTypeDef reptip);
    QString getTagAveragesLogsQuery(ReportQueryData repquery);
    QString getTagDifferencesLogsQuery(ReportQueryData repquery);
    QString getTagIntervalLogsStatsQuery(QList<int> tagIDs, qint64 start, qint64 end);

    // single values computed from the log database (logtables.cpp)
    QString getReportQuery(QList<int> ids, qint64 start, qint64 end);
    float getAverageTagValue(int tagId, qint64 start, qint64 end, bool &ok);
    float getAverageTagValue(int tagId, PeriodType period, qint64 periodStart);
    qint64 getTagLastChangeTime(int tagId);
    float getLatestNonNullValue(int tagId);
    float getPreviousAverages(pQueryValueRequest_t r);
    float getPreviousDifferences(pQueryValueRequest_t r);
    float getAveragesWithinCurrent(pQueryValueRequest_t r);
    double getDifferencesWithinCurrent(pQueryValueRequest_t r);
    float getTagValueChangeBetween(int tagId, qint64 from, qint64 to);
    double getChange(int tagId, qint64 time, ReportType type);
    QList<ReportRow *> *getIntervalLogs(PeriodType period, QList<int> ids, QDateTime from, QDateTime to, int factor);
    double getLogNearestToDate(qint64 dt, int tagID);
    // The value a page's database-value text asks for (types 0..6), NaN for
    // anything else.
    double computeQueryValue(pQueryValueRequest_t r);
    static void calculateStartEnd(qint64 t, int unit, qint64 &start, qint64 &end);
    static qint64 formattedTimeToMs(qint64 t, const QString &format);
    static qint64 yearInMs(qint64 t);
    static qint64 monthInMs(qint64 t);
    static qint64 weekInMs(qint64 t);
    static qint64 dayInMs(qint64 t);
    static qint64 hourInMs(qint64 t);
    // Unit lengths of database values: minute .. month (30 days), year (365 days).
    static qint64 unitLengthMs(int unit);
    // "logs.tag_log_agrmin" .. "logs.tag_log_agryear"; empty for PERIOD_ALL.
    static QString aggregateTableName(PeriodType period);
    // Moves t to the start of its local period and then by count periods.
    static void shiftPeriod(PeriodType period, qint64 &t, int count);

    // trend reads, report query models and change tables (logreports.cpp)
    QList<TagLog> tagLogs(ReportQueryData repData);
    void tagLogs_alldata(ReportQueryData repData, QList<TagLog> &mTagLogs);
    void tagLogs_sampled(ReportQueryData repData, QList<TagLog> &mTagLogs);
    void tagLogs_averages(ReportQueryData repData, QList<TagLog> &mTagLogs);
    void tagLogs_differences(ReportQueryData repData, QList<TagLog> &mTagLogs);
    void tagLogs_stats(ReportQueryData repData, QList<TagLog> &mTagLogs);
    // Alarm log rows of the alarms between start and end (both excluded), in
    // the database's order; the state and the texts are not read.
    QList<AlarmLog> alarmLogs(QList<int> alarmIds, qint64 start, qint64 end);

    // log writers and maintenance (logwriters.cpp)
    bool runSqlOnDB(QSqlDatabase &db, const QString &sql);
    bool threadedSql(QSqlDatabase &db, const QString &sql);
    // Delete the rows older than the given days; true when the delete ran.
    bool clearTagLogs(int days);
    bool clearAlarmLogs(int days);
    bool clearEventLogs(int days);
    bool backupLogs(const QString &path, int days);
    bool checkLctIfTagExists(int tagId);
    bool checkAAlogIfAlmExists(int alarmId);
    // The active-alarm table as it was left at the last stop.
    QList<AlarmLog> activeAlarms();
    bool isOpened() const;
    // Index of the pool connection the last tag log row went to; -1 for the
    // main connection (no pool).
    int lastTagLogConnection() const { return m_lastTagLogConnection; }
    // Rows gathered by bufferTagLog and not written yet.
    int bufferedTagLogs() const;

    // ---- a connection that comes back (reconnection.cpp) ----
    // A lost PostgreSQL connection (closed by the server, or gone with it) is
    // reopened by this object in its own thread, first after firstMs, then
    // after doubling waits up to maxMs. Rows to write wait meanwhile, at most
    // maxBufferedRows of them; past it the oldest are dropped and counted.
    static void setReconnectBackoff(int firstMs, int maxMs);
    void setMaxBufferedRows(int rows) { m_maxBufferedRows = qMax(1, rows); }
    bool connectionLost() const { return m_lost; }
    // Rows waiting for the database (tag rows and other writes).
    int waitingRows() const;
    // Rows dropped past the bound and not reported yet.
    qint64 droppedRows() const;
    // Whether the connection can be used now. With probe an open PostgreSQL
    // connection is asked first, and a lost one is tried again at once (at
    // most once a second): for a login or request that waits for an answer.
    bool ensureConnected(bool probe = false);
    void fillLogsForQuery(QString sql, QList<TagLog> &mTagLogs);
    QString createAgrQueryFor(QList<int> tagIDs, PeriodType period, qint64 startDate, qint64 endDate);
    QString createRandSampQueryFor(QList<int> tagIDs, qint64 startDate, qint64 endDate);

    SqlQueryModel *tagLogQueryModel() const { return m_tagLogQueryModel; }
    SqlQueryModel *eventLogQueryModel() const { return m_eventLogQueryModel; }
    SqlQueryModel *alarmLogQueryModel() const { return m_alarmLogQueryModel; }
    SqlQueryModel *tagAveragesLogsQueryModel() const { return m_tagAveragesLogsQueryModel; }
    SqlQueryModel *tagDifferencesLogsQueryModel() const { return m_tagDifferencesLogsQueryModel; }
    SqlQueryModel *tagIntervalLogsStatsQueryModel() const { return m_tagIntervalLogsStatsQueryModel; }
    void initAlarmLogQueryModel();
    void updateTaglogQueryModel(ReportQueryData repquery);
    // offset >= 0 pages exactly: rows ordered by time, then row id, after
    // skipping offset rows of the chosen end; offset < 0 gives the plain page.
    void updateTaglogQueryModelPartial(ReportQueryData repquery, int limitval, int offset = -1);
    void updateTagStatsLogsPartial(ReportQueryData repquery, int limitval);
    // Exact pages for the report window: limitval rows from the page start,
    // ordered by time and then row id (tag logs) or tag id (statistics), so
    // every row of the interval falls on exactly one page however many share
    // a millisecond.
    void updateTaglogQueryModelPage(ReportQueryData repquery, int limitval, LogPageStart start);
    void updateTagStatsLogsPage(ReportQueryData repquery, int limitval, LogPageStart start);
    // The unordered statements of the tag and statistics tables of a query.
    QString tagLogReportStatement(ReportQueryData repquery, bool withRowId = false);
    QString tagStatsReportStatement(ReportQueryData repquery);
    void updateEventlogQueryModel(ReportQueryData repquery);
    void updateAlarmLogQueryModel(ReportQueryData repquery);
    // Why the last report model refill failed, empty after one that worked. A
    // refill that fails on a lost connection reopens it once and runs again.
    QString lastReportError() const { return m_lastReportError; }
    // The rows of the tag or statistics table of a query; -1 when unknown.
    qint64 tagReportRowCount(ReportQueryData repquery);
    // False for a tag filter expression whose "&" or "|" lacks a word on
    // either side (it would make no valid statement).
    static bool validFilterExpression(QString text);
    void updateTagAverageslLogs(ReportQueryData repquery);
    void updateDifferenceslLogs(ReportQueryData repquery);
    void updateTagAverageslLogsStats(QList<int> tagIDs, qint64 start, qint64 end);
    bool checkValueRange(DataRangeDef def, float val);

    void updateMinutelyChanges(ReportQueryData repquery, QStandardItemModel *model);
    void updateHourlyChanges(ReportQueryData repquery, QStandardItemModel *model);
    void updateDayLongChanges(ReportQueryData repquery, QStandardItemModel *model);
    void updateWeeklyChanges(ReportQueryData repquery, QStandardItemModel *model);
    void updateMonthlyChanges(ReportQueryData repquery, QStandardItemModel *model);
    void updateYearlyChanges(ReportQueryData repquery, QStandardItemModel *model);
    void updateHelper(ReportQueryData repquery, QStandardItemModel *model, qint64 targTime);
    void updateLatestValues(ReportQueryData repquery, QStandardItemModel *model);

    // The time the log side takes as now; a fixed time for tests, 0 for the clock.
    void setNowForTesting(qint64 ms) { m_nowForTesting = ms; }
    qint64 nowMs() const;

    // cleaned script sections, for callers that inspect the schema text
    const QStringList &queries() const { return m_queries; }
    const QStringList &logQueries() const { return m_logqueries; }

    // the dialect cleaning of a schema script
    static void cleanScript(QString &script, int dbType);

    SqlQueryModel *getTagStatsQueryModel() const { return m_tagStatsQueryModel; }
    UserModel *userModel() const { return m_userModel; }

    // ---- cell edits (celledits.cpp), model set and loaders (modelloaders.cpp),
    //      users and alarm subscriptions (alarmsubscriptions.cpp) ----
    QString indexToChannellistColumn(int index);
    QString indexToTaglistColumn(int index);
    QString indexToAlarmlistColumn(int index);
    TagChannelItemModel *tagChannelItemModel() const { return m_tagChannelItemModel; }
    SqlQueryModel *tagListModel() const { return m_tagListComboBoxModel; }
    SqlQueryModel *alarmListModel() const { return m_alarmListComboBoxModel; }
    SqlQueryModel *detailTagListModel() const { return m_detailTagListModel; }
    void initTagChannelItemModel();
    void initAlarmModel();
    void initTagListModel();
    void initAlarmListModel();
    void initDetailTagListModel();
    void initUserModel();
    void initAlarmsOfUserModel(int userId) const;
    // False when a statement failed; an alarm id without a row writes nothing.
    bool subscribeUserToAlarm(int userId, int alarmId);
    bool unsubscribeUserFromAlarm(int userId, int alarmId);
    // ---- end of cell edits, model set and subscriptions ----

    // ---- channel, tag and alarm editing (channeltagediting.cpp) ----
    // Id of a record that was not loaded or not stored.
    static constexpr int kNotStoredId = -111;
    QVariant insertTag(pEtiketDef_t *tag);
    void insertTagWithId(pEtiketDef_t *tag);
    QVariant insertChannel(pKanalDef_t *channel);
    QVariant insertChannelWithId(pKanalDef_t *channel);
    QVariant insertAlarm(pAlarmItem_t *alarm);
    void insertAlarmWithId(pAlarmItem_t *alarm);
    void deleteChannel(int channelId);
    void deleteTag(int tagId);
    void deleteAlarm(int alarmId);
    bool deleteAlarmClass(const QString &className);
    void loadTagInfo(int tagId, pEtiketDef_t &tag);
    void loadAlarmInfo(int alarmId, pAlarmItem_t &alarm);
    bool checkIfTagnameExists(const QString &tagName);
    bool checkIfAlarmnameExists(const QString &alarmName);
    bool checkIfChannelnameExists(const QString &channelName);
    bool checkIfAlarmClassNameExists(const QString &className);
    // duplication (duplication.cpp)
    pEtiketDef_t dublicateTag(int tagId);
    pEtiketDef_t dublicateTag(int tagId, const QString &prefix, int channelId);
    pEtiketDef_t dublicateTag(const pEtiketDef_t &templ);
    pAlarmItem_t dublicateAlarm(int alarmId);
    pAlarmItem_t dublicateAlarm(const pAlarmItem_t &templ);
    pKanalDef_t dublicateChannel(int channelId, const QString &prefix);
    QString dublicateAlarmClass(const QString &className, const QString &prefix);

private:
    bool fetchTag(int tagId, pEtiketDef_t &tag);
    bool fetchAlarm(int alarmId, pAlarmItem_t &alarm);
    bool runBoundDelete(const QString &sql, const QString &placeholder, const QVariant &value);
    bool nameInUse(const QString &sql, const QString &placeholder, const QString &name);
    void storeTagCopy(pEtiketDef_t &tag);
    void storeAlarmCopy(pAlarmItem_t &alarm);
    // ---- end of channel, tag and alarm editing ----

signals:
    void error(QString err);
    void finished();
    // The connection was lost; it is being reopened, rows wait for it.
    void databaseLost();
    // The connection is open again; droppedRows went past the bound meanwhile.
    void databaseBack(qint64 droppedRows);
    // The first row dropped past the bound in this outage or slow spell.
    void waitingRowsDropped(int bound);
    // A slow database caught up with the rows (the connection stayed open);
    // droppedRows went past the bound meanwhile.
    void waitingRowsCaughtUp(qint64 droppedRows);
    void authUserResponse(bool auth, UserData_t ud, int seskey);
    // The login could not be checked (the database is away): neither
    // accepted nor refused.
    void authUserUnchecked(UserData_t ud, int seskey);

public slots:
    // False when the statement failed.
    bool queryCommand(SQL_TABLE_ID tableName, int index, int elementID, int val);
    bool queryCommand(SQL_TABLE_ID tableName, int index, int elementID, QString val);
    bool authenticateUser(UserData_t ud, int seskey);
    // log writers (logwriters.cpp)
    bool logTagData(TagLog tlog);
    // The logger's road for the 3 s pass, safe to call from any thread (the
    // producers connect directly): rows are gathered in one bounded buffer and
    // written as multi-row inserts by this object's thread, woken by at most
    // one queued call at a time, so a slow database cannot pile rows up in
    // the event queue past the bound.
    void bufferTagLog(TagLog tlog);
    // The rows of one refresh pass in one call.
    void bufferTagLogs(const QVector<TagLog> &tlogs);
    bool flushTagLogs();
    bool logTagDataList(const QList<TagLog> &tlogs);
    bool logAlarmData(AlarmLog alog);
    bool logEventData(EventLog elog);
    void clearLogs(LogType ltip, int days);
    bool updateAgrTables(qint64 msecs);
    // At most one vacuum per local day; true when this call ran it.
    bool vacuumDatabase();
    bool upsertLctData(TagLog tlog);
    void upsertLctRows(const QVector<TagLog> &tlogs);
    void initInsertLctData(TagLog tlog);
    bool upsertAlogData(AlarmLog alog);
    bool removeAlogData(AlarmLog alog);
    void initInsertAAlogData(AlarmLog alog);
    void disconnectDataBase();

private slots:
    void retryConnection();
    // The queued wake-up of the tag row writer: one chunk, then the next call.
    void writeTagLogsWoken();

private:
    // After a failed statement: whether the connection is gone (then it is
    // marked lost and its reopening begins).
    bool noteFailure();
    void markLost();
    bool reopen();
    // Runs the write now, or keeps it (in order) while the database is away.
    bool writeOrKeep(std::function<bool()> write);
    // Drops the oldest tag rows past the bound; call with m_tagLogMutex held.
    // True for the first drop not yet said.
    bool dropPastBoundLocked();
    void dropPastBound();
    void writeWaiting();
    // Writes up to maxRows of the oldest waiting tag rows; false when a
    // statement failed. left gets the rows still waiting.
    bool writeTagLogChunk(int maxRows, int *left);
    void reportCaughtUp();
    bool writeAlarmLog(const AlarmLog &alog);
    bool writeEventLog(const EventLog &elog);
    bool writeLct(const TagLog &tlog);
    bool writeAlog(const AlarmLog &alog);
    bool deleteAlog(const AlarmLog &alog);
    bool writeTagLogs(const QList<TagLog> &tlogs, QList<TagLog> *unwritten);
    // Rows from..to of one day into table (the day's own or the partitioned
    // parent) as one statement; false when it failed.
    bool insertTagRows(QSqlDatabase &db, const QString &table, const QList<const TagLog *> &rows, int from, int to);

    static void cleanForSQLITE(QString &script);
    static void cleanForPGSQL(QString &script);
    static QStringList loadScript(const QString &path, int dbType, bool *ok);
    static QStringList splitStatements(const QString &section);
    static void writeDebugFile(const QString &path, const QString &text);
    QString likeTerm(const QString &column, const QString &token) const;
    bool refillModel(SqlQueryModel *model, const QString &sql, const char *debugName, bool clearFirst);
    // The connection of a report refill, opened again when it was closed;
    // false with the reason in m_lastReportError.
    bool reportConnectionReady(const char *operation);
    // After a failed statement: true when the connection had been lost and
    // is open again.
    bool reopenLostConnection();
    QList<int> tagIdsForQuery(const ReportQueryData &repquery, const QString &debugName);
    void setChangeHeaders(QStandardItemModel *model, const QString &second);
    static bool isPlainName(const QString &name);

    bool openConnection();
    void registerConnection();
    void releaseConnections(const char *operation);
    bool inConnectionThread(const char *operation) const;
    // A statement prepared once on a connection (the main one by default) and
    // kept while it stays open: each PostgreSQL prepare and its release are a
    // round trip. Not kept when the prepare fails; values are bound per use.
    QSqlQuery preparedQuery(const QString &sql, const QSqlDatabase *db = nullptr);
    void dropPreparedQueries() { m_prepared.clear(); }
    bool seedRows(const char *insertPattern);
    bool runSection(const QStringList &sections, int index);
    bool runStatement(QSqlQuery &q, const QString &sql);
    bool columnPresent(const QString &table, const QString &column);
    bool tableIsEmpty(const QString &table);
    void createModels();
    void releaseModels();
    void setSessionTimeZone();
    void logSqlError(const QSqlQuery &q, const QString &sql);
    bool fillModel(SqlQueryModel *model, const QString &sql, const QVariantMap &values);
    bool runBound(const QString &sql, const QVariantMap &values, bool logStatement);
    qint64 groupWord(int id, const char *column);
    qint64 wordFromGroups(qint64 membership, int firstGroup, const char *column);

    static std::atomic<int> m_uid;
    QStringList m_queries;
    QStringList m_logqueries;
    QSqlDatabase m_db;
    QString m_lastReportError;
    DatabaseType m_dbType;
    TagChannelItemModel *m_tagChannelItemModel = nullptr;
    UserModel *m_userModel = nullptr;
    SqlQueryModel *m_tagListComboBoxModel = nullptr;
    SqlQueryModel *m_alarmListComboBoxModel = nullptr;
    SqlQueryModel *m_detailTagListModel = nullptr;
    SqlQueryModel *m_alarmLogQueryModel = nullptr;
    SqlQueryModel *m_tagLogQueryModel = nullptr;
    SqlQueryModel *m_tagStatsQueryModel = nullptr;
    SqlQueryModel *m_eventLogQueryModel = nullptr;
    SqlQueryModel *m_tagAveragesLogsQueryModel = nullptr;
    SqlQueryModel *m_tagDifferencesLogsQueryModel = nullptr;
    SqlQueryModel *m_tagIntervalLogsStatsQueryModel = nullptr;
    SqlQueryModel *m_userListModel = nullptr;
    SqlQueryModel *m_userDataModel = nullptr;
    SqlQueryModel *m_userMemberOfGroupsModel = nullptr;
    SqlQueryModel *m_userNonMemberOfGroupsModel = nullptr;
    SqlQueryModel *m_groupsListModel = nullptr;
    SqlQueryModel *m_groupDataModel = nullptr;
    SqlQueryModel *m_groupMembersModel = nullptr;
    SqlQueryModel *m_accessRightsModel = nullptr;
    SqlQueryModel *m_groupNonMembersModel = nullptr;
    QList<QSqlDatabase> databasePool;
    static std::atomic<int> curRunDB;
    static std::atomic<int> countToLog;

    QString m_baseName;       // the name the object was constructed with
    QString m_connectionName; // the name m_db is registered under
    LoginData m_login;
    QThread *m_connectionThread = nullptr; // thread that registered m_db
    QObject *m_ownerContext = nullptr;     // lives in that thread: closes its connections there
    qint64 m_nowForTesting = 0;
    QHash<QString, QSqlQuery> m_prepared; // see preparedQuery, by connection and statement
    bool clearLogsOlderThan(const char *table, int days);
    QSqlDatabase &nextTagLogConnection();
    int m_lastTagLogConnection = -1;
    // The tag rows waiting for the database, filled from any thread. The
    // mutex guards them, the in-hand count, the dropped count and the flags.
    mutable QMutex m_tagLogMutex;
    std::deque<TagLog> m_tagLogBuffer;
    int m_tagRowsInHand = 0;        // taken by the writer, in a statement now
    bool m_tagLogFlushQueued = false; // one wake-up call in flight at most
    bool m_dropSaid = false;        // waitingRowsDropped said for this spell
    std::atomic<int> m_pendingCount{0}; // m_pendingWrites.size(), for other threads
    QSet<qint64> m_dayTables; // UTC day starts whose tag log table exists
    std::deque<std::function<bool()>> m_pendingWrites; // other rows waiting for the database
    std::atomic<int> m_maxBufferedRows{1000000};
    qint64 m_droppedRows = 0; // guarded by m_tagLogMutex
    std::atomic<bool> m_lost{false};
    bool m_wantOpen = false; // opened and not closed on purpose since
    bool m_retryScheduled = false;
    bool m_hadPool = false;
    bool m_writingWaiting = false;
    int m_backoffMs = 0;
    qint64 m_lastAttemptMs = 0;
    qint64 m_lastVacuumDay = -1; // local Julian day of the last vacuum
};

#endif // PROJECTDATABASE_H
