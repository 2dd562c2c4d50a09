/*
 * Passes the source through, except that column 6's display value always goes through the log date
 * formatter, with no check for a usable time.
 */
#include "taglogfiltermodel.h"

#include "logfiltermodel.h"

namespace plantserver {

TagLogFilterModel::TagLogFilterModel(QObject *parent)
    : QIdentityProxyModel(parent)
    , m_formatString(QString::fromLatin1(LogFilterModel::DefaultDateFormat))
{
}

QVariant TagLogFilterModel::data(const QModelIndex &index, int role) const
{
    if (index.isValid() && index.column() == 6 && role == Qt::DisplayRole)
        return LogFilterModel::dateText(QIdentityProxyModel::data(index, role), m_formatString);
    return QIdentityProxyModel::data(index, role);
}

} // namespace plantserver
