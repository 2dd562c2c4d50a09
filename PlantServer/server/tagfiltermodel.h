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

    // A sorted view re-sorts and lays itself out again for every changed
    // cell: a refresh pass holds that while it writes, and the view catches
    // up once when it ends (sort, and filter again when the filter column
    // is one that changes).
    void holdUpdates();
    void resumeUpdates(bool liveColumnsChanged);

private:
    bool m_held = false;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
};

} // namespace plantserver

#endif
