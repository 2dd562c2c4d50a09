#ifndef DIFFERENCELOGFILTERMODEL_H
#define DIFFERENCELOGFILTERMODEL_H

#include <QIdentityProxyModel>

class TagChannelItemModel;

// The differences report for display: its change column (4), headed
// "change_" and a tag id in the statement, gets " Change in " and the tag's
// name as header.
class DifferenceLogFilterModel : public QIdentityProxyModel {
public:
    // The item model gives the tag names; it is not owned.
    explicit DifferenceLogFilterModel(TagChannelItemModel *tchModel);

    void setDateFormatString(const QString &formatString);
    QVariant getData(const QModelIndex &index) const;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    void setSourceModel(QAbstractItemModel *sModel) override;

private:
    QString m_formatString;
    TagChannelItemModel *m_tchModel;
};

#endif
