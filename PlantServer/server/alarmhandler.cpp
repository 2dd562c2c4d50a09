/*
 * Keeps the alarm definitions loaded from the tag channel model, evaluates incoming tag values
 * against them and tracks the active instances. init builds the definitions and restores the
 * active instances. checkForAlarm finds the alarms of a tag, decodes its value and lets
 * inspectAlarm start, update or end an instance. Each such step emits a signal and queues a
 * matching change to the AlarmModels object through onModels. One recursive mutex guards all lists
 * and maps, so locked entry points can call one another. The handler owns the definitions and the
 * active instances and deletes them in init and in its destructor.
 */
#include "alarmhandler.h"

#include "alarmmodels.h"
#include "coreapp.h"
#include "subscriberlist.h"
#include "tagchannelitemmodel.h"

#include <QDateTime>
#include <QStandardItemModel>

#include <cmath>

namespace plantserver {

AlarmHandler *AlarmHandler::s_instance = nullptr;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

QString cell(const QStandardItem *classRow, int row, int column)
{
    const QStandardItem *item = classRow->child(row, column);
    return item ? item->text() : QString();
}

// Wall-clock milliseconds since the epoch, used for every time stamp in the logs.
qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

// The first call creates the handler with no parent; later calls return the same object until its
// destructor clears s_instance.
AlarmHandler *AlarmHandler::instance()
{
    if (!s_instance)
        s_instance = new AlarmHandler;
    return s_instance;
}

AlarmHandler::AlarmHandler(QObject *parent)
    : QObject(parent)
{
}

// Frees the definitions and active instances it owns while holding the mutex.
AlarmHandler::~AlarmHandler()
{
    Lock lock(m_mutex);
    qDeleteAll(mDefinedAlarmList);
    qDeleteAll(mActiveAlarmList);
    if (m_models) {
        // The models live in another thread: cut the link here, then let them
        // go there, after the changes already queued to them.
        disconnect(m_models, nullptr, this, nullptr);
        m_models->deleteLater();
    }
    // Only the registered instance clears the pointer, so deleting another AlarmHandler leaves the
    // singleton in place.
    if (s_instance == this)
        s_instance = nullptr;
}

// Null until init has created the models.
QStandardItemModel *AlarmHandler::activeAlarmsModel() const
{
    return m_models ? m_models->activeAlarmsModel() : nullptr;
}

// Hands a callable taking AlarmModels* to the models object; before init there are no models and
// the change is dropped.
template <typename F>
void AlarmHandler::onModels(F f)
{
    // Always queued, even from the GUI thread: the models then change in the
    // order the handler's state did.
    if (m_models)
        m_models->post(std::move(f));
}

// ---------------------------------------------------------------------------
// Start-up

void AlarmHandler::init(Comm *comm, TagChannelItemModel *model, const QList<AlarmLog> &active)
{
    // The mutex is held through the whole rebuild, so no evaluation sees half-built lists.
    Lock lock(m_mutex);
    m_communicator = comm;
    m_tagChannelItemModel = model;
    // A second init discards the previous models the same way the destructor does.
    if (m_models) {
        disconnect(m_models, nullptr, this, nullptr);
        m_models->deleteLater();
    }
    m_models = new AlarmModels(model);
    // With a direct connection, the models' changed signal is forwarded as shouldUpdateView in
    // whatever thread emits it.
    connect(m_models, &AlarmModels::changed, this, &AlarmHandler::shouldUpdateView, Qt::DirectConnection);

    // The restored list replaces the active instances; nothing is merged.
    qDeleteAll(mActiveAlarmList);
    mActiveAlarmList.clear();
    m_activeById.clear();
    m_models->initActiveAlarmsModel();
    for (const AlarmLog &restored : active) {
        auto *alog = new AlarmLog(restored);
        // A restored log with a negative raised time takes its trigger time instead.
        if (alog->raisedTime < 0)
            alog->raisedTime = alog->trigertime;
        mActiveAlarmList.append(alog);
        // If the restored list holds the same alarm twice, the id map points at the first one; the
        // others stay in the list and take over when it ends.
        if (!m_activeById.contains(alog->alarm_id))
            m_activeById.insert(alog->alarm_id, alog);
        m_models->addActiveAlarmToModel(*alog); // init runs in the GUI thread
    }

    qDeleteAll(mDefinedAlarmList);
    mDefinedAlarmList.clear();
    m_alarmHashList.clear();
    m_alarmsByTag.clear();
    // Without a model or an alarm model, the handler has no definitions.
    const QStandardItemModel *alarms = model ? model->getAlarmModel() : nullptr;
    // Top-level rows are classes, with the alarms as their child rows; the inner loop stops at the
    // first child row that has no column-0 item.
    for (int c = 0; alarms && c < alarms->rowCount(); ++c) {
        const QStandardItem *cls = alarms->item(c, 0);
        for (int r = 0; cls && r < cls->rowCount() && cls->child(r, 0); ++r) {
            auto *a = new pAlarmItem_t;
            a->Id = cell(cls, r, AlarmIndex_ID).toInt();
            a->alarm_name = cell(cls, r, AlarmIndex_Name);
            a->alarm_desc = cell(cls, r, AlarmIndex_Descr);
            a->alarm_class = cell(cls, r, AlarmIndex_Class);
            a->enabled = qint8(cell(cls, r, AlarmIndex_Enabled).toInt());
            a->ackrequired = qint8(cell(cls, r, AlarmIndex_AckReq).toInt());
            a->islogging = qint8(cell(cls, r, AlarmIndex_IsLogging).toInt());
            a->tagID = cell(cls, r, AlarmIndex_TagID).toInt();
            a->alarm_type = qint8(cell(cls, r, AlarmIndex_Type).toInt());
            a->alarm_level = qint8(cell(cls, r, AlarmIndex_Level).toInt());
            a->comp_type = qint8(cell(cls, r, AlarmIndex_CompType).toInt());
            // the model's six-digit texts are the limits the alarm compares with
            a->limitVal = cell(cls, r, AlarmIndex_LimitVal).toDouble();
            a->checkVal1 = cell(cls, r, AlarmIndex_CheckVal1).toDouble();
            a->checkVal2 = cell(cls, r, AlarmIndex_CheckVal2).toDouble();
            a->readRight1 = cell(cls, r, AlarmIndex_ReadRight1).toLongLong();
            a->readRight2 = cell(cls, r, AlarmIndex_ReadRight2).toLongLong();
            a->subscribers = SubscriberList::parse(cell(cls, r, AlarmIndex_Subscribers));
            // Every definition starts idle, even when a restored instance of it is active.
            a->currentState = ALRM_STATE_IDLE;
            mDefinedAlarmList.append(a);
            // The hash keeps one alarm per id, so a later duplicate replaces the earlier one
            // there. The definition list and the per-tag lists keep both.
            m_alarmHashList.insert(a->Id, a);
            m_alarmsByTag[a->tagID].append(a);
        }
    }
}

// ---------------------------------------------------------------------------
// Evaluation

bool AlarmHandler::conditionHolds(const pAlarmItem_t &alarm, double value)
{
    // NaN fulfils no comparison, so an undecodable value never raises an alarm and ends an active
    // one.
    if (std::isnan(value))
        return false;
    switch (alarm.comp_type) {
    case 0:
        // Exact equality on doubles: the decoded value must equal the limit parsed from the model
        // text.
        return value == alarm.limitVal;
    case 1:
        return value > alarm.limitVal;
    case 2:
        return value < alarm.limitVal;
    case 3:
        // Example: with checkVal1 10 and checkVal2 20, type 3 holds for 10, 15 and 20 but not for
        // 21; type 4 holds exactly where type 3 does not.
        return alarm.checkVal1 <= value && value <= alarm.checkVal2;
    case 4:
        return value < alarm.checkVal1 || value > alarm.checkVal2;
    default:
        return false;
    }
}

void AlarmHandler::checkForAlarm(pEtiketItem_t item)
{
    Lock lock(m_mutex);
    const auto it = m_alarmsByTag.constFind(int(item.Id));
    // Tags without alarms return before their value is decoded.
    if (it == m_alarmsByTag.constEnd())
        return;
    QVariant decoded;
    CoreApp::get_etiket_value(&decoded, item.Type, reinterpret_cast<const uchar *>(item.buffer));
    // a value of no known type is no number and fulfils nothing
    const double value = decoded.isValid() ? decoded.toDouble() : std::nan("");
    // Every alarm of the tag is checked against the same decoded value.
    for (const pAlarmItem_t *alarm : *it)
        inspectAlarm(*alarm, value);
}

void AlarmHandler::checkForAlarms(const QVector<pEtiketItem_t> &items)
{
    // The lock is taken once for the whole batch; checkForAlarm locks again, which the recursive
    // mutex allows.
    Lock lock(m_mutex);
    for (const pEtiketItem_t &item : items)
        checkForAlarm(item);
}

// There are four cases. With no instance and a holding condition, an instance starts. With an
// instance and a holding condition, its value is refreshed. With an instance and a condition that
// no longer holds, it recovers and ends. With neither, nothing happens.
void AlarmHandler::inspectAlarm(const pAlarmItem_t &alarm, double value)
{
    if (alarm.enabled == 0)
        return; // neither starts nor ends
    // The id map holds at most one instance per alarm, so only that one is updated or ended here.
    AlarmLog *instance = m_activeById.value(alarm.Id);
    const bool holds = conditionHolds(alarm, value);

    if (!instance) {
        if (!holds)
            return;
        // The state cell change is queued before the row is added, and the models apply them in
        // that order.
        setStateCellQueued(alarm.Id, ALRM_STATE_ACTIVE);
        auto *alog = new AlarmLog;
        alog->alarm_id = alarm.Id;
        alog->dataVal = value;
        alog->trigertime = now();
        alog->raisedTime = alog->trigertime;
        alog->currentState = ALRM_STATE_ACTIVE;
        alog->logtime = alog->trigertime;
        addActiveAlarm(alog);
        addAlarmLogData(alog);
        return;
    }
    if (holds) {
        // Only a changed value is published again, so repeated equal values emit nothing.
        if (instance->dataVal != value) {
            instance->dataVal = value;
            updateActiveAlarm(instance);
        }
        return;
    }
    // recovery
    setStateCellQueued(alarm.Id, ALRM_STATE_IDLE);
    instance->dataVal = value;
    // The recovery entry keeps only the recovery time; the ack and trigger times become -1.
    instance->acktime = -1;
    instance->trigertime = -1;
    instance->recovtime = now();
    instance->currentState = ALRM_STATE_IDLE;
    instance->logtime = instance->recovtime;
    // Logged before removeActiveAlarm, because that call deletes the instance.
    addAlarmLogData(instance);
    removeActiveAlarm(instance);
}

void AlarmHandler::setStateCellQueued(int alarmId, AlarmState state)
{
    // Queues the change of the state column in the definition's row of the models.
    onModels([alarmId, state](AlarmModels *m) { m->setAlarmStateCell(alarmId, state); });
}

// ---------------------------------------------------------------------------
// Transitions (mutex held)

void AlarmHandler::addActiveAlarm(AlarmLog *alog)
{
    emit updateAALog(*alog);
    mActiveAlarmList.append(alog);
    // The first instance of an alarm keeps the id slot; a later one only joins the list.
    if (!m_activeById.contains(alog->alarm_id))
        m_activeById.insert(alog->alarm_id, alog);
    // The lambda captures a copy because the instance can be deleted before the queued call runs.
    const AlarmLog copy = *alog;
    onModels([copy](AlarmModels *m) { m->addActiveAlarmToModel(copy); });
}

void AlarmHandler::removeActiveAlarm(AlarmLog *alog)
{
    // Emitted while the instance still exists; it is deleted at the end of this method.
    emit removeAALog(*alog);
    const int id = alog->alarm_id;
    // The models remove the row by alarm id, so no copy of the instance is needed.
    onModels([id](AlarmModels *m) { m->removeActiveAlarmFromModel(id); });
    mActiveAlarmList.removeOne(alog);
    // The slot moves only when this instance held it: to the next listed instance with the same
    // id, or to none.
    if (m_activeById.value(id) == alog) {
        m_activeById.remove(id);
        // a second restored instance of the same alarm takes over
        for (AlarmLog *other : qAsConst(mActiveAlarmList)) {
            if (other->alarm_id == id) {
                m_activeById.insert(id, other);
                break;
            }
        }
    }
    // The handler owns the instance; callers must not touch alog after this call.
    delete alog;
}

void AlarmHandler::updateActiveAlarm(AlarmLog *alog)
{
    emit updateAALog(*alog);
    // Copies the state onto the instance that holds the id slot; when alog is that instance,
    // nothing changes.
    if (AlarmLog *active = m_activeById.value(alog->alarm_id))
        active->currentState = alog->currentState;
    const AlarmLog copy = *alog;
    onModels([copy](AlarmModels *m) { m->updateActiveAlarmModel(copy); });
}

void AlarmHandler::addAlarmLogData(AlarmLog *alog)
{
    // The models' log and the newLog signal get the same copy, taken at the moment of the
    // transition.
    const AlarmLog copy = *alog;
    onModels([copy](AlarmModels *m) { m->addAlarmLog(copy); });
    emit newLog(copy);
}

// ---------------------------------------------------------------------------
// Acknowledgement

void AlarmHandler::setAlarmAckowledged(int alarmId, const QString &user, const QString &message)
{
    // Acknowledging is setAlarmState with the acknowledged state.
    setAlarmState(alarmId, ALRM_STATE_ACKNOWLEDGED, user, message);
}

void AlarmHandler::setAlarmState(int alarmId, AlarmState state, const QString &user, const QString &message)
{
    Lock lock(m_mutex);
    // Unknown alarm ids change nothing.
    if (!m_alarmHashList.contains(alarmId))
        return;
    // The state cell and the active row are queued even when the alarm has no active instance; in
    // that case no log entry follows.
    setStateCellQueued(alarmId, state);
    onModels([alarmId, state](AlarmModels *m) { m->setActiveRowState(alarmId, state); });
    AlarmLog *instance = m_activeById.value(alarmId);
    if (!instance)
        return;
    // The ack entry keeps only the ack time; the recovery and trigger times become -1.
    instance->recovtime = -1;
    instance->trigertime = -1;
    instance->acktime = now();
    instance->currentState = state;
    instance->logtime = instance->acktime;
    instance->acknowledger = user;
    instance->ackmessage = message;
    // Logged first, then published again as an update carrying the new state, user and message.
    addAlarmLogData(instance);
    updateActiveAlarm(instance);
}

// ---------------------------------------------------------------------------
// Queries

QList<AlarmLog> AlarmHandler::activeAlarmList(int userId) const
{
    Lock lock(m_mutex);
    QList<AlarmLog> out;
    for (const AlarmLog *alog : mActiveAlarmList) {
        // A userId of -1 returns copies of every active instance; any other id returns only the
        // instances of alarms that list that user as a subscriber.
        if (userId == -1 || userIsSubscribedForAlarm(userId, alog->alarm_id))
            out.append(*alog);
    }
    return out;
}

bool AlarmHandler::userIsSubscribedForAlarm(int userId, int alarmId) const
{
    Lock lock(m_mutex);
    const pAlarmItem_t *alarm = m_alarmHashList.value(alarmId);
    // An unknown alarm id counts as not subscribed.
    return alarm && alarm->subscribers.contains(userId);
}

bool AlarmHandler::activeAlarmWithID(int alarmId, AlarmLog *out) const
{
    Lock lock(m_mutex);
    const AlarmLog *alog = m_activeById.value(alarmId);
    // out may be null to test for existence only.
    if (alog && out)
        *out = *alog;
    return alog != nullptr;
}

bool AlarmHandler::alarmWithID(int alarmId, pAlarmItem_t *out) const
{
    Lock lock(m_mutex);
    // Searches the list, not the hash, so with duplicate ids this finds the first defined alarm
    // while the hash-based queries see the last one.
    for (const pAlarmItem_t *alarm : mDefinedAlarmList) {
        if (alarm->Id == alarmId) {
            if (out)
                *out = *alarm;
            return true;
        }
    }
    return false;
}

AlarmState AlarmHandler::getAlarmState(int alarmId) const
{
    Lock lock(m_mutex);
    const AlarmLog *alog = m_activeById.value(alarmId);
    // Alarms without an active instance report idle.
    return alog ? alog->currentState : ALRM_STATE_IDLE;
}

QList<pAlarmItem_t> AlarmHandler::definedAlarmList() const
{
    Lock lock(m_mutex);
    QList<pAlarmItem_t> out;
    out.reserve(mDefinedAlarmList.size());
    // Copies are returned, so callers can keep them after a later init deletes the definitions.
    for (const pAlarmItem_t *alarm : mDefinedAlarmList)
        out.append(*alarm);
    return out;
}

qint64 AlarmHandler::getAlarmReadAccess1(int alarmId) const
{
    Lock lock(m_mutex);
    const pAlarmItem_t *alarm = m_alarmHashList.value(alarmId);
    // An unknown alarm yields 0.
    return alarm ? alarm->readRight1 : 0;
}

qint64 AlarmHandler::getAlarmReadAccess2(int alarmId) const
{
    Lock lock(m_mutex);
    const pAlarmItem_t *alarm = m_alarmHashList.value(alarmId);
    return alarm ? alarm->readRight2 : 0;
}

void AlarmHandler::setMailSent(int alarmId, bool sent)
{
    Lock lock(m_mutex);
    AlarmLog *alog = m_activeById.value(alarmId);
    // Only an active instance whose flag differs is changed; otherwise no signal is sent.
    if (!alog || alog->mailSent == sent)
        return;
    alog->mailSent = sent;
    // into the active-alarm row: a restart must not mail it again
    emit updateAALog(*alog);
}

} // namespace plantserver
