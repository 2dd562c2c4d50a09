/*
 * Shows the active alarms model unchanged except for two columns: the state code in column 0
 * becomes a word on its state colour, and a usable time in column 11 becomes a date in the default
 * log format. setModels labels the source's headers and installs it as the source, keeping the tag
 * channel model for tchModel().
 */
#include "activealarmsfiltermodel.h"

#include "alarmcolors.h"
#include "logfiltermodel.h"

#include <QBrush>
#include <QStandardItemModel>

namespace plantserver {

ActiveAlarmsFilterModel::ActiveAlarmsFilterModel(QObject *parent)
    : QIdentityProxyModel(parent)
    , m_formatString(QString::fromLatin1(LogFilterModel::DefaultDateFormat))
{
}

void ActiveAlarmsFilterModel::setModels(TagChannelItemModel *model, QStandardItemModel *active)
{
    m_tchModel = model;
    // Labels are applied only to a model with at least 12 columns; a narrower one keeps its own
    // headers rather than being widened.
    if (active && active->columnCount() >= ColumnCount)
        active->setHorizontalHeaderLabels({tr("State"), tr("Acknowledger"), tr("Ack Message"), tr("ID"),
                                           tr("Station"), tr("Channel"), tr("Class"), tr("Name"),
                                           tr("Description"), tr("Data Value"), tr("Tag Name"), tr("Event Time")});
    setSourceModel(active);
}

QString ActiveAlarmsFilterModel::stateText(int state)
{
    switch (state) {
    case 0:
        return QStringLiteral("ALARM IDLE");
    case 2:
        return QStringLiteral("ALARM ACKNOWLEDGED");
    default:
        return QStringLiteral("ALARM TRIGGERED");
    }
}

QVariant ActiveAlarmsFilterModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QIdentityProxyModel::data(index, role);
    const QVariant source = QIdentityProxyModel::data(index, Qt::DisplayRole);
    if (index.column() == ColState) {
        // The state comes from the display text; text that is not a number reads as 0 and shows as
        // idle.
        const int state = source.toString().toInt();
        if (role == Qt::DisplayRole)
            return stateText(state);
        if (role == Qt::BackgroundRole)
            return QBrush(AlarmColors::eventColor(state));
        return QVariant();
    }
    if (index.column() == ColEventTime) {
        if (role != Qt::DisplayRole)
            return QVariant();
        qint64 t = -1;
        // A value that fails conversion, or converts to -1, is shown as the source has it.
        if (LogFilterModel::toMilliseconds(source, &t) && t != -1)
            return LogFilterModel::dateText(source, m_formatString);
        return source;
    }
    return QIdentityProxyModel::data(index, role);
}

} // namespace plantserver
