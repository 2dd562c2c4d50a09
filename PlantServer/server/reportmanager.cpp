/*
 * Runs the reporter. init opens the database connection and the report engine, and
 * onProcessMessage hands each station message to the ReportComm child. That child calls back into
 * generateResponse, generateTagLogs and restrictToReadable. The database and engine are created
 * anew on each initDBServer, and a two-second single-shot timer builds the tag-channel model after
 * each connection attempt. Database loss and return are passed on as this object's own signals.
 */
#include "reportmanager.h"

#include "alarmhandler.h"
#include "coreapp.h"
#include "projectdatabase.h"
#include "reportcomm.h"
#include "reportengine.h"
#include "rightscheck.h"

#include <QDebug>
#include <QSet>

#include <cmath>
#include <limits>

namespace plantserver {

ReportManager::ReportManager(QObject *parent)
    : QObject(parent)
    , m_timer(this)
{
    m_timer.setInterval(2000);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ReportManager::lagInitModel);
    mReportComm = new ReportComm(this);
    // A signal-to-signal connection: the comm's answers leave through this object's sendMessage.
    connect(mReportComm, &ReportComm::sendMessage, this, &ReportManager::sendMessage);
}

ReportManager::~ReportManager()
{
    // Emitted from the destructor, so listeners learn that the reporter is being deleted.
    emit finished();
}

void ReportManager::init()
{
    if (!initDBServer()) {
        m_state = STATE_CONNECT_DB_ERROR;
        qDebug().noquote() << QStringLiteral("[  ERR ] Cannot connect to project database  %1 !").arg(mData.dbName);
        return;
    }
    // On success the state passes through DB_OK and ends at SERVER_OK at once.
    m_state = STATE_CONNECT_DB_OK;
    qDebug().noquote() << QStringLiteral("[  OK  ] Connected to project database  %1").arg(mData.dbName);
    m_state = STATE_CONNECT_SERVER_OK;
}

bool ReportManager::initDBServer()
{
    // A second init (a reconnect) replaces the old connection.
    delete m_reportEngine;
    // The engine is deleted first because it was built on the old database object.
    delete dbInstance;
    dbInstance = new ProjectDatabase(DatabaseType(mData.dbType), mData.dbName, this);
    m_reportEngine = new ReportEngine(dbInstance, this);
    dbInstance->setLoginInfo(mData);
    connect(dbInstance, &ProjectDatabase::databaseLost, this, &ReportManager::databaseLost);
    connect(dbInstance, &ProjectDatabase::databaseBack, this, &ReportManager::databaseBack);
    const bool ok = dbInstance->connectDataBase(false);
    if (!ok)
        qDebug().noquote() << dbInstance->lastError();
    // Started even when the connection fails, so the model build is still tried two seconds later.
    m_timer.start();
    return ok;
}

void ReportManager::lagInitModel()
{
    if (dbInstance)
        dbInstance->initTagChannelItemModel();
}

bool ReportManager::checkDatabase()
{
    return dbInstance && dbInstance->ensureConnected(true);
}

void ReportManager::onProcessMessage(kavo::mRti::msg::Message message, UserData_t user)
{
    checkDatabase(); // answered either way: without the database, with no rows
    mReportComm->onMessageReceived(message, user);
}

QByteArray ReportManager::generateResponse(ReportQueryData query)
{
    // The engine keeps the query. An unknown content type gets no engine output and returns the
    // failure text.
    m_reportEngine->setQueryData(query);
    switch (query.contentType) {
    case CONTENT_TAGLOGS:
    case CONTENT_TAGSTATS:
        m_reportEngine->populateReportModelOnQuer(query);
        return m_reportEngine->generateReportXmlOutput();
    case CONTENT_ALARMLOGS:
        m_reportEngine->populateAlarmLogsModel();
        return m_reportEngine->generateAlarmLogsXmlOutput(QList<int>());
    case CONTENT_EVENTLOGS:
        m_reportEngine->populateEventLogsModel();
        return m_reportEngine->generateEventLogsXmlOutput();
    }
    return QByteArray(ReportEngine::FailureText);
}

double ReportManager::generateResponse(pQueryValueRequest_t request)
{
    return dbInstance ? dbInstance->computeQueryValue(request) : std::numeric_limits<double>::quiet_NaN();
}

QList<TagLog> ReportManager::generateTagLogs(ReportQueryData query)
{
    // With no database the list is empty; thinning applies only to sampled queries.
    QList<TagLog> rows = dbInstance ? dbInstance->tagLogs(query) : QList<TagLog>();
    if (query.reptypedef.repTip == REPORT_ALLDATASAMPLED)
        thinTrendRows(rows);
    return rows;
}

void ReportManager::thinTrendRows(QList<TagLog> &rows)
{
    const int count = rows.size();
    if (count < 400)
        return;
    // The count is at least 400 here, so step is at least 2. With 450 rows the step is 2: rows at
    // even positions stay, and odd ones go unless they rose by 10 or more over the row before. The
    // first and last rows are never examined.
    const int step = count / 200;
    // Each row is compared with the one before it as read: removals happen
    // only above the position looked at.
    for (int i = count - 2; i >= 1; --i) {
        if (i % step == 0)
            continue;
        const double rise = rows.at(i).data_value - rows.at(i - 1).data_value;
        if (rise < 10.0) // false for NaN: the row stays
            rows.removeAt(i);
    }
}

void ReportManager::restrictToReadable(ReportQueryData &query, const UserData_t &user)
{
    // No tag or alarm has id -1: a list of it alone reads nothing, where an
    // empty list would read everything or fail.
    const QList<int> nothing{-1};

    TagFilterDef &tags = query.tagfilter;
    // A selected list is taken as given, as is the given list when there is no database. Any other
    // filter type is turned into ids by the database.
    QList<int> tagIds = tags.ftip == TAGS_SELECTEDS || !dbInstance ? tags.itemIdList
                                                                    : dbInstance->tagIdsOfFilter(tags);
    QList<int> readableTags;
    for (int id : qAsConst(tagIds)) {
        qint64 read1 = 0;
        qint64 read2 = 0;
        CoreApp::getTagReadAccess(id, &read1, &read2);
        if (RightsCheck::hasRights(read1, read2, user.rights, user.rights2))
            readableTags.append(id);
    }
    tags.ftip = TAGS_SELECTEDS;
    tags.itemIdList = readableTags.isEmpty() ? nothing : readableTags;

    AlarmFilterDef &alarms = query.alarmfilter;
    // The asked ids are held as a set, so duplicates collapse. Ids of no defined alarm are
    // dropped, since only defined alarms are walked.
    const QSet<int> asked(alarms.itemIdList.cbegin(), alarms.itemIdList.cend());
    QList<int> readableAlarms;
    for (const pAlarmItem_t &a : AlarmHandler::instance()->definedAlarmList()) {
        // a class filter without ids reads the class's alarms; ids always count
        const bool wanted = asked.contains(a.Id)
                            || (alarms.ftip == ALARMS_UNDER_CLASS && asked.isEmpty()
                                && a.alarm_class == alarms.alarmclass);
        if (wanted && RightsCheck::hasRights(a.readRight1, a.readRight2, user.rights, user.rights2))
            readableAlarms.append(a.Id);
    }
    alarms.ftip = ALARMS_SELECTEDS;
    alarms.itemIdList = readableAlarms.isEmpty() ? nothing : readableAlarms;
}

} // namespace plantserver
