/*
 * Shows event log rows through an identity proxy that rewrites two columns: column 0 becomes a
 * date text in the set format, and column 5 becomes the tag's name instead of its id.
 */
#include "eventlogfiltermodel.h"

#include "logfiltermodel.h"

EventLogFilterModel::EventLogFilterModel(TagChannelItemModel *tchModel)
    : m_formatString(QString::fromLatin1(LogFilterModel::DefaultDateFormat))
    , m_tchModel(tchModel)
{
}

void EventLogFilterModel::setDateFormatString(const QString &formatString)
{
    m_formatString = formatString;
}

QVariant EventLogFilterModel::getData(const QModelIndex &index) const
{
    return data(index, Qt::DisplayRole);
}

QVariant EventLogFilterModel::data(const QModelIndex &index, int role) const
{
    const int timeColumn = 0;
    const int tagColumn = 5;
    if (!index.isValid() || (index.column() != timeColumn && index.column() != tagColumn))
        return QIdentityProxyModel::data(index, role);
    // On those two columns, any role other than display gives an empty variant.
    if (role != Qt::DisplayRole)
        return QVariant();
    const QVariant source = QIdentityProxyModel::data(index, Qt::DisplayRole);
    if (index.column() == timeColumn)
        return LogFilterModel::dateText(source, m_formatString);
    return LogFilterModel::tagNameText(m_tchModel, source);
}
