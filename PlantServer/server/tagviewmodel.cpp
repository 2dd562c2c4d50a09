#include "tagviewmodel.h"

#include <QStandardItemModel>

namespace plantserver {

TagViewModel::TagViewModel(QObject *parent)
    : QObject(parent)
    , tagModel(new QStandardItemModel(0, ColumnCount))
{
    labelColumns();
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
    for (int i = m_channelList.size() - 1; i >= 0; --i) {
        if (m_channelList.at(i).Name == chName)
            return m_channelList.at(i);
    }
    return pKanalDef_t();
}

void TagViewModel::addTag(pEtiketDef_t tag)
{
    const pKanalDef_t channel = getChannel(tag.KanalName);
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
    tagModel->appendRow(row);
}

int TagViewModel::firstRowWithId(const QString &idText) const
{
    for (int r = 0; r < tagModel->rowCount(); ++r) {
        if (tagModel->index(r, ColTagId).data().toString() == idText)
            return r;
    }
    return -1;
}

int TagViewModel::getTagIndexWithID(int tagID) const
{
    const int row = firstRowWithId(QString::number(tagID));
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
        const int id = tagModel->index(r, ColTagId).data().toString().toInt(&ok);
        if (ok && id == tagId)
            return tagModel->item(r, index);
    }
    return nullptr;
}

void TagViewModel::updateTagData(int id, int index, const QVariant &val)
{
    if (QStandardItem *item = getModelItemTag(id, index))
        item->setData(val, Qt::DisplayRole);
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

void TagViewModel::clear()
{
    tagModel->clear();
}

void TagViewModel::clearTags()
{
    tagModel->clear();
}

} // namespace plantserver
