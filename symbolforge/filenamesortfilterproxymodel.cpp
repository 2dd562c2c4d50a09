/*
 * Applies the proxy's own filter only to the root's direct children; rows under any other parent
 * pass.
 */
#include "filenamesortfilterproxymodel.h"

#include <QFileSystemModel>

namespace symbolforge {

bool FileNameSortFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    auto *fsModel = qobject_cast<QFileSystemModel *>(sourceModel());
    // Any other source model shows no rows.
    if (!fsModel)
        return false;
    if (sourceParent != fsModel->index(fsModel->rootPath()))
        return true;
    return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}

} // namespace symbolforge
