/*
 * Shows the interval report unchanged except for its headers. When a source is set, every column
 * header from 1 onward is replaced in that source by the tag name for the id it holds.
 */
#include "intervallogfiltermodel.h"

#include "logfiltermodel.h"

IntervalLogFilterModel::IntervalLogFilterModel(TagChannelItemModel *tchModel)
    : m_formatString(QString::fromLatin1(LogFilterModel::DefaultDateFormat))
    , m_tchModel(tchModel)
{
}

void IntervalLogFilterModel::setDateFormatString(const QString &formatString)
{
    m_formatString = formatString;
}

QVariant IntervalLogFilterModel::getData(const QModelIndex &index) const
{
    return data(index, Qt::DisplayRole);
}

QVariant IntervalLogFilterModel::data(const QModelIndex &index, int role) const
{
    return QIdentityProxyModel::data(index, role);
}

void IntervalLogFilterModel::setSourceModel(QAbstractItemModel *sModel)
{
    QIdentityProxyModel::setSourceModel(sModel);
    // on the source itself: the proxy maps sections through rows, and a
    // report without rows has none
    if (!sModel)
        return;
    // Column 0 is skipped; for example, a source with three columns gets headers 1 and 2
    // rewritten.
    for (int c = 1; c < sModel->columnCount(); ++c) {
        const QVariant header = sModel->headerData(c, Qt::Horizontal, Qt::DisplayRole);
        sModel->setHeaderData(
            c, Qt::Horizontal, LogFilterModel::tagNameText(m_tchModel, header), Qt::EditRole);
    }
}
