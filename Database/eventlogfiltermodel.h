#ifndef EVENTLOGFILTERMODEL_H
#define EVENTLOGFILTERMODEL_H

#include <QIdentityProxyModel>

class TagChannelItemModel;

// Event log rows (logtime, user_name, ip_addr, event_desc, state_desc,
// tag_id) for display: the time as a local date text and the tag id as the
// tag's name; those two columns carry nothing but the display text.
class EventLogFilterModel : public QIdentityProxyModel {
public:
    // The item model gives the tag names; it is not owned.
    explicit EventLogFilterModel(TagChannelItemModel *tchModel);

    void setDateFormatString(const QString &formatString);
    QVariant getData(const QModelIndex &index) const;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QString m_formatString;
    TagChannelItemModel *m_tchModel;
};

#endif
