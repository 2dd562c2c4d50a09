/*
 * Builds six QStandardItemModels from project records and finds rows in them by id or name:
 * channels with their tags as child rows, a flat tag list, two alarm trees grouped under class
 * folders, and alarm and tag logs. Add methods turn a record into text cells in the column order
 * of the index enums, and removals and updates find their row through the look-ups. Those look-ups
 * read hash indexes that are built lazily from a full scan and kept current by the handlers
 * follow() connects. Appends extend an index, while other structural changes or edits of id or
 * name cells mark it for rebuilding.
 */
#include "tagchannelitemmodel.h"

#include <QBrush>
#include <QColor>
#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QThread>
#include <QVector>

#include <cmath>

#include "projectrows.h"

// The resource macro cannot be used inside a namespace, so it is called from this file-scope
// function.
static void initTagEditorImages()
{
    Q_INIT_RESOURCE(tageditor);
}

namespace {

// These values index kIconPaths and m_icons, and IconCount sizes the table.
enum IconId { IconScript = 0, IconDatabase, IconDish, IconTag, IconTagDisabled, IconFolder, IconCount };

// The paths are listed in IconId order; the constructor loads them in this order, so
// m_icons.at(IconTag) is the tag image.
const char *const kIconPaths[IconCount] = {
    ":/tageditor/images/script-icon.png", ":/tageditor/images/database-icon.png", ":/tageditor/images/satDish3.png",
    ":/tageditor/images/tag.png",         ":/tageditor/images/tag-disabled.png",  ":/tageditor/images/folder.png",
};

const int kChannelColumns = projectrows::kChannelModelColumns;
const int kTagColumns = projectrows::kTagModelColumns;
const int kAlarmColumns = projectrows::kAlarmModelColumns;
const int kAlarmLogColumns = projectrows::kAlarmLogModelColumns;
const int kTagLogColumns = projectrows::kTagLogModelColumns;
// Each time the flat tag list reaches a multiple of this row count, pending events run once.
const int kEventPauseRows = 500;

// A plain item stays editable until setReadOnly clears its flag.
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
    // An out-of-range value fails here, so callers check the range first.
    return texts.at(value + 1);
}

QString numText(qint64 value)
{
    // For example, 7 reuses the shared "7", while 5000 is formatted anew.
    if (value >= -1 && value <= 1024)
        return smallNumberText(int(value));
    return QString::number(value);
}

// 'g' with 6 digits; whole small numbers share their texts too ("-0" keeps its sign).
QString realText(double value)
{
    // Only whole values get the shared text, and for these 'g' would print the same digits: 3.0
    // gives "3". 2.5 gives "2.5" and 1e7 gives "1e+07" through the formatter. Negative zero is
    // excluded because int(-0.0) would read "0" where 'g' prints "-0".
    if (value >= -1 && value <= 1024 && value == std::floor(value) && !(value == 0 && std::signbit(value)))
        return smallNumberText(int(value));
    return QString::number(value, 'g', 6);
}

QStandardItem *numItem(qint64 value)
{
    return new QStandardItem(numText(value));
}

QStandardItem *realItem(double value)
{
    return new QStandardItem(realText(value));
}

void setReadOnly(QStandardItem *item)
{
    // Only the editable flag is removed, so the cell stays selectable and enabled.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
}

QBrush enabledBrush(bool enabled)
{
    // Green marks an enabled record and grey a disabled one.
    return QBrush(QColor(enabled ? QStringLiteral("#c6fbc6") : QStringLiteral("#d3d3d3")));
}

// The one place that lets a long load keep a window alive: only the GUI thread,
// and never user input, so no click can start a reload in the middle of one.
void pauseForEvents()
{
    QCoreApplication *app = QCoreApplication::instance();
    // Without an application, or on a worker thread, nothing runs. Processing events there would
    // serve another thread's loop, not the window's.
    if (app && QThread::currentThread() == app->thread())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

// The models have no parent and are deleted in the destructor.
TagChannelItemModel::TagChannelItemModel(QObject *parent)
    : QObject(parent)
    , chModel(new QStandardItemModel(0, kChannelColumns))
    , tagModel(new QStandardItemModel(0, kTagColumns))
    , alarmModel(new QStandardItemModel(0, kAlarmColumns))
    , alarmLogModel(new QStandardItemModel(0, kAlarmLogColumns))
    , tagLogModel(new QStandardItemModel(0, kTagLogColumns))
    , alarmsOfUserModel(new QStandardItemModel(0, kAlarmColumns))
{
    // Each index is wired to the level its keys live on. Channels index both their own rows and
    // their tag children. The flat tag list indexes only top rows. The alarm trees index only
    // children, because their top rows are class folders.
    follow(chModel, &m_channelRows, &m_channelTags);
    follow(tagModel, &m_tagRows, nullptr);
    follow(alarmModel, nullptr, &m_alarmRows);
    follow(alarmsOfUserModel, nullptr, &m_userAlarmRows);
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

// An id past the loaded icons, as in a console program, yields an empty icon.
QIcon TagChannelItemModel::icon(int which) const
{
    return which < m_icons.size() ? m_icons.at(which) : QIcon();
}

// ---------------------------------------------------------------------------
// Adding

void TagChannelItemModel::addChannel(pKanalDef_t ch)
{
    // The row is taken before anything is added, so the insert below lands at the end.
    const int row = chModel->rowCount();
    QList<QStandardItem *> items;
    items.reserve(kChannelColumns);
    // The order of this list must match the ChIndex column order, because items.at(ChIndex_...)
    // reads cells by position. Enabled is stored as the text "1" or "0".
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
    // The protocol type picks the name cell's icon, and any value other than the two tested gets
    // the dish icon.
    if (ch.ProtokolType == 12)
        nameItem->setIcon(icon(IconScript));
    else if (ch.ProtokolType == 13)
        nameItem->setIcon(icon(IconDatabase));
    else
        nameItem->setIcon(icon(IconDish));
    idItem->setBackground(enabledBrush(ch.Enabled));
    nameItem->setBackground(enabledBrush(ch.Enabled));

    // clear() leaves a model with no columns, so the full width is restored before the row goes
    // in.
    if (chModel->columnCount() < kChannelColumns)
        chModel->setColumnCount(kChannelColumns);
    chModel->insertRow(row, items); // whole rows: the index follows an append in place
}

// The texts of a tag's flat row; the row under its channel shares them (only
// the type bytes read differently there), so each text is held once.
QVector<QString> TagChannelItemModel::tagTexts(const pEtiketDef_t &tag)
{
    // The vector is sized to the full column count, so any column not set here stays an empty
    // text.
    QVector<QString> t(kTagColumns);
    t[TgIndex_Id] = numText(tag.Id);
    t[TgIndex_Name] = tag.Name;
    t[TgIndex_PollFreq] = numText(tag.PollFrequency);
    t[TgIndex_ChName] = tag.KanalName;
    t[TgIndex_DevAdr] = tag.DeviceAddress;
    t[TgIndex_VarAdr] = tag.VariableAddress;
    t[TgIndex_VarSize] = numText(tag.VariableSize);
    t[TgIndex_VarTyp] = numText(tag.VariableType);
    t[TgIndex_Macro] = tag.Macro;
    t[TgIndex_ChID] = numText(tag.Kanal_Id);
    t[TgIndex_IsLogging] = numText(tag.IsLogging);
    t[TgIndex_PriLevel] = numText(tag.PriLevel);
    t[TgIndex_TagType] = numText(tag.TagType);
    t[TgIndex_ScheduleIndex] = numText(tag.SchedulerIndex);
    // The logging frequency is a double, so it uses 'g' formatting: 2.5 reads "2.5".
    t[TgIndex_LoggingFreq] = realText(tag.LoggingFreq);
    t[TgIndex_LoggingMethod] = numText(tag.LoggingMethod);
    t[TgIndex_ReadRight1] = numText(tag.ReadRight1);
    t[TgIndex_ReadRight2] = numText(tag.ReadRight2);
    t[TgIndex_WriteRight1] = numText(tag.WriteRight1);
    t[TgIndex_WriteRight2] = numText(tag.WriteRight2);
    t[TgIndex_Keywords] = tag.Keywords;
    // Enabled is stored as the text "1" or "0", as in the channel rows.
    t[TgIndex_Enabled] = tag.Enabled ? QStringLiteral("1") : QStringLiteral("0");
    t[TgIndex_Description] = tag.Description;
    t[TgIndex_Unitname] = tag.UnitName;
    t[TgIndex_Protocolobjecttype] = numText(tag.Protocolobjecttype);
    return t;
}

// Each text becomes one editable item in TgIndex order. Only the cells named below differ between
// the two placements.
QList<QStandardItem *> TagChannelItemModel::tagRowItems(const QVector<QString> &texts, const pEtiketDef_t &tag,
                                                        bool underChannel) const
{
    QList<QStandardItem *> items;
    items.reserve(kTagColumns);
    for (const QString &text : texts)
        items << textItem(text);
    if (underChannel) {
        // under a channel the type bytes show unsigned, in the flat list signed
        items.at(TgIndex_TagType)->setText(numText(quint8(tag.TagType)));
        items.at(TgIndex_ScheduleIndex)->setText(numText(quint8(tag.SchedulerIndex)));
        items.at(TgIndex_Name)->setIcon(icon(tag.Enabled ? IconTag : IconTagDisabled));
    } else {
        // In the flat list the description is read-only, while under a channel it stays editable.
        setReadOnly(items.at(TgIndex_Description));
    }
    // Id and name are read-only in both places.
    setReadOnly(items.at(TgIndex_Id));
    setReadOnly(items.at(TgIndex_Name));
    return items;
}

void TagChannelItemModel::addTag(pEtiketDef_t &tag)
{
    // The tag is passed by reference, so the channel name written below also lands in the caller's
    // record.
    QStandardItem *channelItem = getChannelModelItem(tag.Kanal_Id, ChIndex_ID);
    if (!channelItem) {
        // no row to hang it under: the flat list still gets it
        qDebug().noquote() << QStringLiteral("Tag %1 names channel %2, which is not loaded; listed without a channel")
                                  .arg(tag.Id)
                                  .arg(tag.Kanal_Id);
        // "None" is the same text nameOfRow returns for an unknown id.
        tag.KanalName = QStringLiteral("None");
        addToTagModel(tag);
        return;
    }
    // The channel name is read from the name cell of the row the id look-up found.
    const QStandardItem *nameItem = chModel->item(channelItem->row(), ChIndex_Name);
    tag.KanalName = nameItem ? nameItem->text() : QString();

    const QVector<QString> texts = tagTexts(tag);
    // The child row hangs under the channel's id cell in column 0. Only children of column 0 are
    // covered by the child index, so getChannelModelItemTag can find this tag.
    channelItem->appendRow(tagRowItems(texts, tag, true));
    // Both rows take their texts from the one vector, so each string is built once.
    appendFlatTag(texts, tag);
}

void TagChannelItemModel::addToTagModel(const pEtiketDef_t &tag)
{
    appendFlatTag(tagTexts(tag), tag);
}

void TagChannelItemModel::appendFlatTag(const QVector<QString> &texts, const pEtiketDef_t &tag)
{
    // clear() drops the columns, so the full width is restored before the first row after it.
    if (tagModel->columnCount() < kTagColumns)
        tagModel->setColumnCount(kTagColumns);
    tagModel->appendRow(tagRowItems(texts, tag, false));
    // Rows 500, 1000 and so on each trigger one pause, and m_eventPauses counts these pauses.
    if (tagModel->rowCount() % kEventPauseRows == 0) {
        ++m_eventPauses;
        pauseForEvents();
    }
}

QList<QStandardItem *> TagChannelItemModel::alarmRowItems(const pAlarmItem_t &a) const
{
    QStringList subs;
    // Subscriber ids are joined as "{3,7}", and an empty list shows "{}".
    subs.reserve(a.subscribers.size());
    for (int id : a.subscribers)
        subs << QString::number(id);
    QList<QStandardItem *> items;
    items.reserve(kAlarmColumns);
    // The order of this list must follow AlarmIndex, because the look-ups read cells by that
    // index. The current state comes last.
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
    // The alarm row becomes a child of its class folder's column-0 item, which is the level the
    // child index follows.
    QStandardItem *classItem = addAlarmClass(alarm.alarm_class, userTree);
    classItem->appendRow(alarmRowItems(alarm));
}

QStandardItem *TagChannelItemModel::addAlarmClass(QString className, bool userTree)
{
    QStandardItemModel *tree = userTree ? alarmsOfUserModel : alarmModel;
    // Without Qt::MatchRecursive the search covers only column 0 of the top-level rows. An alarm
    // whose name equals a class name is therefore never taken for its folder, and the first folder
    // of that name wins.
    const QList<QStandardItem *> found = tree->findItems(className, Qt::MatchExactly | Qt::MatchCaseSensitive, 0);
    if (!found.isEmpty())
        return found.first();
    auto *item = new QStandardItem(className);
    setReadOnly(item);
    item->setIcon(icon(IconFolder));
    // clear() leaves no columns, so the folder row is widened here before the first append after
    // it.
    if (tree->columnCount() < kAlarmColumns)
        tree->setColumnCount(kAlarmColumns);
    tree->appendRow(item);
    return item;
}

void TagChannelItemModel::addUserAlarm(int alarmId)
{
    // The row copies the text of each cell of the alarm's row in alarmModel. Icons, flags and
    // roles are not copied.
    QList<QStandardItem *> row;
    for (int c = 0; c < kAlarmColumns; ++c) {
        // The first call rebuilds the alarm index if it is stale, and the remaining calls reuse
        // it.
        if (const QStandardItem *src = getAlarmModelItem(alarmId, c))
            row << new QStandardItem(src->text());
    }
    const QStandardItem *classSrc = getAlarmModelItem(alarmId, AlarmIndex_Class);
    // An alarm unknown to alarmModel adds nothing, and any cells already made are freed.
    if (!classSrc) {
        qDeleteAll(row);
        return;
    }
    // The copy goes under a folder of the same class in the user tree, which is created on first
    // use.
    addAlarmClass(classSrc->text(), true)->appendRow(row);
}

void TagChannelItemModel::addAlarmLog(AlarmLog alog)
{
    const int row = alarmLogModel->rowCount();
    // The id cell is built as text and then overwritten with the integer below.
    QStandardItem *alarmIdItem = numItem(alog.alarm_id);
    // a number, so sorting and look-ups in this column compare numerically
    alarmIdItem->setData(alog.alarm_id, Qt::DisplayRole);
    // The list order is the column order, from log id through recovery time.
    const QList<QStandardItem *> items = {numItem(alog.alarmlog_id), alarmIdItem,        realItem(alog.dataVal),
                                          numItem(alog.currentState), numItem(alog.trigertime), numItem(alog.acktime),
                                          numItem(alog.recovtime)};
    // Columns are widened first so that clear() does not leave the view narrow.
    if (alarmLogModel->columnCount() < kAlarmLogColumns)
        alarmLogModel->setColumnCount(kAlarmLogColumns);
    // Setting a cell at row == rowCount() grows the model by one row. The first cell does this and
    // the rest fill it.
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
    // The data value is always written with six decimals: 12.5 becomes "12.500000".
    tagLogModel->setItem(row, TgLogIndex_DataVal, textItem(QString::number(tlog.data_value, 'f', 6)));
    tagLogModel->setItem(row, TgLogIndex_LogTime, numItem(tlog.logtime));
}

// ---------------------------------------------------------------------------
// Removing

void TagChannelItemModel::removeChannel(int id)
{
    // Removing a channel row also removes its tag children, but the flat tag list keeps its copies
    // of those tags.
    if (QStandardItem *item = getChannelModelItem(id, ChIndex_ID))
        chModel->removeRow(item->row());
}

void TagChannelItemModel::removeTag(int id)
{
    // The first tag with this id under any channel is removed from that channel's children.
    if (QStandardItem *item = getChannelModelItemTag(id, TgIndex_Id)) {
        if (QStandardItem *parent = item->parent())
            parent->removeRow(item->row());
    }
    // The tag is then removed from the flat list, so both places drop it.
    removeFromTagModel(id);
}

void TagChannelItemModel::removeFromTagModel(int id)
{
    // only the tag itself: the fall-back row of the look-up is the placeholder tag
    const RowIndex &index = rows(tagModel, m_tagRows);
    // byIdText needs the exact text "42", while byId would take the integer value of any id cell.
    // If the id is absent, nothing is removed.
    const auto it = index.byIdText.constFind(QString::number(id));
    if (it != index.byIdText.constEnd())
        tagModel->removeRow(*it);
}

void TagChannelItemModel::removeAlarm(int id)
{
    // Only the full alarm tree is changed here. The copy in the user tree goes through
    // removeUserAlarm.
    removeFromAlarmModel(id);
}

void TagChannelItemModel::removeFromAlarmModel(int id)
{
    // The child index holds only children, so a hit has a class folder as its parent. That folder
    // stays even when it becomes empty.
    if (QStandardItem *item = getAlarmModelItem(id, AlarmIndex_ID)) {
        if (QStandardItem *parent = item->parent())
            parent->removeRow(item->row());
    }
}

void TagChannelItemModel::removeAlarmClass(QString className)
{
    // The class is searched only among the top-level folders of alarmModel, and the user tree is
    // not touched.
    const QList<QStandardItem *> found =
        alarmModel->findItems(className, Qt::MatchExactly | Qt::MatchCaseSensitive, 0);
    if (found.isEmpty())
        return;
    QStandardItem *classItem = found.first();
    // The children are dropped first and then the folder row. Each removal marks the alarm index
    // stale.
    classItem->removeRows(0, classItem->rowCount());
    alarmModel->removeRow(classItem->row());
}

void TagChannelItemModel::removeUserAlarm(int id)
{
    // This uses the user tree's own index, so alarmModel is not affected.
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
    // The user's alarm tree is cleared only by clearAlarmsOfUser.
    clearTags();
    clearChannels();
    clearAlarms();
    clearTagLogs();
    clearAlarmLogs();
}

void TagChannelItemModel::clearTags()
{
    // clear() resets the model and drops its columns, so the follow() handlers mark both indexes
    // stale.
    tagModel->clear();
}

void TagChannelItemModel::clearChannels()
{
    chModel->clear();
}

void TagChannelItemModel::clearAlarms()
{
    alarmModel->clear();
    // The column count is restored at once, so a view of the empty tree still has all its columns.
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

// ---------------------------------------------------------------------------
// The index of the look-ups

void TagChannelItemModel::follow(QStandardItemModel *model, RowIndex *top, ChildIndex *kids)
{
    // The lambda marks whichever indexes this model has as stale, and either pointer may be null.
    // The next look-up then rebuilds that index from a full scan.
    auto drop = [top, kids] {
        if (top)
            top->valid = false;
        if (kids)
            kids->valid = false;
    };
    // The handlers capture the index pointers, and `this` as the connection context ties their
    // lifetime to this object.
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [model, top, kids, drop](const QModelIndex &parent, int first, int last) {
                // This tests for an append. If a model of 10 rows gets rows 10–11, then last is 11
                // and rowCount() is 12. An insert at row 3 instead shifts stored row numbers, so
                // the index must be dropped.
                const bool appended = last == model->rowCount(parent) - 1;
                if (!parent.isValid()) {
                    // A mid-table top-level insert moves the rows below it, which stales both the
                    // top and child indexes.
                    if (!appended)
                        return drop();
                    // A stale index is rebuilt in full later, so it is not extended. New top rows
                    // may already carry children, and these are indexed too.
                    if (top && top->valid)
                        indexRows(model, *top, first, last);
                    if (kids && kids->valid) {
                        for (int r = first; r <= last; ++r)
                            if (const QStandardItem *item = model->item(r, 0))
                                indexChildren(model, *kids, r, 0, item->rowCount() - 1);
                    }
                    return;
                }
                // Only children of a top row's column-0 item are indexed, so deeper rows and
                // children of other columns are ignored.
                if (!kids || parent.parent().isValid() || parent.column() != 0)
                    return; // rows below the indexed level
                // An insert among a top row's children shifts their positions, so the child index
                // goes stale.
                if (!appended)
                    kids->valid = false;
                else if (kids->valid)
                    indexChildren(model, *kids, parent.row(), first, last);
            });
    connect(model, &QAbstractItemModel::dataChanged, this,
            [top, kids](const QModelIndex &from, const QModelIndex &to) {
                // Only columns 0 and 1 hold keys. A range that starts past column 1, or an invalid
                // one, changes no key.
                if (from.column() > 1 || to.column() < 0)
                    return; // neither an id nor a name cell
                if (!from.parent().isValid()) {
                    // A top-level edit stales only the top index, because child keys live in child
                    // cells.
                    if (top)
                        top->valid = false;
                } else if (kids && !from.parent().parent().isValid()) {
                    kids->valid = false;
                }
            });
    // Columns added or taken away after the id and name columns move no key;
    // a channel's tag rows get their columns with the first of them.
    auto columnsChanged = [top, kids](const QModelIndex &parent, int first, int) {
        // Columns 0 and 1 hold the keys, and column 0 holds the children. Inserting or removing at
        // either position moves them, while changes from column 2 onward move nothing.
        if (first > 1)
            return;
        if (!parent.isValid()) {
            if (top)
                top->valid = false;
            if (kids)
                kids->valid = false;
        } else if (kids && !parent.parent().isValid()) {
            kids->valid = false;
        }
    };
    connect(model, &QAbstractItemModel::columnsInserted, this, columnsChanged);
    connect(model, &QAbstractItemModel::columnsRemoved, this, columnsChanged);
    // Removals, moves, layout changes and resets all change row numbers in ways that cannot be
    // patched, so both indexes are dropped.
    connect(model, &QAbstractItemModel::rowsRemoved, this, drop);
    connect(model, &QAbstractItemModel::rowsMoved, this, drop);
    connect(model, &QAbstractItemModel::columnsMoved, this, drop);
    connect(model, &QAbstractItemModel::layoutChanged, this, drop);
    connect(model, &QAbstractItemModel::modelReset, this, drop);
}

// Rows are only ever added after the ones indexed, so the first key wins.
void TagChannelItemModel::indexRows(const QStandardItemModel *model, RowIndex &index, int first, int last)
{
    // For example, id cells "5", "x" and "0" in rows 0–2 give byIdText {"5":0,"x":1,"0":2}. byId
    // becomes {5:0,0:1}, since "x" reads as 0 and the later real 0 loses.
    for (int r = first; r <= last; ++r) {
        if (const QStandardItem *idItem = model->item(r, 0)) {
            const QString text = idItem->text();
            // A duplicate key keeps its earliest row, which matches what a top-down scan returns
            // first.
            if (!index.byIdText.contains(text))
                index.byIdText.insert(text, r);
            const int id = text.toInt();
            if (!index.byId.contains(id))
                index.byId.insert(id, r);
        }
        if (const QStandardItem *nameItem = model->item(r, 1)) {
            const QString name = nameItem->text();
            if (!index.byName.contains(name))
                index.byName.insert(name, r);
        }
    }
}

namespace {
// Children come in (top row, child row) order: an appended child can precede
// one indexed under a later top row.
template <typename Key>
void keepFirst(QHash<Key, QPair<int, int>> &hash, const Key &key, QPair<int, int> at)
{
    // QPair compares by top row first, then child row. A stored (3,1) is replaced by an appended
    // (2,4), because the child under top row 2 comes first in a scan.
    const auto it = hash.find(key);
    if (it == hash.end())
        hash.insert(key, at);
    else if (at < *it)
        *it = at;
}
} // namespace

void TagChannelItemModel::indexChildren(const QStandardItemModel *model, ChildIndex &index, int topRow, int first,
                                        int last)
{
    // Children hang only on the top row's column-0 item, and a missing top row adds nothing.
    const QStandardItem *top = model->item(topRow, 0);
    if (!top)
        return;
    for (int c = first; c <= last; ++c) {
        if (const QStandardItem *idItem = top->child(c, 0))
            keepFirst(index.byId, idItem->data(Qt::DisplayRole).toInt(), qMakePair(topRow, c));
        if (const QStandardItem *nameItem = top->child(c, 1))
            keepFirst(index.byName, nameItem->data(Qt::DisplayRole).toString(), qMakePair(topRow, c));
    }
}

const TagChannelItemModel::RowIndex &TagChannelItemModel::rows(const QStandardItemModel *model, RowIndex &index)
{
    // A stale index is cleared and rebuilt from every row. An empty model makes the range 0..-1,
    // and the result is an empty but valid index.
    if (!index.valid) {
        index.byId.clear();
        index.byIdText.clear();
        index.byName.clear();
        indexRows(model, index, 0, model->rowCount() - 1);
        index.valid = true;
    }
    return index;
}

const TagChannelItemModel::ChildIndex &TagChannelItemModel::children(const QStandardItemModel *model,
                                                                     ChildIndex &index)
{
    if (!index.valid) {
        index.byId.clear();
        index.byName.clear();
        // The rebuild walks every top row's children in order, so keepFirst keeps the first match
        // in a scan.
        for (int r = 0; r < model->rowCount(); ++r)
            if (const QStandardItem *top = model->item(r, 0))
                indexChildren(model, index, r, 0, top->rowCount() - 1);
        index.valid = true;
    }
    return index;
}

QStandardItem *TagChannelItemModel::childAt(const QStandardItemModel *model, QPair<int, int> at, int column)
{
    // The position is (top row, child row), and the column picks the cell in that child row. A
    // missing top row gives null.
    const QStandardItem *top = model->item(at.first, 0);
    return top ? top->child(at.second, column) : nullptr;
}

// ---------------------------------------------------------------------------
// Look-ups: the first match in row order, as a scan of the rows would find it

QStandardItem *TagChannelItemModel::getChannelModelItem(int channelId, int column) const
{
    // Null is returned for an unknown id. The column picks which cell of the found row comes back.
    const RowIndex &index = rows(chModel, m_channelRows);
    const auto it = index.byId.constFind(channelId);
    return it == index.byId.constEnd() ? nullptr : chModel->item(*it, column);
}

QStandardItem *TagChannelItemModel::getChannelModelItemTag(int tagId, int column) const
{
    // This finds the first tag with the id across all channels, in channel-row then child-row
    // order.
    const ChildIndex &index = children(chModel, m_channelTags);
    const auto it = index.byId.constFind(tagId);
    return it == index.byId.constEnd() ? nullptr : childAt(chModel, *it, column);
}

QStandardItem *TagChannelItemModel::getTagModelItem(int tagId, int column) const
{
    const RowIndex &index = rows(tagModel, m_tagRows);
    const auto it = index.byId.constFind(tagId);
    return it == index.byId.constEnd() ? nullptr : tagModel->item(*it, column);
}

QStandardItem *TagChannelItemModel::getAlarmModelItem(int alarmId, int column) const
{
    // The alarm tree and the user tree each have their own child index, and both are keyed by the
    // alarm id in column 0.
    const ChildIndex &index = children(alarmModel, m_alarmRows);
    const auto it = index.byId.constFind(alarmId);
    return it == index.byId.constEnd() ? nullptr : childAt(alarmModel, *it, column);
}

QStandardItem *TagChannelItemModel::getClassModelItemAlarm(int alarmId, int column) const
{
    const ChildIndex &index = children(alarmsOfUserModel, m_userAlarmRows);
    const auto it = index.byId.constFind(alarmId);
    return it == index.byId.constEnd() ? nullptr : childAt(alarmsOfUserModel, *it, column);
}

int TagChannelItemModel::getTagIndexWithID(int tagId) const
{
    // the exact id text; without it the placeholder tag's row
    const RowIndex &index = rows(tagModel, m_tagRows);
    // The fallback applies only to the flat list. If id 42 is absent and row 0 holds "-1", the
    // result is 0; if neither exists, it is -1.
    return index.byIdText.value(QString::number(tagId), index.byIdText.value(QStringLiteral("-1"), -1));
}

int TagChannelItemModel::getTagIDWithIndex(int row) const
{
    // A row out of range gives -1, which is also the text of the placeholder tag's id.
    const QStandardItem *item = tagModel->item(row, TgIndex_Id);
    return item ? item->text().toInt() : -1;
}

namespace {
int idOfRowNamed(const QStandardItemModel *model, const QHash<QString, int> &byName, const QString &name)
{
    const auto it = byName.constFind(name);
    if (it == byName.constEnd())
        return -1;
    const QStandardItem *idItem = model->item(*it, 0);
    return idItem ? idItem->text().toInt() : -1;
}

QString nameOfRow(const QStandardItemModel *model, const QHash<QString, int> &byIdText, int id)
{
    const auto it = byIdText.constFind(QString::number(id));
    if (it == byIdText.constEnd())
        return QStringLiteral("None");
    const QStandardItem *nameItem = model->item(*it, 1);
    return nameItem ? nameItem->text() : QStringLiteral("None");
}
} // namespace

int TagChannelItemModel::getTagIDWithName(QString name) const
{
    // Both name look-ups use the row index of their own model, so tag names and channel names
    // never mix.
    return idOfRowNamed(tagModel, rows(tagModel, m_tagRows).byName, name);
}

int TagChannelItemModel::getChannelIDWithName(QString name) const
{
    return idOfRowNamed(chModel, rows(chModel, m_channelRows).byName, name);
}

QString TagChannelItemModel::getTagNameWithID(int tagId) const
{
    return nameOfRow(tagModel, rows(tagModel, m_tagRows).byIdText, tagId);
}

QString TagChannelItemModel::getChannelNameWithID(int channelId) const
{
    return nameOfRow(chModel, rows(chModel, m_channelRows).byIdText, channelId);
}

QString TagChannelItemModel::getAlarmNameWithId(int alarmId) const
{
    // An unknown alarm gives an empty string.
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
    const ChildIndex &index = children(alarmModel, m_alarmRows);
    // Among alarms of the same name, the one first in (class row, child row) order wins. An
    // unknown name gives -1.
    const auto it = index.byName.constFind(name);
    if (it == index.byName.constEnd())
        return -1;
    const QStandardItem *idItem = childAt(alarmModel, *it, AlarmIndex_ID);
    return idItem ? idItem->text().toInt() : -1;
}
