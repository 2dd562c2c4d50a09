#include "logfiltermodel.h"

#include <QDateTime>

#include "tagchannelitemmodel.h"

const char *const LogFilterModel::DefaultDateFormat = "dd.MM.yyyy hh:mm:ss";

LogFilterModel::LogFilterModel() : m_formatString(QString::fromLatin1(DefaultDateFormat)) {}

QVariant LogFilterModel::data(const QModelIndex &index, int role) const
{
    // Display and edit roles share the text so sorting and copying see what is
    // shown; colour, font and check roles keep the source's values, which a
    // date text would only garble.
    if (index.isValid() && index.column() == 6 && (role == Qt::DisplayRole || role == Qt::EditRole))
        return dateText(QIdentityProxyModel::data(index, Qt::DisplayRole), m_formatString);
    return QIdentityProxyModel::data(index, role);
}

void LogFilterModel::setDateFormatString(const QString &format)
{
    m_formatString = format;
}

bool LogFilterModel::toMilliseconds(const QVariant &cell, qint64 *msecs)
{
    bool ok = false;
    const qint64 t = cell.toString().trimmed().toLongLong(&ok);
    if (ok)
        *msecs = t;
    return ok;
}

QVariant LogFilterModel::dateText(const QVariant &cell, const QString &format)
{
    qint64 t = 0;
    if (!toMilliseconds(cell, &t))
        return cell;
    return QDateTime::fromMSecsSinceEpoch(t, Qt::LocalTime).toString(format);
}

QString LogFilterModel::tagNameText(const TagChannelItemModel *tchModel, const QVariant &cell)
{
    bool ok = false;
    const int tagId = cell.toString().trimmed().toInt(&ok);
    if (!ok || !tchModel)
        return QStringLiteral("None");
    return tchModel->getTagNameWithID(tagId);
}
