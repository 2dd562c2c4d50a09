/*
 * Keeps the alarm-facing item models in the GUI thread. The handler's transitions reach them as
 * closures passed to post, which queues them under a small mutex; applyPosted then runs them in
 * posting order in this object's thread. Adding a row looks the alarm up through the project model
 * (alarm row, then its tag, then its channel) and copies the texts it shows. Later updates and
 * removals find that row again by scanning the ID column. The state cell of the project's alarm
 * model is located once per alarm and kept as a persistent index.
 */
#include "alarmmodels.h"

#include "tagchannelitemmodel.h"

#include <QStandardItemModel>

namespace plantserver {

namespace {

QStandardItem *readOnly(const QString &text)
{
    // Rows are display copies; clearing the editable flag keeps a view from changing them, so only
    // the posted changes alter their text.
    auto *item = new QStandardItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

QString textOf(const QStandardItem *item)
{
    return item->text();
}

} // namespace

AlarmModels::AlarmModels(TagChannelItemModel *model, QObject *parent)
    : QObject(parent)
    , m_tagChannelItemModel(model)
    , mActiveAlarmsModel(new QStandardItemModel(0, ACT_ALARM_MAX))
{
}

AlarmModels::~AlarmModels()
{
    delete mActiveAlarmsModel;
}

void AlarmModels::post(std::function<void(AlarmModels *)> change)
{
    bool wake;
    {
        std::lock_guard<std::mutex> lock(m_postedMutex);
        // An empty queue means no applyPosted call is pending, so only the first change of a burst
        // schedules one and later changes join the same batch.
        wake = m_posted.empty();
        m_posted.push_back(std::move(change));
    }
    // one wake-up per burst: a flood of alarm events costs one event here
    if (wake)
        QMetaObject::invokeMethod(this, "applyPosted", Qt::QueuedConnection);
}

void AlarmModels::applyPosted()
{
    std::deque<std::function<void(AlarmModels *)>> changes;
    {
        std::lock_guard<std::mutex> lock(m_postedMutex);
        // Swapping takes the whole batch and releases the lock before running it, so a change that
        // posts again does not deadlock; its post lands in a fresh queue with its own wake-up.
        changes.swap(m_posted);
    }
    for (const auto &change : changes)
        change(this);
}

void AlarmModels::initActiveAlarmsModel()
{
    // clear also drops the column count and header labels, so both are set again below.
    mActiveAlarmsModel->clear();
    mActiveAlarmsModel->setColumnCount(ACT_ALARM_MAX);
    const QStringList headers = {tr("State"),       tr("Acknowledger"), tr("Ack Message"), tr("ID"),
                                 tr("Station"),     tr("Channel"),      tr("Class"),       tr("Name"),
                                 tr("Description"), tr("Data Value"),   tr("Tag Name"),    tr("Event Time")};
    mActiveAlarmsModel->setHorizontalHeaderLabels(headers);
}

void AlarmModels::addActiveAlarmToModel(const AlarmLog &alog)
{
    if (!m_tagChannelItemModel)
        return;
    const TagChannelItemModel *m = m_tagChannelItemModel;
    const int id = alog.alarm_id;
    const QStandardItem *name = m->getAlarmModelItem(id, AlarmIndex_Name);
    const QStandardItem *tagIdItem = m->getAlarmModelItem(id, AlarmIndex_TagID);
    // Any missing cell in the lookup chain means no row and no changed signal.
    if (!name || !tagIdItem)
        return;
    // The tag id is read from the alarm row's text; e.g. the text "42" leads to tag 42's channel
    // id and tag name.
    const int tagId = tagIdItem->text().toInt();
    const QStandardItem *channelIdItem = m->getTagModelItem(tagId, TgIndex_ChID);
    const QStandardItem *tagName = m->getTagModelItem(tagId, TgIndex_Name);
    if (!channelIdItem || !tagName)
        return;
    const int channelId = channelIdItem->text().toInt();
    const QStandardItem *station = m->getChannelModelItem(channelId, ChIndex_Station);
    const QStandardItem *channelName = m->getChannelModelItem(channelId, ChIndex_Name);
    const QStandardItem *idText = m->getAlarmModelItem(id, AlarmIndex_ID);
    const QStandardItem *cls = m->getAlarmModelItem(id, AlarmIndex_Class);
    const QStandardItem *desc = m->getAlarmModelItem(id, AlarmIndex_Descr);
    if (!station || !channelName || !idText || !cls || !desc)
        return; // the instance stays active without a row

    // An instance without a trigger time (-1) shows its acknowledge time instead.
    const qint64 eventTime = alog.trigertime == -1 ? alog.acktime : alog.trigertime;
    // The cell order follows the header labels set in initActiveAlarmsModel. The value is written
    // with six significant digits, so 123.456789 shows as "123.457".
    mActiveAlarmsModel->appendRow({readOnly(QString::number(alog.currentState)), readOnly(alog.acknowledger),
                                   readOnly(alog.ackmessage), readOnly(textOf(idText)), readOnly(textOf(station)),
                                   readOnly(textOf(channelName)), readOnly(textOf(cls)), readOnly(textOf(name)),
                                   readOnly(textOf(desc)), readOnly(QString::number(alog.dataVal, 'g', 6)),
                                   readOnly(textOf(tagName)), readOnly(QString::number(eventTime))});
    emit changed();
}

int AlarmModels::activeRowOf(int alarmId) const
{
    // A linear scan that compares the ID column's text as a number and returns the first matching
    // row, or -1.
    for (int r = 0; r < mActiveAlarmsModel->rowCount(); ++r) {
        const QStandardItem *item = mActiveAlarmsModel->item(r, ACT_ALARM_ID);
        if (item && item->text().toInt() == alarmId)
            return r;
    }
    return -1;
}

QStandardItem *AlarmModels::getActiveAlarmModelItem(int alarmId, int column) const
{
    const int row = activeRowOf(alarmId);
    return row < 0 ? nullptr : mActiveAlarmsModel->item(row, column);
}

void AlarmModels::removeActiveAlarmFromModel(int alarmId)
{
    const int row = activeRowOf(alarmId);
    if (row >= 0)
        mActiveAlarmsModel->removeRow(row);
    // changed is emitted even when no row matched.
    emit changed();
}

void AlarmModels::updateActiveAlarmModel(const AlarmLog &alog)
{
    const int row = activeRowOf(alog.alarm_id);
    if (row >= 0) {
        mActiveAlarmsModel->item(row, ACT_ALARM_STATE)->setText(QString::number(alog.currentState));
        // the value itself after an update, not its six-digit text
        mActiveAlarmsModel->item(row, ACT_ALARM_VALUE)->setData(alog.dataVal, Qt::DisplayRole);
        mActiveAlarmsModel->item(row, ACT_ALARM_EXECUTER)->setText(alog.acknowledger);
        mActiveAlarmsModel->item(row, ACT_ALARM_ACKMESSAGE)->setText(alog.ackmessage);
    }
    emit changed();
}

void AlarmModels::setActiveRowState(int alarmId, AlarmState state)
{
    // No changed signal here, unlike the other changes to active rows.
    if (QStandardItem *item = getActiveAlarmModelItem(alarmId, ACT_ALARM_STATE))
        item->setText(QString::number(state));
}

void AlarmModels::setAlarmStateCell(int alarmId, AlarmState state)
{
    if (!m_tagChannelItemModel)
        return;
    // A persistent index follows its row when rows above it move, and turns invalid when the row
    // is removed; in that case the cell is looked up again.
    QPersistentModelIndex cell = m_stateCells.value(alarmId);
    if (!cell.isValid()) {
        const QStandardItem *item = m_tagChannelItemModel->getAlarmModelItem(alarmId, AlarmIndex_CurrentState);
        if (!item)
            return;
        cell = item->index();
        m_stateCells.insert(alarmId, cell);
    }
    // Goes through the model's setData, so attached views get the change notification; the state
    // is stored as its number text.
    m_tagChannelItemModel->getAlarmModel()->setData(cell, QString::number(state));
}

void AlarmModels::addAlarmLog(const AlarmLog &alog)
{
    if (m_tagChannelItemModel)
        m_tagChannelItemModel->addAlarmLog(alog);
}

} // namespace plantserver
