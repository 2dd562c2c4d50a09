#ifndef PLANTSERVER_TAGFILTERMODEL_H
#define PLANTSERVER_TAGFILTERMODEL_H

#include <QPointer>
#include <QSortFilterProxyModel>

namespace plantserver {

class TagOrderModel;
class TagViewModel;

// Filters the tag monitor by one column: a row passes when the filter
// expression matches anywhere in that column's display text.
class TagFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit TagFilterModel(QObject *parent = nullptr);

    // The live columns sort by the view model's keys (numbers and times),
    // not by their texts: an order model between the view model and this
    // one sorts them, and this model keeps its order.
    void setSortKeys(const TagViewModel *keys);
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // A view sorted or filtered by a live column re-sorts and lays itself out
    // again for every change: a refresh pass holds that while it writes, and
    // the view catches up once when it ends (sort, and filter again when the
    // filter column is one that changes). Sorted by another column, nothing
    // is held: changes of the live cells cannot move a row.
    void holdUpdates();
    void resumeUpdates(bool liveColumnsChanged);

private:
    bool m_held = false;
    bool m_heldDynamic = false;
    QPointer<TagOrderModel> m_order;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
};

} // namespace plantserver

#endif
