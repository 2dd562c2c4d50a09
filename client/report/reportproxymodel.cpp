/*
 * Binds a reply model to the proxy, recording one header label and one text column type per source
 * column.
 */
#include "reportproxymodel.h"

namespace station {

ReportProxyModel::ReportProxyModel(QObject *parent)
    : QIdentityProxyModel(parent)
{
}

void ReportProxyModel::setModels(TagChannelItemModel *tags, QAbstractItemModel *source)
{
    m_tchModel = tags;
    m_headerLabels.clear();
    m_colTypes.clear();
    // A null source leaves both lists empty.
    for (int c = 0; source && c < source->columnCount(); ++c) {
        m_headerLabels << source->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        m_colTypes << COLTYPE_TEXT;
    }
    setSourceModel(source);
}

} // namespace station
