/*
 * Passes the differences report through unchanged. The one exception is that setting a source
 * rewrites that source's change-column header from its tag id to the tag's name, through the
 * LogFilterModel helpers.
 */
#include "differencelogfiltermodel.h"

#include <QCoreApplication>

#include "logfiltermodel.h"

DifferenceLogFilterModel::DifferenceLogFilterModel(TagChannelItemModel *tchModel)
    : m_formatString(QString::fromLatin1(LogFilterModel::DefaultDateFormat))
    , m_tchModel(tchModel)
{
}

void DifferenceLogFilterModel::setDateFormatString(const QString &formatString)
{
    m_formatString = formatString;
}

QVariant DifferenceLogFilterModel::getData(const QModelIndex &index) const
{
    return data(index, Qt::DisplayRole);
}

QVariant DifferenceLogFilterModel::data(const QModelIndex &index, int role) const
{
    return QIdentityProxyModel::data(index, role);
}

void DifferenceLogFilterModel::setSourceModel(QAbstractItemModel *sModel)
{
    QIdentityProxyModel::setSourceModel(sModel);
    // on the source itself: the proxy maps sections through rows, and a
    // report without rows has none
    const int changeColumn = 4;
    // A source with fewer than five columns keeps its headers.
    if (!sModel || sModel->columnCount() <= changeColumn)
        return;
    QString header = sModel->headerData(changeColumn, Qt::Horizontal, Qt::DisplayRole).toString();
    // For example, header "change_17" becomes "17" here, and then " Change in " followed by
    // whatever tagNameText returns for 17.
    header.remove(QCoreApplication::translate("DifferenceLogFilterModel", "change_"), Qt::CaseSensitive);
    const QString name = LogFilterModel::tagNameText(m_tchModel, header);
    sModel->setHeaderData(changeColumn, Qt::Horizontal,
        QCoreApplication::translate("DifferenceLogFilterModel", " Change in %1").arg(name), Qt::EditRole);
}
