#include "logfiltermodel3.h"

#include "logfiltermodel.h"

#include <QBrush>
#include <QColor>

LogFilterModel3::LogFilterModel3() : m_formatString(QString::fromLatin1(LogFilterModel::DefaultDateFormat)) {}

QVariant LogFilterModel3::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QIdentityProxyModel::data(index, role);

    // Display and edit roles share the text; colour, font and check roles keep
    // the source's values, which a state word or date text would only garble.
    const bool textRole = role == Qt::DisplayRole || role == Qt::EditRole;
    const int column = index.column();

    if (column >= 4 && column <= 6 && (textRole || role == Qt::BackgroundRole)) {
        const QVariant source = QIdentityProxyModel::data(index, Qt::DisplayRole);
        qint64 t = -1;
        // an empty or damaged cell is treated like -1: nothing happened yet
        const bool set = LogFilterModel::toMilliseconds(source, &t) && t != -1;
        if (role == Qt::BackgroundRole) {
            if (!set)
                return QBrush(Qt::white);
            return QBrush(column == 4 ? Qt::red : column == 5 ? Qt::yellow : Qt::green);
        }
        return set ? LogFilterModel::dateText(source, m_formatString) : source;
    }

    if (column == 3 && textRole)
        return eventText(QIdentityProxyModel::data(index, Qt::DisplayRole).toString().trimmed().toInt());
    return QIdentityProxyModel::data(index, role);
}

QString LogFilterModel3::eventText(int event)
{
    // Log rows store the event as the alarm state it led to.
    switch (event) {
    case 0:
        return QStringLiteral("ALARM RECOVERED");
    case 2:
        return QStringLiteral("ALARM ACKNOWLEDGED");
    default:
        return QStringLiteral("ALARM TRIGGERED");
    }
}

void LogFilterModel3::setDateFormatString(const QString &format)
{
    m_formatString = format;
}
