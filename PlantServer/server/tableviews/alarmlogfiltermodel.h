#ifndef PLANTSERVER_ALARMLOGFILTERMODEL_H
#define PLANTSERVER_ALARMLOGFILTERMODEL_H

#include <QIdentityProxyModel>

class TagChannelItemModel;

namespace plantserver {

// The alarm history as the server shows it: row number, alarm name and
// description, the event as a word and the times as dates, coloured.
class AlarmLogFilterModel : public QIdentityProxyModel
{
    Q_OBJECT
public:
    explicit AlarmLogFilterModel(QObject *parent = nullptr);

    // Labels the item model's alarm log model and shows it.
    void setTchModel(TagChannelItemModel *model);
    TagChannelItemModel *tchModel() const { return m_tchModel; }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QString m_formatString;
    TagChannelItemModel *m_tchModel = nullptr;
};

} // namespace plantserver

#endif
