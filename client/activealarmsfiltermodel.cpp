/*
 * Shows the alarm handler's 12-column item model through an identity proxy. setModels labels the
 * source columns and attaches the source model. data() rewrites two columns from their raw display
 * text: the state number becomes a translated word with colours, and the event time becomes a date
 * instead of milliseconds. Every other cell passes through unchanged.
 */
#include "activealarmsfiltermodel.h"

#include <QBrush>
#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QStandardItemModel>

namespace station {

ActiveAlarmsFilterModel::ActiveAlarmsFilterModel()
    : dateFormat(QStringLiteral("dd.MM.yyyy hh:mm:ss"))
{
}

void ActiveAlarmsFilterModel::setModels(TagChannelItemModel *tchModel, QStandardItemModel *alarmModel)
{
    tagChannelModel = tchModel;
    if (alarmModel) {
        // Headers are translated in the "QIdentityProxyModel" context, the same context the state
        // words below use.
        static const char *const headers[] = { QT_TRANSLATE_NOOP("QIdentityProxyModel", "State"),
            QT_TRANSLATE_NOOP("QIdentityProxyModel", "Acknowledger"),
            QT_TRANSLATE_NOOP("QIdentityProxyModel", "Ack Message"), QT_TRANSLATE_NOOP("QIdentityProxyModel", "Id"),
            QT_TRANSLATE_NOOP("QIdentityProxyModel", "Station"), QT_TRANSLATE_NOOP("QIdentityProxyModel", "Channel"),
            QT_TRANSLATE_NOOP("QIdentityProxyModel", "Class"), QT_TRANSLATE_NOOP("QIdentityProxyModel", "Name"),
            QT_TRANSLATE_NOOP("QIdentityProxyModel", "Description"),
            QT_TRANSLATE_NOOP("QIdentityProxyModel", "Data Value"),
            QT_TRANSLATE_NOOP("QIdentityProxyModel", "Tag Name"),
            QT_TRANSLATE_NOOP("QIdentityProxyModel", "Event Time") };
        QStringList labels;
        for (const char *h : headers)
            labels << QCoreApplication::translate("QIdentityProxyModel", h);
        // A narrower source is widened to 12 columns so every label has a column, and a wider
        // source keeps its extra columns.
        if (alarmModel->columnCount() < ColumnCount)
            alarmModel->setColumnCount(ColumnCount);
        alarmModel->setHorizontalHeaderLabels(labels);
    }
    setSourceModel(alarmModel);
}

QVariant ActiveAlarmsFilterModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    // Both special columns work from the source's display text, whichever role is asked for.
    const QString source = QIdentityProxyModel::data(index, Qt::DisplayRole).toString();
    if (index.column() == EventTimeColumn) {
        if (role != Qt::DisplayRole)
            return QVariant();
        const qint64 ms = source.toLongLong();
        // A time of -1 is shown as the raw "-1". Any other number, such as 1700000000000, is read
        // as milliseconds since the epoch and shown in local time with dateFormat. Text that is
        // not a number reads as 0.
        if (ms == -1)
            return source;
        return QDateTime::fromMSecsSinceEpoch(ms).toString(dateFormat);
    }
    if (index.column() == StateColumn) {
        const int state = source.toInt();
        switch (role) {
        case Qt::DisplayRole:
            switch (state) {
            case 0:
                return QCoreApplication::translate("QIdentityProxyModel", "ALARM IDLE");
            case 2:
                return QCoreApplication::translate("QIdentityProxyModel", "ALARM ACKNOWLEDGED");
            default:
                // Any state other than 0 or 2 reads as triggered. ActiveAlarmsWidget compares
                // against this exact translated text to decide whether acknowledging is offered.
                return QCoreApplication::translate("QIdentityProxyModel", "ALARM TRIGGERED");
            }
        case Qt::BackgroundRole:
            switch (state) {
            case 0:
                return QBrush(QColor(QStringLiteral("#ccff99")));
            case 1:
                return QBrush(QColor(QStringLiteral("#c0392b")));
            case 2:
                return QBrush(QColor(Qt::yellow));
            default:
                return QBrush(QColor()); // no background
            }
        case Qt::ForegroundRole:
            return QColor(state == 1 ? Qt::white : Qt::black);
        default:
            return QVariant();
        }
    }
    return QIdentityProxyModel::data(index, role);
}

} // namespace station
