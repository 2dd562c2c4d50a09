// The item and query models of the database object and the loaders that fill
// them from the project tables.
#include "projectdatabase.h"

#include <QDebug>
#include <QSqlError>
#include <QSet>
#include <QSqlQuery>

#include "projectrows.h"
#include "sqlquerymodel.h"
#include "tagchannelitemmodel.h"
#include "usermodel.h"

using namespace projectrows;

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
        readAllRows(q, selectStatement(SQL_CHANNEL_TABLE), channels, readChannel);
        readAllRows(q, selectStatement(SQL_TAG_TABLE), tags,
                    [](const QSqlQuery &row) { return readTag(row, LoggingFlagExactlyOne); });
    }

    // channels first: a tag goes under its channel's row
    for (const pKanalDef_t &channel : qAsConst(channels))
        m_tagChannelItemModel->addChannel(channel);
    channels.clear();
    // Addresses, descriptions, units and keywords repeat across a plant's tags:
    // the cells of equal texts share one copy.
    QSet<QString> texts;
    auto shared = [&texts](QString &text) {
        if (!text.isEmpty())
            text = *texts.insert(text);
    };
    for (pEtiketDef_t &tag : tags) {
        shared(tag.DeviceAddress);
        shared(tag.VariableAddress);
        shared(tag.Keywords);
        shared(tag.Description);
        shared(tag.UnitName);
        m_tagChannelItemModel->addTag(tag);
    }
    tags.clear();

    initAlarmModel();
}

void ProjectDatabase::initAlarmModel()
{
    if (!inConnectionThread("initAlarmModel"))
        return;
    const QString sql = selectStatement(SQL_ALARM_TABLE);
    m_tagChannelItemModel->clearAlarms();
    QVector<pAlarmItem_t> alarms;
    {
        QSqlQuery q(m_db);
        if (!readAllRows(q, sql, alarms, readAlarm))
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
