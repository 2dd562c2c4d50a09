/*
 * Presents the tag channel model's alarm log with readable cells: the row number, the alarm id as
 * name and description, the event as a coloured word and the times as coloured dates. Column 2 and
 * columns past 6 pass through; the others answer only display and background roles.
 */
#include "alarmlogfiltermodel.h"

#include "alarmcolors.h"
#include "logfiltermodel.h"
#include "logfiltermodel3.h"
#include "tagchannelitemmodel.h"

#include <QBrush>
#include <QStandardItemModel>

namespace plantserver {

AlarmLogFilterModel::AlarmLogFilterModel(QObject *parent)
    : QIdentityProxyModel(parent)
    , m_formatString(QString::fromLatin1(LogFilterModel::DefaultDateFormat))
{
}

void AlarmLogFilterModel::setTchModel(TagChannelItemModel *model)
{
    m_tchModel = model;
    QStandardItemModel *logs = model ? model->getAlarmLogModel() : nullptr;
    if (logs)
        logs->setHorizontalHeaderLabels({tr("Log Id"), tr("Alarm Definition"), tr("Data Value"), tr("Event"),
                                         tr("Trigger Time"), tr("Acknowledge Time"), tr("Recover Time")});
    setSourceModel(logs);
}

QVariant AlarmLogFilterModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QIdentityProxyModel::data(index, role);
    const int column = index.column();
    if (column == 2 || column > 6)
        return QIdentityProxyModel::data(index, role);
    if (role != Qt::DisplayRole && role != Qt::BackgroundRole)
        return QVariant();

    const QVariant source = QIdentityProxyModel::data(index, Qt::DisplayRole);
    switch (column) {
    case 0:
        // The number is the row's position counting from 0, not the source's log id.
        return role == Qt::DisplayRole ? QVariant(QString::number(index.row())) : QVariant();
    case 1: {
        if (role != Qt::DisplayRole)
            return QVariant();
        const int alarmId = source.toString().toInt();
        QStandardItem *name = m_tchModel ? m_tchModel->getAlarmModelItem(alarmId, 1) : nullptr;
        // With no tag channel model, or no definition for that id, the raw id is shown.
        if (!name)
            return source;
        QStandardItem *desc = m_tchModel->getAlarmModelItem(alarmId, 2);
        // A definition without a description still gets the separator, as "Name : ".
        return name->text() + QStringLiteral(" : ") + (desc ? desc->text() : QString());
    }
    case 3: {
        const int event = source.toString().toInt();
        if (role == Qt::DisplayRole)
            return LogFilterModel3::eventText(event);
        return QBrush(AlarmColors::eventColor(event));
    }
    default: { // 4 trigger, 5 acknowledge, 6 recovery
        qint64 t = -1;
        const bool happened = LogFilterModel::toMilliseconds(source, &t) && t != -1;
        if (role == Qt::DisplayRole)
            return happened ? LogFilterModel::dateText(source, m_formatString) : source;
        if (!happened)
            return QBrush(Qt::white);
        // A set time takes its event's colour (column 4 as state 1, 5 as 2, 6 as 0); an unset one
        // is white.
        return QBrush(AlarmColors::eventColor(column == 4 ? 1 : column == 5 ? 2 : 0));
    }
    }
}

} // namespace plantserver
