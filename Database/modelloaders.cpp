// The item and query models of the database object and the loaders that fill
// them from the project tables.
#include "projectdatabase.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

#include "rowreaders.h"
#include "sqlquerymodel.h"
#include "tagchannelitemmodel.h"
#include "usermodel.h"

using namespace rowreaders;

namespace {

const char *const kChannelQuery =
    "SELECT kanal_id,kanal_name, mediatype_id, sockettype_id, paritytype_id, protocoltype_id, serverport,listenport, "
    "serverip, filterip, comport, baudrate, databit, stopbit, responseto , connectionto, frameto, groupid, station, "
    "enabled, logicpropath,description FROM channels";

const char *const kTagQuery =
    "SELECT tag_id,tagname, kanal_id, polfreq, deviceaddress, variableaddress, variablesize, variabletype, macro, "
    "islogging, privilegelevel, tagtype, schedulerindex, loggingfreq, loggingmethod, readRight1, readRight2, "
    "writeRight1, writeRight2, keywords, enabled, description, unitname, protocolobjecttype  FROM tags";

pKanalDef_t loadedChannelRow(const QSqlQuery &q)
{
    pKanalDef_t c;
    c.Id = toInt(q, 0);
    c.Name = toText(q, 1);
    c.MediaType = static_cast<Media_Type>(toInt(q, 2));
    c.SocketType = static_cast<Socket_Type>(toInt(q, 3));
    c.Paritybit = static_cast<Parity>(toInt(q, 4));
    c.ProtokolType = static_cast<Protocol_Type>(toInt(q, 5));
    c.ServerPORT = static_cast<quint32>(toInt(q, 6));
    c.ListenPORT = static_cast<quint32>(toInt(q, 7));
    c.ServerIP = toText(q, 8);
    c.FilterIP = toText(q, 9);
    c.Comport = static_cast<quint32>(toInt(q, 10));
    c.Baudrate = static_cast<quint32>(toInt(q, 11));
    c.Databit = static_cast<quint32>(toInt(q, 12));
    c.Stopbit = static_cast<quint32>(toInt(q, 13));
    c.ResponseTimeout = static_cast<quint32>(toInt(q, 14));
    c.ConnectionTimeout = static_cast<quint32>(toInt(q, 15));
    c.FrameTimeout = static_cast<quint32>(toInt(q, 16));
    c.GroupID = toInt(q, 17);
    c.Station = toText(q, 18);
    c.Enabled = toBool(q, 19);
    c.LogicProPath = toText(q, 20);
    c.Description = toText(q, 21);
    return c;
}

pEtiketDef_t loadedTagRow(const QSqlQuery &q)
{
    pEtiketDef_t t;
    t.Id = toInt(q, 0);
    t.Name = toText(q, 1);
    t.Kanal_Id = toInt(q, 2);
    t.PollFrequency = toInt(q, 3);
    t.DeviceAddress = toText(q, 4);
    t.VariableAddress = toText(q, 5);
    t.VariableSize = toInt(q, 6);
    t.VariableType = static_cast<Variable_Type>(toInt(q, 7));
    t.Macro = toText(q, 8);
    t.IsLogging = toInt(q, 9) == 1 ? 1 : 0;
    t.PriLevel = static_cast<quint8>(toInt(q, 10));
    t.TagType = static_cast<qint8>(toInt(q, 11));
    t.SchedulerIndex = static_cast<qint8>(toInt(q, 12));
    t.LoggingFreq = toDouble(q, 13);
    t.LoggingMethod = toInt(q, 14);
    t.ReadRight1 = toInt64(q, 15);
    t.ReadRight2 = toInt64(q, 16);
    t.WriteRight1 = toInt64(q, 17);
    t.WriteRight2 = toInt64(q, 18);
    t.Keywords = toText(q, 19);
    t.Enabled = toBool(q, 20);
    t.Description = toText(q, 21);
    t.UnitName = toText(q, 22);
    t.Protocolobjecttype = static_cast<qint8>(toInt(q, 23));
    return t;
}

} // namespace

void ProjectDatabase::createModels()
{
    // the cell edit slots are called through queued connections from editor threads
    qRegisterMetaType<SQL_TABLE_ID>("SQL_TABLE_ID");
    m_tagChannelItemModel = new TagChannelItemModel(this);
    m_userModel = new UserModel(this);
    SqlQueryModel **queryModels[] = {
        &m_tagListComboBoxModel, &m_alarmListComboBoxModel, &m_detailTagListModel,  &m_userListModel,
        &m_userDataModel,        &m_userMemberOfGroupsModel, &m_userNonMemberOfGroupsModel, &m_groupsListModel,
        &m_accessRightsModel,    &m_groupDataModel,        &m_groupMembersModel,    &m_groupNonMembersModel,
        &m_alarmLogQueryModel,   &m_tagLogQueryModel,      &m_eventLogQueryModel,   &m_tagStatsQueryModel,
        &m_tagAveragesLogsQueryModel, &m_tagDifferencesLogsQueryModel, &m_tagIntervalLogsStatsQueryModel,
    };
    for (SqlQueryModel **model : queryModels)
        *model = new SqlQueryModel(this, m_db);
}

void ProjectDatabase::releaseModels()
{
    // A result keeps its connection in use: drop every result before the
    // connection leaves the registry.
    for (SqlQueryModel *model :
         {m_tagListComboBoxModel, m_alarmListComboBoxModel, m_detailTagListModel, m_userListModel, m_userDataModel,
          m_userMemberOfGroupsModel, m_userNonMemberOfGroupsModel, m_groupsListModel, m_accessRightsModel,
          m_groupDataModel, m_groupMembersModel, m_groupNonMembersModel, m_alarmLogQueryModel, m_tagLogQueryModel,
          m_eventLogQueryModel, m_tagStatsQueryModel, m_tagAveragesLogsQueryModel, m_tagDifferencesLogsQueryModel,
          m_tagIntervalLogsStatsQueryModel}) {
        if (model)
            model->releaseQuery();
    }
}

void ProjectDatabase::initTagChannelItemModel()
{
    if (!inConnectionThread("initTagChannelItemModel"))
        return;
    m_tagChannelItemModel->clear();

    // The rows are read whole before the models are filled: filling lets the
    // thread run its queued calls, and none of them may meet an open query.
    QVector<pKanalDef_t> channels;
    QVector<pEtiketDef_t> tags;
    {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        readAllRows(q, QLatin1String(kChannelQuery), channels, loadedChannelRow);
        readAllRows(q, QLatin1String(kTagQuery), tags, loadedTagRow);
    }

    // channels first: a tag goes under its channel's row
    for (const pKanalDef_t &channel : qAsConst(channels))
        m_tagChannelItemModel->addChannel(channel);
    channels.clear();
    for (pEtiketDef_t &tag : tags)
        m_tagChannelItemModel->addTag(tag);
    tags.clear();

    initAlarmModel();
}

void ProjectDatabase::initAlarmModel()
{
    if (!inConnectionThread("initAlarmModel"))
        return;
    const QString sql = alarmQueryText();
    m_tagChannelItemModel->clearAlarms();
    QVector<pAlarmItem_t> alarms;
    {
        QSqlQuery q(m_db);
        if (!readAllRows(q, sql, alarms, rowreaders::readAlarmRow))
            return;
    }
    for (const pAlarmItem_t &alarm : qAsConst(alarms))
        m_tagChannelItemModel->addAlarm(alarm, false);
}

void ProjectDatabase::initTagListModel()
{
    if (!inConnectionThread("initTagListModel"))
        return;
    m_tagListComboBoxModel->setQuery(QStringLiteral("SELECT tag_id,tagname FROM tags"), m_db);
    if (m_tagListComboBoxModel->lastError().isValid())
        qDebug() << m_tagListComboBoxModel->lastError();
}

void ProjectDatabase::initAlarmListModel()
{
    if (!inConnectionThread("initAlarmListModel"))
        return;
    m_alarmListComboBoxModel->setQuery(QStringLiteral("SELECT alarm_name FROM alarms"), m_db);
    if (m_alarmListComboBoxModel->lastError().isValid())
        qDebug() << m_alarmListComboBoxModel->lastError();
}

void ProjectDatabase::initDetailTagListModel()
{
    if (!inConnectionThread("initDetailTagListModel"))
        return;
    m_detailTagListModel->setQuery(QStringLiteral("SELECT  * FROM taglist_detail_table"), m_db);
    qDebug() << m_db.databaseName() << m_db.isOpen();
    if (m_detailTagListModel->lastError().isValid())
        qDebug() << m_detailTagListModel->lastError();
}
