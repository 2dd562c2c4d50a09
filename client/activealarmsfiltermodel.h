#ifndef STATION_ACTIVEALARMSFILTERMODEL_H
#define STATION_ACTIVEALARMSFILTERMODEL_H

#include <QIdentityProxyModel>

class QStandardItemModel;
class TagChannelItemModel;

namespace station {

// The display of the alarm handler's 12-column model: the state number as a
// coloured text, the event time as a date.
class ActiveAlarmsFilterModel : public QIdentityProxyModel {
    Q_OBJECT

public:
    enum Column { StateColumn = 0, IdColumn = 3, EventTimeColumn = 11, ColumnCount = 12 };

    ActiveAlarmsFilterModel();

    // Puts the headers on the alarm model and shows it.
    void setModels(TagChannelItemModel *tchModel, QStandardItemModel *alarmModel);
    void setDateFormat(const QString &format) { dateFormat = format; }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    TagChannelItemModel *tagChannelModel = nullptr;
    QString dateFormat;
};

} // namespace station

#endif
