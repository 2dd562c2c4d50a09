#ifndef INTERVALLOGFILTERMODEL_H
#define INTERVALLOGFILTERMODEL_H

#include <QIdentityProxyModel>

class TagChannelItemModel;

// The averages report for display: its value columns (1 and up), headed by
// tag ids in the statement, get the tags' names as headers.
class IntervalLogFilterModel : public QIdentityProxyModel {
public:
    // The item model gives the tag names; it is not owned.
    explicit IntervalLogFilterModel(TagChannelItemModel *tchModel);

    void setDateFormatString(const QString &formatString);
    QVariant getData(const QModelIndex &index) const;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    void setSourceModel(QAbstractItemModel *sModel) override;

private:
    QString m_formatString;
    TagChannelItemModel *m_tchModel;
};

#endif
