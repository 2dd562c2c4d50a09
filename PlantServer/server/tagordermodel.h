#ifndef PLANTSERVER_TAGORDERMODEL_H
#define PLANTSERVER_TAGORDERMODEL_H

#include <QAbstractProxyModel>
#include <QPointer>
#include <QVector>

namespace plantserver {

class TagViewModel;

// The tag monitor's rows in the order of a live column (time, counter or
// value), sorted from the view model's number keys with one std::sort: the
// filter model above it keeps this order instead of comparing 64,000 rows
// through the model API after every refresh pass. With no live column it
// passes the rows through in the tag list's order.
class TagOrderModel : public QAbstractProxyModel
{
    Q_OBJECT
public:
    explicit TagOrderModel(const TagViewModel *keys, QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *source) override;

    // A live column orders the rows; any other column (or -1) keeps the
    // source's order.
    void sortBy(int column, Qt::SortOrder order);
    int sortColumn() const { return m_column; }

    // While held, changed keys do not move rows; release sorts once if any did change.
    void hold() { m_held = true; }
    void release();

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    bool ordered() const { return m_column >= 0; }
    void resort();
    void resortLater();
    void rebuildFromSource();
    void onDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles);
    void onRowsAboutToBeInserted(const QModelIndex &parent, int first, int last);
    void onRowsInserted(const QModelIndex &parent, int first, int last);
    void onRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last);
    void onRowsRemoved(const QModelIndex &parent, int first, int last);

    QPointer<const TagViewModel> m_keys;
    int m_column = -1;
    Qt::SortOrder m_order = Qt::AscendingOrder;
    bool m_held = false;
    bool m_stale = false;      // keys changed since the last sort
    bool m_queued = false;     // a sort is queued for added rows
    bool m_resetting = false;  // a removal is passed on as a reset
    QVector<int> m_toSource;   // source row of each row shown
    QVector<int> m_fromSource; // row shown of each source row
    QList<QMetaObject::Connection> m_sourceConnections;
};

} // namespace plantserver

#endif
