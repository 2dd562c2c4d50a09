#include "tagchannelitemmodel.h"

#include <QBrush>
#include <QColor>
#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QThread>
#include <QVector>

#include "projectrows.h"

static void initTagEditorImages()
{
    Q_INIT_RESOURCE(tageditor);
}

namespace {

enum IconId { IconScript = 0, IconDatabase, IconDish, IconTag, IconTagDisabled, IconFolder, IconCount };

const char *const kIconPaths[IconCount] = {
    ":/tageditor/images/script-icon.png", ":/tageditor/images/database-icon.png", ":/tageditor/images/satDish3.png",
    ":/tageditor/images/tag.png",         ":/tageditor/images/tag-disabled.png",  ":/tageditor/images/folder.png",
};

const int kChannelColumns = projectrows::kChannelModelColumns;
const int kTagColumns = projectrows::kTagModelColumns;
const int kAlarmColumns = projectrows::kAlarmModelColumns;
const int kAlarmLogColumns = projectrows::kAlarmLogModelColumns;
const int kTagLogColumns = projectrows::kTagLogModelColumns;
const int kEventPauseRows = 500;

QStandardItem *textItem(const QString &text)
{
    return new QStandardItem(text);
}

// Small numbers fill most cells of a large project; sharing their texts saves
// one string allocation per cell.
const QString &smallNumberText(int value)
{
    static const QVector<QString> texts = [] {
        QVector<QString> t;
        t.reserve(1026);
        for (int i = -1; i <= 1024; ++i)
            t.append(QString::number(i));
        return t;
    }();
    return texts.at(value + 1);
}

QStandardItem *numItem(qint64 value)
{
    if (value >= -1 && value <= 1024)
        return new QStandardItem(smallNumberText(int(value)));
    return new QStandardItem(QString::number(value));
}

QStandardItem *realItem(double value)
{
    return new QStandardItem(QString::number(value, 'g', 6));
}

void setReadOnly(QStandardItem *item)
{
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
}

QBrush enabledBrush(bool enabled)
{
    return QBrush(QColor(enabled ? QStringLiteral("#c6fbc6") : QStringLiteral("#d3d3d3")));
}

// The one place that lets a long load keep a window alive: only the GUI thread,
// and never user input, so no click can start a reload in the middle of one.
void pauseForEvents()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

TagChannelItemModel::TagChannelItemModel(QObject *parent)
    : QObject(parent)
    , chModel(new QStandardItemModel(0, kChannelColumns))
    , tagModel(new QStandardItemModel(0, kTagColumns))
    , alarmModel(new QStandardItemModel(0, kAlarmColumns))
    , alarmLogModel(new QStandardItemModel(0, kAlarmLogColumns))
    , tagLogModel(new QStandardItemModel(0, kTagLogColumns))
    , alarmsOfUserModel(new QStandardItemModel(0, kAlarmColumns))
{
    // Icons need a GUI application; console users of the models get none.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        initTagEditorImages();
        for (const char *path : kIconPaths)
            m_icons.append(QIcon(QLatin1String(path)));
    }
}

TagChannelItemModel::~TagChannelItemModel()
{
    delete chModel;
    delete tagModel;
    delete alarmModel;
    delete alarmLogModel;
    delete tagLogModel;
    delete alarmsOfUserModel;
}

QIcon TagChannelItemModel::icon(int which) const
{
    return which < m_icons.size() ? m_icons.at(which) : QIcon();
}

// ---------------------------------------------------------------------------
// Adding

void TagChannelItemModel::addChannel(pKanalDef_t ch)
{
    const int row = chModel->rowCount();
    QList<QStandardItem *> items;
    items.reserve(kChannelColumns);
    items << numItem(ch.Id) << textItem(ch.Name) << numItem(ch.MediaType) << numItem(ch.SocketType)
          << numItem(ch.ProtokolType) << textItem(ch.ServerIP) << numItem(ch.ServerPORT) << numItem(ch.ListenPORT)
          << textItem(ch.FilterIP) << numItem(ch.Comport) << numItem(ch.Baudrate) << numItem(ch.Databit)
          << numItem(ch.Stopbit) << numItem(ch.Paritybit) << numItem(ch.ResponseTimeout)
          << numItem(ch.ConnectionTimeout) << numItem(ch.FrameTimeout) << numItem(ch.GroupID) << textItem(ch.Station)
          << textItem(ch.Enabled ? QStringLiteral("1") : QStringLiteral("0")) << textItem(ch.LogicProPath)
          << textItem(ch.Description);

    QStandardItem *idItem = items.at(ChIndex_ID);
    QStandardItem *nameItem = items.at(ChIndex_Name);
    setReadOnly(idItem);
    setReadOnly(nameItem);
    nameItem->setToolTip(QStringLiteral("ChID: %1").arg(ch.Id));
    if (ch.ProtokolType == 12)
        nameItem->setIcon(icon(IconScript));
    else if (ch.ProtokolType == 13)
        nameItem->setIcon(icon(IconDatabase));
    else
        nameItem->setIcon(icon(IconDish));
    idItem->setBackground(enabledBrush(ch.Enabled));
    nameItem->setBackground(enabledBrush(ch.Enabled));

    if (chModel->columnCount() < kChannelColumns)
        chModel->setColumnCount(kChannelColumns);
    for (int c = 0; c < items.size(); ++c)
        chModel->setItem(row, c, items.at(c));
}

QList<QStandardItem *> TagChannelItemModel::tagRowItems(const pEtiketDef_t &tag, bool underChannel) const
{
    QList<QStandardItem *> items;
    items.reserve(kTagColumns);
    // under a channel the type bytes show unsigned, in the flat list signed
    const int tagType = underChannel ? int(quint8(tag.TagType)) : int(tag.TagType);
    const int schedIndex = underChannel ? int(quint8(tag.SchedulerIndex)) : int(tag.SchedulerIndex);
    items << numItem(tag.Id) << textItem(tag.Name) << numItem(tag.PollFrequency) << textItem(tag.KanalName)
          << textItem(tag.DeviceAddress) << textItem(tag.VariableAddress) << numItem(tag.VariableSize)
          << numItem(tag.VariableType) << textItem(tag.Macro) << numItem(tag.Kanal_Id) << numItem(tag.IsLogging)
          << numItem(tag.PriLevel) << numItem(tagType) << numItem(schedIndex) << realItem(tag.LoggingFreq)
          << numItem(tag.LoggingMethod) << numItem(tag.ReadRight1) << numItem(tag.ReadRight2)
          << numItem(tag.WriteRight1) << numItem(tag.WriteRight2) << textItem(tag.Keywords)
          << textItem(tag.Enabled ? QStringLiteral("1") : QStringLiteral("0")) << textItem(tag.Description)
          << textItem(tag.UnitName) << numItem(tag.Protocolobjecttype);
    setReadOnly(items.at(TgIndex_Id));
    setReadOnly(items.at(TgIndex_Name));
    if (underChannel)
        items.at(TgIndex_Name)->setIcon(icon(tag.Enabled ? IconTag : IconTagDisabled));
    else
        setReadOnly(items.at(TgIndex_Description));
    return items;
}

void TagChannelItemModel::addTag(pEtiketDef_t &tag)
{
    QStandardItem *channelItem = getChannelModelItem(tag.Kanal_Id, ChIndex_ID);
    if (!channelItem) {
        // no row to hang it under: the flat list still gets it
        qDebug().noquote() << QStringLiteral("Tag %1 names channel %2, which is not loaded; listed without a channel")
                                  .arg(tag.Id)
                                  .arg(tag.Kanal_Id);
        tag.KanalName = QStringLiteral("None");
        addToTagModel(tag);
        return;
    }
    const QStandardItem *nameItem = chModel->item(channelItem->row(), ChIndex_Name);
    tag.KanalName = nameItem ? nameItem->text() : QString();

    QList<QStandardItem *> items = tagRowItems(tag, true);
    qDebug().noquote() << items.at(TgIndex_Protocolobjecttype)->text();
    channelItem->appendRow(items);
    addToTagModel(tag);
}

void TagChannelItemModel::addToTagModel(const pEtiketDef_t &tag)
{
    if (tagModel->columnCount() < kTagColumns)
        tagModel->setColumnCount(kTagColumns);
    tagModel->appendRow(tagRowItems(tag, false));
    if (tagModel->rowCount() % kEventPauseRows == 0) {
        ++m_eventPauses;
        pauseForEvents();
    }
}

QList<QStandardItem *> TagChannelItemModel::alarmRowItems(const pAlarmItem_t &a) const
{
    QStringList subs;
    subs.reserve(a.subscribers.size());
    for (int id : a.subscribers)
        subs << QString::number(id);
    QList<QStandardItem *> items;
    items.reserve(kAlarmColumns);
    items << numItem(a.Id) << textItem(a.alarm_name) << textItem(a.alarm_desc) << textItem(a.alarm_class)
          << numItem(a.enabled) << numItem(a.ackrequired) << numItem(a.islogging) << numItem(a.tagID)
          << numItem(a.alarm_type) << numItem(a.alarm_level) << numItem(a.comp_type) << realItem(a.limitVal)
          << realItem(a.checkVal1) << realItem(a.checkVal2) << numItem(a.limit_tag_id) << numItem(a.limit_tag2_id)
          << numItem(a.readRight1) << numItem(a.readRight2)
          << textItem(QLatin1Char('{') + subs.join(QLatin1Char(',')) + QLatin1Char('}')) << numItem(a.currentState);
    setReadOnly(items.at(AlarmIndex_ID));
    setReadOnly(items.at(AlarmIndex_Name));
    return items;
}

void TagChannelItemModel::addAlarm(pAlarmItem_t alarm, bool userTree)
{
    QStandardItem *classItem = addAlarmClass(alarm.alarm_class, userTree);
    classItem->appendRow(alarmRowItems(alarm));
}

QStandardItem *TagChannelItemModel::addAlarmClass(QString className, bool userTree)
{
    QStandardItemModel *tree = userTree ? alarmsOfUserModel : alarmModel;
    const QList<QStandardItem *> found = tree->findItems(className, Qt::MatchExactly | Qt::MatchCaseSensitive, 0);
    if (!found.isEmpty())
        return found.first();
    auto *item = new QStandardItem(className);
    setReadOnly(item);
    item->setIcon(icon(IconFolder));
    if (tree->columnCount() < kAlarmColumns)
        tree->setColumnCount(kAlarmColumns);
    tree->setItem(tree->rowCount(), 0, item);
    return item;
}

void TagChannelItemModel::addUserAlarm(int alarmId)
{
    QList<QStandardItem *> row;
    for (int c = 0; c < kAlarmColumns; ++c) {
        if (const QStandardItem *src = getAlarmModelItem(alarmId, c))
            row << new QStandardItem(src->text());
    }
    const QStandardItem *classSrc = getAlarmModelItem(alarmId, AlarmIndex_Class);
    if (!classSrc) {
        qDeleteAll(row);
        return;
    }
    addAlarmClass(classSrc->text(), true)->appendRow(row);
}

void TagChannelItemModel::addAlarmLog(AlarmLog alog)
{
    const int row = alarmLogModel->rowCount();
    QStandardItem *alarmIdItem = numItem(alog.alarm_id);
    // a number, so sorting and look-ups in this column compare numerically
    alarmIdItem->setData(alog.alarm_id, Qt::DisplayRole);
    const QList<QStandardItem *> items = {numItem(alog.alarmlog_id), alarmIdItem,        realItem(alog.dataVal),
                                          numItem(alog.currentState), numItem(alog.trigertime), numItem(alog.acktime),
                                          numItem(alog.recovtime)};
    if (alarmLogModel->columnCount() < kAlarmLogColumns)
        alarmLogModel->setColumnCount(kAlarmLogColumns);
    for (int c = 0; c < items.size(); ++c)
        alarmLogModel->setItem(row, c, items.at(c));
}

void TagChannelItemModel::addTagLog(TagLog tlog)
{
    const int row = tagLogModel->rowCount();
    // columns 4 and 5 stay empty, but a view after a clear still sees all six
    if (tagLogModel->columnCount() < kTagLogColumns)
        tagLogModel->setColumnCount(kTagLogColumns);
    tagLogModel->setItem(row, TgLogIndex_LogId, numItem(tlog.taglog_id));
    tagLogModel->setItem(row, TgLogIndex_TagId, numItem(tlog.tag_id));
    tagLogModel->setItem(row, TgLogIndex_DataVal, textItem(QString::number(tlog.data_value, 'f', 6)));
    tagLogModel->setItem(row, TgLogIndex_LogTime, numItem(tlog.logtime));
}

// ---------------------------------------------------------------------------
// Removing

void TagChannelItemModel::removeChannel(int id)
{
    if (QStandardItem *item = getChannelModelItem(id, ChIndex_ID)) {
        m_channelHint = -1;
        chModel->removeRow(item->row());
    }
}

void TagChannelItemModel::removeTag(int id)
{
    if (QStandardItem *item = getChannelModelItemTag(id, TgIndex_Id)) {
        if (QStandardItem *parent = item->parent())
            parent->removeRow(item->row());
    }
    removeFromTagModel(id);
}

void TagChannelItemModel::removeFromTagModel(int id)
{
    // only the tag itself: the fall-back row of the look-up is the placeholder tag
    const QList<QStandardItem *> found = tagModel->findItems(QString::number(id), Qt::MatchExactly, TgIndex_Id);
    if (!found.isEmpty())
        tagModel->removeRow(found.first()->row());
}

void TagChannelItemModel::removeAlarm(int id)
{
    removeFromAlarmModel(id);
}

void TagChannelItemModel::removeFromAlarmModel(int id)
{
    if (QStandardItem *item = getAlarmModelItem(id, AlarmIndex_ID)) {
        if (QStandardItem *parent = item->parent())
            parent->removeRow(item->row());
    }
}

void TagChannelItemModel::removeAlarmClass(QString className)
{
    const QList<QStandardItem *> found =
        alarmModel->findItems(className, Qt::MatchExactly | Qt::MatchCaseSensitive, 0);
    if (found.isEmpty())
        return;
    QStandardItem *classItem = found.first();
    classItem->removeRows(0, classItem->rowCount());
    alarmModel->removeRow(classItem->row());
}

void TagChannelItemModel::removeUserAlarm(int id)
{
    if (QStandardItem *item = getClassModelItemAlarm(id, AlarmIndex_ID)) {
        if (QStandardItem *parent = item->parent())
            parent->removeRow(item->row());
    }
}

// ---------------------------------------------------------------------------
// Changing and clearing

void TagChannelItemModel::updateTagData(int tagId, int column, QVariant value)
{
    // a model that lacks the tag is skipped
    if (QStandardItem *item = getTagModelItem(tagId, column))
        item->setData(value, Qt::DisplayRole);
    if (QStandardItem *item = getChannelModelItemTag(tagId, column))
        item->setData(value, Qt::DisplayRole);
}

void TagChannelItemModel::clear()
{
    clearTags();
    clearChannels();
    clearAlarms();
    clearTagLogs();
    clearAlarmLogs();
}

void TagChannelItemModel::clearTags()
{
    tagModel->clear();
}

void TagChannelItemModel::clearChannels()
{
    m_channelHint = -1;
    chModel->clear();
}

void TagChannelItemModel::clearAlarms()
{
    alarmModel->clear();
    alarmModel->setColumnCount(kAlarmColumns);
    qDebug() << "  ALARM MODEL CLEAR ";
}

void TagChannelItemModel::clearTagLogs()
{
    tagLogModel->clear();
}

void TagChannelItemModel::clearAlarmLogs()
{
    alarmLogModel->clear();
}

void TagChannelItemModel::clearAlarmsOfUser()
{
    alarmsOfUserModel->clear();
    alarmsOfUserModel->setColumnCount(kAlarmColumns);
}

// ---------------------------------------------------------------------------
// Look-ups

QStandardItem *TagChannelItemModel::topLevelItem(const QStandardItemModel *model, int id, int column)
{
    const int rows = model->rowCount();
    for (int r = 0; r < rows; ++r) {
        const QStandardItem *idItem = model->item(r, 0);
        if (idItem && idItem->text().toInt() == id)
            return model->item(r, column);
    }
    return nullptr;
}

QStandardItem *TagChannelItemModel::childOfTree(const QStandardItemModel *model, int id, int column)
{
    const int rows = model->rowCount();
    for (int r = 0; r < rows; ++r) {
        const QStandardItem *top = model->item(r, 0);
        if (!top)
            continue;
        const int children = top->rowCount();
        for (int c = 0; c < children; ++c) {
            const QStandardItem *idItem = top->child(c, 0);
            if (idItem && idItem->data(Qt::DisplayRole).toInt() == id)
                return top->child(c, column);
        }
    }
    return nullptr;
}

QStandardItem *TagChannelItemModel::getChannelModelItem(int channelId, int column) const
{
    // channel ids are unique: the row found last is tried first, which keeps a
    // bulk load of tags (grouped by channel) from scanning every channel per tag
    if (m_channelHint >= 0 && m_channelHint < chModel->rowCount()) {
        const QStandardItem *idItem = chModel->item(m_channelHint, 0);
        if (idItem && idItem->text().toInt() == channelId)
            return chModel->item(m_channelHint, column);
    }
    const int rows = chModel->rowCount();
    for (int r = 0; r < rows; ++r) {
        const QStandardItem *idItem = chModel->item(r, 0);
        if (idItem && idItem->text().toInt() == channelId) {
            m_channelHint = r;
            return chModel->item(r, column);
        }
    }
    return nullptr;
}

QStandardItem *TagChannelItemModel::getChannelModelItemTag(int tagId, int column) const
{
    return childOfTree(chModel, tagId, column);
}

QStandardItem *TagChannelItemModel::getTagModelItem(int tagId, int column) const
{
    return topLevelItem(tagModel, tagId, column);
}

QStandardItem *TagChannelItemModel::getAlarmModelItem(int alarmId, int column) const
{
    return childOfTree(alarmModel, alarmId, column);
}

QStandardItem *TagChannelItemModel::getClassModelItemAlarm(int alarmId, int column) const
{
    return childOfTree(alarmsOfUserModel, alarmId, column);
}

int TagChannelItemModel::getTagIndexWithID(int tagId) const
{
    QList<QStandardItem *> found = tagModel->findItems(QString::number(tagId), Qt::MatchExactly, TgIndex_Id);
    if (found.isEmpty())
        found = tagModel->findItems(QStringLiteral("-1"), Qt::MatchExactly, TgIndex_Id);
    return found.isEmpty() ? -1 : found.first()->row();
}

int TagChannelItemModel::getTagIDWithIndex(int row) const
{
    const QStandardItem *item = tagModel->item(row, TgIndex_Id);
    return item ? item->text().toInt() : -1;
}

int TagChannelItemModel::getTagIDWithName(QString name) const
{
    const QList<QStandardItem *> found =
        tagModel->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive, TgIndex_Name);
    if (found.isEmpty())
        return -1;
    const QStandardItem *idItem = tagModel->item(found.first()->row(), TgIndex_Id);
    return idItem ? idItem->text().toInt() : -1;
}

int TagChannelItemModel::getChannelIDWithName(QString name) const
{
    const QList<QStandardItem *> found =
        chModel->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive, ChIndex_Name);
    if (found.isEmpty())
        return -1;
    const QStandardItem *idItem = chModel->item(found.first()->row(), ChIndex_ID);
    return idItem ? idItem->text().toInt() : -1;
}

QString TagChannelItemModel::getTagNameWithID(int tagId) const
{
    const QList<QStandardItem *> found = tagModel->findItems(QString::number(tagId), Qt::MatchExactly, TgIndex_Id);
    if (found.isEmpty())
        return QStringLiteral("None");
    const QStandardItem *nameItem = tagModel->item(found.first()->row(), TgIndex_Name);
    return nameItem ? nameItem->text() : QStringLiteral("None");
}

QString TagChannelItemModel::getChannelNameWithID(int channelId) const
{
    const QList<QStandardItem *> found =
        chModel->findItems(QString::number(channelId), Qt::MatchExactly, ChIndex_ID);
    if (found.isEmpty())
        return QStringLiteral("None");
    const QStandardItem *nameItem = chModel->item(found.first()->row(), ChIndex_Name);
    return nameItem ? nameItem->text() : QStringLiteral("None");
}

QString TagChannelItemModel::getAlarmNameWithId(int alarmId) const
{
    const QStandardItem *item = getAlarmModelItem(alarmId, AlarmIndex_Name);
    return item ? item->text() : QString();
}

QString TagChannelItemModel::getAlarmDescWithId(int alarmId) const
{
    const QStandardItem *item = getAlarmModelItem(alarmId, AlarmIndex_Descr);
    return item ? item->text() : QString();
}

int TagChannelItemModel::getAlarmIDWithName(QString name) const
{
    const int rows = alarmModel->rowCount();
    for (int r = 0; r < rows; ++r) {
        const QStandardItem *top = alarmModel->item(r, 0);
        if (!top)
            continue;
        for (int c = 0; c < top->rowCount(); ++c) {
            const QStandardItem *nameItem = top->child(c, AlarmIndex_Name);
            if (nameItem && nameItem->data(Qt::DisplayRole).toString() == name) {
                const QStandardItem *idItem = top->child(c, AlarmIndex_ID);
                return idItem ? idItem->text().toInt() : -1;
            }
        }
    }
    return -1;
}
