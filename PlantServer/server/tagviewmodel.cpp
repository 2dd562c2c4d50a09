/*
 * Holds the tag monitor's QStandardItemModel together with a vector of numeric sort keys, one
 * entry per row. addTag appends rows in call order, and the lookups scan the Tag ID or Tag Name
 * column row by row, comparing its text. setLiveCells writes the time, counter and value cells
 * without signals and widens a dirty row range; flushLiveCells then announces that range as one
 * dataChanged. The rowsRemoved and modelReset handlers keep the key vector aligned with the
 * model's rows, and liveSortKey reads it for sorting.
 */
#include "tagviewmodel.h"

#include <QSignalBlocker>
#include <QStandardItemModel>

#include <cmath>
#include <limits>

namespace plantserver {

namespace {
// A NaN would break the sort's ordering: it sorts below every number.
double sortable(double number)
{
    // Every comparison with a NaN is false, so it cannot take part in a strict ordering; mapping
    // it to minus infinity fixes its place. For example, keys NaN, 3 and -5 sort ascending as NaN,
    // -5, 3.
    return std::isnan(number) ? -std::numeric_limits<double>::infinity() : number;
}
} // namespace

// The model is created without a parent, so the destructor deletes it.
TagViewModel::TagViewModel(QObject *parent)
    : QObject(parent)
    , tagModel(new QStandardItemModel(0, ColumnCount))
{
    labelColumns();
    // rows go away with the model's own calls too (a new Start removes them)
    connect(tagModel, &QStandardItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
        // The key vector can be shorter than the model, so the range is clamped to it. With 5 keys
        // and rows 3..7 removed, only entries 3 and 4 go. The dirty range is dropped because its
        // row numbers no longer match; rows written but not yet flushed are not announced.
        if (first < m_liveKeys.size())
            m_liveKeys.remove(first, qMin(last, m_liveKeys.size() - 1) - first + 1);
        m_dirtyFirst = m_dirtyLast = -1;
    });
    // clear() resets the model, which empties the keys here.
    connect(tagModel, &QStandardItemModel::modelReset, this, [this] {
        m_liveKeys.clear();
        m_dirtyFirst = m_dirtyLast = -1;
    });
}

TagViewModel::~TagViewModel()
{
    delete tagModel;
}

void TagViewModel::labelColumns()
{
    tagModel->setHorizontalHeaderLabels({tr("Station"), tr("Channel"), tr("Keywords"), tr("Tag ID"), tr("Tag Name"),
                                         tr("Device"), tr("Register"), tr("Time"), tr("Counter"), tr("Value")});
}

void TagViewModel::setChannelList(const QList<pKanalDef_t> &channelList)
{
    m_channelList = channelList;
}

pKanalDef_t TagViewModel::getChannel(const QString &chName) const
{
    // Searches from the end, so with duplicate names the last channel wins.
    for (int i = m_channelList.size() - 1; i >= 0; --i) {
        if (m_channelList.at(i).Name == chName)
            return m_channelList.at(i);
    }
    return pKanalDef_t();
}

void TagViewModel::addTag(pEtiketDef_t tag)
{
    const pKanalDef_t channel = getChannel(tag.KanalName);
    // Text items carry plain strings and, where asked, the same text as a tooltip. Value items
    // store the QVariant itself, so the ID, device and register cells keep their numeric type.
    auto text = [](const QString &s, bool tip) {
        auto *item = new QStandardItem(s);
        if (tip)
            item->setToolTip(s);
        return item;
    };
    auto value = [](const QVariant &v) {
        auto *item = new QStandardItem;
        item->setData(v, Qt::DisplayRole);
        return item;
    };
    // The live cells start at "0" until the first refresh writes them.
    QList<QStandardItem *> row{text(channel.Station, false),
                               text(tag.KanalName, true),
                               text(tag.Keywords, true),
                               value(tag.Id),
                               text(tag.Name, true),
                               value(tag.DeviceAddress),
                               value(tag.VariableAddress),
                               text(QStringLiteral("0"), false),
                               text(QStringLiteral("0"), false),
                               value(0)};
    for (QStandardItem *item : row)
        item->setEditable(false);
    // Padding the keys to the current row count first makes the appended entry land at the new
    // row's index. For example, with 3 rows and 1 key, resizing gives 3 keys and appending gives a
    // fourth, which matches row 3.
    m_liveKeys.resize(tagModel->rowCount());
    m_liveKeys.append(LiveKeys());
    tagModel->appendRow(row);
}

int TagViewModel::firstRowWithId(const QString &idText) const
{
    // This is a linear scan. IDs are stored as numbers and compared here through their text.
    for (int r = 0; r < tagModel->rowCount(); ++r) {
        if (tagModel->index(r, ColTagId).data().toString() == idText)
            return r;
    }
    return -1;
}

int TagViewModel::getTagIndexWithID(int tagID) const
{
    const int row = firstRowWithId(QString::number(tagID));
    // If no row has the ID, this falls back to the row whose ID is -1. It returns -1 only when
    // neither row exists.
    return row >= 0 ? row : firstRowWithId(QStringLiteral("-1"));
}

int TagViewModel::getTagIDWithIndex(int index) const
{
    if (index < 0 || index >= tagModel->rowCount())
        return -1;
    return tagModel->index(index, ColTagId).data().toString().toInt();
}

int TagViewModel::getTagIDWithName(const QString &tagName) const
{
    for (int r = 0; r < tagModel->rowCount(); ++r) {
        if (tagModel->index(r, ColTagName).data().toString() == tagName)
            return tagModel->index(r, ColTagId).data().toString().toInt();
    }
    return -1;
}

QString TagViewModel::getTagNameWithID(int tagID) const
{
    const int row = firstRowWithId(QString::number(tagID));
    return row >= 0 ? tagModel->index(row, ColTagName).data().toString() : QStringLiteral("None");
}

QStandardItem *TagViewModel::getModelItemTag(int tagId, int index) const
{
    for (int r = 0; r < tagModel->rowCount(); ++r) {
        bool ok = false;
        // Rows whose ID text is not a number are skipped instead of matching as 0.
        const int id = tagModel->index(r, ColTagId).data().toString().toInt(&ok);
        if (ok && id == tagId)
            return tagModel->item(r, index);
    }
    return nullptr;
}

void TagViewModel::updateTagData(int id, int index, const QVariant &val)
{
    QStandardItem *item = getModelItemTag(id, index);
    if (!item)
        return;
    item->setData(val, Qt::DisplayRole);
    // Only the counter and value keys follow writes made here; a write to the time column leaves
    // the time key unchanged.
    if (item->row() < m_liveKeys.size()) {
        LiveKeys &keys = m_liveKeys[item->row()];
        if (index == ColCounter)
            keys.counter = val.toDouble();
        else if (index == ColValue)
            keys.value = sortable(val.toDouble());
    }
}

void TagViewModel::setLiveCells(int row, const QString &time, quint32 readTime, quint32 rxCount,
                                const QString &value, double number)
{
    if (row < 0 || row >= tagModel->rowCount() || row >= m_liveKeys.size())
        return;
    {
        // The blocker suppresses the per-cell itemChanged and dataChanged signals; flushLiveCells
        // emits one signal for all of them.
        const QSignalBlocker quiet(tagModel);
        tagModel->item(row, ColTime)->setText(time);
        tagModel->item(row, ColCounter)->setText(QString::number(rxCount));
        tagModel->item(row, ColValue)->setData(value, Qt::DisplayRole);
    }
    // The time key is the raw read time rather than the displayed text, so times sort as numbers.
    m_liveKeys[row] = {double(readTime), double(rxCount), sortable(number)};
    // The range only grows: writing rows 7 and then 2 gives 2..7.
    m_dirtyFirst = m_dirtyFirst < 0 ? row : qMin(m_dirtyFirst, row);
    m_dirtyLast = qMax(m_dirtyLast, row);
}

void TagViewModel::flushLiveCells()
{
    const int first = m_dirtyFirst;
    // The range is reset before the emit, so writes made by slots reacting to the signal start a
    // new range.
    const int last = qMin(m_dirtyLast, tagModel->rowCount() - 1);
    m_dirtyFirst = m_dirtyLast = -1;
    // Nothing was written, or the model has no rows, which leaves last at -1.
    if (first < 0 || last < first)
        return;
    // One signal covers the Time through Value columns of every row in the range, including rows
    // inside it that were not written.
    emit tagModel->dataChanged(tagModel->index(first, ColTime), tagModel->index(last, ColValue),
                               {Qt::DisplayRole});
}

bool TagViewModel::liveSortKey(int row, int column, double *key) const
{
    if (row < 0 || row >= m_liveKeys.size())
        return false;
    const LiveKeys &keys = m_liveKeys.at(row);
    switch (column) {
    case ColTime:
        *key = keys.time;
        return true;
    case ColCounter:
        *key = keys.counter;
        return true;
    case ColValue:
        *key = keys.value;
        return true;
    default:
        return false;
    }
}

void TagViewModel::removeTag(int tagID)
{
    const int row = getTagIndexWithID(tagID);
    if (row >= 0)
        tagModel->removeRow(row);
}

void TagViewModel::removeFromTagModel(int tagID)
{
    removeTag(tagID);
}

// clear() also removes the columns and header labels, which are not relabelled here.
void TagViewModel::clear()
{
    tagModel->clear();
}

void TagViewModel::clearTags()
{
    tagModel->clear();
}

} // namespace plantserver
