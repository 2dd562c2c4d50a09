/*
 * Rewrites columns 0 and 1 of tag log rows for display. data() takes the source's display value
 * and passes it through LogFilterModel's shared conversions: the time becomes a date text in
 * m_formatString, and the tag id becomes a name from m_tchModel. Other roles of those two columns
 * come back empty, and other columns pass through.
 */
#include "logfiltermodel2.h"

#include "logfiltermodel.h"
#include "tagchannelitemmodel.h"

LogFilterModel2::LogFilterModel2(TagChannelItemModel *tchModel)
    : m_formatString(QString::fromLatin1(LogFilterModel::DefaultDateFormat)), m_tchModel(tchModel)
{
}

QVariant LogFilterModel2::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() > 1)
        return QIdentityProxyModel::data(index, role);
    if (role != Qt::DisplayRole)
        return QVariant();

    const QVariant source = QIdentityProxyModel::data(index, Qt::DisplayRole);
    if (index.column() == 0)
        return LogFilterModel::dateText(source, m_formatString);
    return LogFilterModel::tagNameText(m_tchModel, source);
}

QVariant LogFilterModel2::getData(const QModelIndex &index) const
{
    return data(index, Qt::DisplayRole);
}

void LogFilterModel2::setSourceModel(QAbstractItemModel *sourceModel)
{
    QIdentityProxyModel::setSourceModel(sourceModel);
}

void LogFilterModel2::setDateFormatString(const QString &format)
{
    m_formatString = format;
}
