#ifndef PLANTSERVER_ACTIVEALARMSFILTERMODEL_H
#define PLANTSERVER_ACTIVEALARMSFILTERMODEL_H

#include <QIdentityProxyModel>

class QStandardItemModel;
class TagChannelItemModel;

namespace plantserver {

// The alarm handler's active alarms for display: the state as a word on its
// colour (column 0) and the event time as a date (column 11).
class ActiveAlarmsFilterModel : public QIdentityProxyModel
{
    Q_OBJECT
public:
    enum { ColState = 0, ColEventTime = 11, ColumnCount = 12 };

    explicit ActiveAlarmsFilterModel(QObject *parent = nullptr);

    void setModels(TagChannelItemModel *model, QStandardItemModel *active);
    TagChannelItemModel *tchModel() const { return m_tchModel; }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    static QString stateText(int state);

private:
    QString m_formatString;
    TagChannelItemModel *m_tchModel = nullptr;
};

} // namespace plantserver

#endif
