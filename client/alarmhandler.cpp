/*
 * Keeps the station's active alarms in a 12-column item model that the display model and the
 * alarms widget read. Each list passed to setActiveAlarmList is copied and reconciled with the
 * model row by row. Known alarms have their state and acknowledgement cells updated, new alarms
 * get a row built from the project's alarm, tag and channel definitions, and rows whose alarm has
 * left the list are removed. After that, the id and tag indexes are rebuilt and the sound is
 * started or stopped.
 */
#include "alarmhandler.h"

#include "activealarmsfiltermodel.h"
#include "alarmsound.h"
#include "comm.h"
#include "coreapp.h"
#include "pagenavigator.h"
#include "tagchannelitemmodel.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSet>
#include <QStandardItemModel>

namespace station {

namespace {

enum Column {
    ColState = 0,
    ColAcknowledger = 1,
    ColAckMessage = 2,
    ColId = 3,
    ColStation = 4,
    ColChannel = 5,
    ColClass = 6,
    ColName = 7,
    ColDescription = 8,
    ColDataValue = 9,
    ColTagName = 10,
    ColEventTime = 11
};

QStandardItem *readOnlyItem(const QVariant &display)
{
    auto *item = new QStandardItem;
    item->setData(display, Qt::DisplayRole);
    item->setEditable(false);
    return item;
}

} // namespace

AlarmHandler *AlarmHandler::instance()
{
    static AlarmHandler *handler = new AlarmHandler;
    return handler;
}

AlarmHandler::AlarmHandler()
{
    m_alarmsModel = new QStandardItemModel(0, ColumnCount, this);
}

AlarmHandler::~AlarmHandler() = default;

void AlarmHandler::init(Comm *connection)
{
    m_connection = connection;
    m_alarmList.clear();
    m_alarmOfTag.clear();
    // The filter model is created once and kept across inits. Each init reattaches the current
    // project model and the alarm model to it.
    if (!m_filterModel) {
        m_filterModel = new ActiveAlarmsFilterModel;
        m_filterModel->setParent(this);
    }
    m_filterModel->setModels(m_model, m_alarmsModel);
    m_soundDisabled = true;
}

void AlarmHandler::setModel(TagChannelItemModel *model)
{
    m_model = model;
    if (m_filterModel)
        m_filterModel->setModels(m_model, m_alarmsModel);
}

void AlarmHandler::setActiveAlarmList(const QList<AlarmLog> &alarms)
{
    // updateActiveAlarmsModel calls processEvents, so a new list can arrive while one is still
    // being applied. That list is dropped rather than applied halfway through.
    if (m_busy)
        return; // the next list brings the state again
    // The list before the last goes now; the last stays for pointers handed out.
    m_previous = std::move(m_current);
    // m_alarmList and m_alarmOfTag point into m_current. A pointer handed out stays valid through
    // the next list and is freed when the list after that arrives.
    m_current = QVector<AlarmLog>(alarms.begin(), alarms.end());
    m_alarmList.clear();
    m_alarmList.reserve(m_current.size());
    for (AlarmLog &a : m_current)
        m_alarmList.append(&a);
    updateActiveAlarmsModel();
    emit modelset();
}

int AlarmHandler::tagOfAlarm(int alarmId) const
{
    // Column 7 of the project's alarm model holds the tag id. The result is -1 when there is no
    // model or no such alarm.
    QStandardItem *item = m_model ? m_model->getAlarmModelItem(alarmId, 7) : nullptr;
    return item ? item->text().toInt() : -1;
}

void AlarmHandler::updateActiveAlarmsModel()
{
    m_busy = true;
    bool anyActive = false;
    QSet<int> seen;
    for (const AlarmLog *alarm : qAsConst(m_alarmList)) {
        // m_rowOfAlarm keeps the Id cell rather than a row number, because a cell's row() follows
        // removals above it.
        QStandardItem *idItem = m_rowOfAlarm.value(alarm->alarm_id, nullptr);
        if (idItem) {
            const int row = idItem->row();
            QStandardItem *state = m_alarmsModel->item(row, ColState);
            if (state->text() != QString::number(int(alarm->currentState)))
                state->setData(int(alarm->currentState), Qt::DisplayRole);
            QStandardItem *ackBy = m_alarmsModel->item(row, ColAcknowledger);
            if (ackBy->text() != alarm->acknowledger)
                ackBy->setText(alarm->acknowledger);
            QStandardItem *ackMsg = m_alarmsModel->item(row, ColAckMessage);
            if (ackMsg->text() != alarm->ackmessage) {
                ackMsg->setText(alarm->ackmessage);
                // Another operator's words show as typed, never as markup.
                ackMsg->setToolTip(alarm->ackmessage.toHtmlEscaped());
            }
        } else if (addActiveAlarm(*alarm)) {
            // A new alarm gets a row here. If its definitions are missing it gets no row this
            // time, but it still counts as seen.
            m_rowOfAlarm.insert(alarm->alarm_id, m_alarmsModel->item(m_alarmsModel->rowCount() - 1, ColId));
        }
        if (alarm->currentState == ALRM_STATE_ACTIVE)
            anyActive = true;
        seen.insert(alarm->alarm_id);
        // Keeps the interface responsive on long lists. Any list delivered during this call is
        // turned away by m_busy.
        QCoreApplication::processEvents();
    }
    // One pass from the top removes every row whose alarm left the list.
    for (int row = 0; row < m_alarmsModel->rowCount();) {
        // The row index advances only when a row stays, because removeRow moves the next row up.
        // For example, with ids 5, 7, 9 and only 7 in the list: row 0 is removed, 7 stays at row
        // 0, then 9 is removed at row 1.
        if (!seen.contains(m_alarmsModel->item(row, ColId)->text().toInt()))
            m_alarmsModel->removeRow(row);
        else
            ++row;
    }
    rebuildIndexes();
    if (!m_soundDisabled)
        playAlarmSound(anyActive);
    m_busy = false;
}

void AlarmHandler::rebuildIndexes()
{
    m_rowOfAlarm.clear();
    for (int row = 0; row < m_alarmsModel->rowCount(); ++row) {
        QStandardItem *id = m_alarmsModel->item(row, ColId);
        m_rowOfAlarm.insert(id->text().toInt(), id);
    }
    m_alarmOfTag.clear();
    for (AlarmLog *alarm : qAsConst(m_alarmList)) {
        const int tag = tagOfAlarm(alarm->alarm_id);
        // For each tag, the first alarm in list order wins. Alarms whose tag is unknown are left
        // out.
        if (tag >= 0 && !m_alarmOfTag.contains(tag))
            m_alarmOfTag.insert(tag, alarm);
    }
}

bool AlarmHandler::addActiveAlarm(const AlarmLog &alarm)
{
    if (!m_model)
        return false;
    QStandardItem *name = m_model->getAlarmModelItem(alarm.alarm_id, 1);
    QStandardItem *tagId = m_model->getAlarmModelItem(alarm.alarm_id, 7);
    QStandardItem *channelId = tagId ? m_model->getTagModelItem(tagId->text().toInt(), 9) : nullptr;
    QStandardItem *tagName = tagId ? m_model->getTagModelItem(tagId->text().toInt(), 1) : nullptr;
    // Each lookup follows from the alarm: first its tag id, then the tag's channel id from tag
    // column 9, then the channel's cells.
    QStandardItem *station = channelId ? m_model->getChannelModelItem(channelId->text().toInt(), 18) : nullptr;
    QStandardItem *channel = channelId ? m_model->getChannelModelItem(channelId->text().toInt(), 1) : nullptr;
    QStandardItem *id = m_model->getAlarmModelItem(alarm.alarm_id, 0);
    QStandardItem *cls = m_model->getAlarmModelItem(alarm.alarm_id, 3);
    QStandardItem *desc = m_model->getAlarmModelItem(alarm.alarm_id, 2);
    if (!name || !tagId || !channelId || !tagName || !station || !channel || !id || !cls || !desc)
        return false; // the project lacks a definition; the next list tries again

    QList<QStandardItem *> row;
    // The event time cell holds the trigger time, or the acknowledge time when the trigger time is
    // -1, as milliseconds text for the display model to format. The data value keeps 6 significant
    // digits, so 12.3456789 shows as 12.3457.
    row << readOnlyItem(int(alarm.currentState)) << readOnlyItem(alarm.acknowledger)
        << readOnlyItem(alarm.ackmessage) << readOnlyItem(id->text()) << readOnlyItem(station->text())
        << readOnlyItem(channel->text()) << readOnlyItem(cls->text()) << readOnlyItem(name->text())
        << readOnlyItem(desc->text()) << readOnlyItem(QString::number(alarm.dataVal, 'g', 6))
        << readOnlyItem(tagName->text())
        << readOnlyItem(QString::number(alarm.trigertime == -1 ? alarm.acktime : alarm.trigertime));
    row.at(ColAckMessage)->setToolTip(alarm.ackmessage.toHtmlEscaped());
    m_alarmsModel->appendRow(row);
    qDebug() << "Active alarm rows:" << m_alarmsModel->rowCount();
    return true;
}

pAlarmItem_t *AlarmHandler::alarmWithID(int alarmId) const
{
    return m_coreApp ? m_coreApp->alarmDefinition(alarmId) : nullptr;
}

AlarmLog *AlarmHandler::activeAlarmWithID(int alarmId) const
{
    // A linear search over the current list. The returned pointer follows the lifetime rule
    // described in setActiveAlarmList.
    for (AlarmLog *a : m_alarmList)
        if (a->alarm_id == alarmId)
            return a;
    return nullptr;
}

QStandardItem *AlarmHandler::getActiveAlarmWithID(int alarmId, int column) const
{
    QStandardItem *id = m_rowOfAlarm.value(alarmId, nullptr);
    // Returns null when the alarm has no row, for instance when its definitions were missing.
    return id ? m_alarmsModel->item(id->row(), column) : nullptr;
}

void AlarmHandler::setAlarmAckowledged(int alarmId, const QString &message)
{
    // Only sends the acknowledgement over the connection; the table is not touched here.
    if (m_connection)
        m_connection->sendAlarmAck(alarmId, message);
}

void AlarmHandler::goAlarmStation(int alarmId)
{
    const pAlarmItem_t *alarm = alarmWithID(alarmId);
    if (!alarm || !m_pages)
        return;
    // Opens the first page whose tags include the alarm's tag, as screen page + 3. Nothing happens
    // when there is no definition, no navigator, or no matching page.
    for (int page : m_pages->pageIds()) {
        if (m_pages->tagIdsOfPage(page).contains(alarm->tagID)) {
            m_pages->onRequest_change_screen(page + 3);
            return;
        }
    }
}

void AlarmHandler::playAlarmSound(bool play)
{
    if (!m_sound)
        return;
    if (play)
        m_sound->play();
    else
        m_sound->stop();
}

} // namespace station
