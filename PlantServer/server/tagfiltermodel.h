#ifndef PLANTSERVER_TAGFILTERMODEL_H
#define PLANTSERVER_TAGFILTERMODEL_H

#include <QSortFilterProxyModel>

namespace plantserver {

// Filters the tag monitor by one column: a row passes when the filter
// expression matches anywhere in that column's display text.
class TagFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit TagFilterModel(QObject *parent = nullptr);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
};

} // namespace plantserver

#endif
