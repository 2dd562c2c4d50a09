#ifndef LOGFILTERMODEL2_H
#define LOGFILTERMODEL2_H

#include <QIdentityProxyModel>

class TagChannelItemModel;

// Tag log rows for display: the time in column 0 as a local date text and the
// tag id in column 1 as the tag's name. Columns 0 and 1 carry nothing but the
// display text.
class LogFilterModel2 : public QIdentityProxyModel
{
public:
    // The item model gives the tag names; it is not owned and must outlive
    // the proxy. Without one every tag shows as "None".
    explicit LogFilterModel2(TagChannelItemModel *tchModel);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant getData(const QModelIndex &index) const;
    void setSourceModel(QAbstractItemModel *sourceModel) override;
    void setDateFormatString(const QString &format);

private:
    QString m_formatString;
    TagChannelItemModel *m_tchModel;
};

#endif
