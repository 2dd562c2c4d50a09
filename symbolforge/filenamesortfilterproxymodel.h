#ifndef SYMBOLFORGE_FILENAMESORTFILTERPROXYMODEL_H
#define SYMBOLFORGE_FILENAMESORTFILTERPROXYMODEL_H

#include <QSortFilterProxyModel>

namespace symbolforge {

// Filters the files directly under the file system model's root by name;
// the folders above the root stay reachable so the list can be rooted there.
class FileNameSortFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
};

} // namespace symbolforge

#endif // SYMBOLFORGE_FILENAMESORTFILTERPROXYMODEL_H
