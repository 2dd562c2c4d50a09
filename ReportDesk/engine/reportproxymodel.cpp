/*
 * Turns alarm log cells into display text by column kind, chosen once per source column when
 * setModels reads the header texts. Tag ids and alarm ids become names through the
 * TagChannelItemModel, times become formatted dates, and other columns pass through unchanged.
 * Until setModels gives a non-null name model, every cell is empty.
 */
#include "reportproxymodel.h"

#include "logfiltermodel.h"
#include "tagchannelitemmodel.h"

ReportProxyModel::ReportProxyModel()
    : m_formatString(QString::fromLatin1(LogFilterModel::DefaultDateFormat))
{
}

// The first match wins and case is ignored: "RecovTime" gives COLTYPE_TIME, while "AlarmLogID"
// matches no word and stays text.
ReportProxyModel::ColumnItemType ReportProxyModel::classify(const QString &header)
{
    // "tag" first: a column such as Tag_Time names a tag
    if (header.contains(QLatin1String("tag"), Qt::CaseInsensitive))
        return COLTYPE_TAGID;
    if (header.contains(QLatin1String("alarm_id"), Qt::CaseInsensitive))
        return COLTYPE_ALARMID;
    if (header.contains(QLatin1String("time"), Qt::CaseInsensitive))
        return COLTYPE_TIME;
    return COLTYPE_TEXT;
}

void ReportProxyModel::setModels(TagChannelItemModel *value, QAbstractItemModel *aamodel)
{
    tchModel = value;
    // The kinds are rebuilt before setSourceModel, so the reset it sends already sees kinds that
    // match the new columns.
    m_headerLabels.clear();
    m_colTypes.clear();
    if (aamodel) {
        for (int c = 0; c < aamodel->columnCount(); ++c) {
            const QString header = aamodel->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            m_headerLabels.append(header);
            m_colTypes.append(classify(header));
        }
    }
    setSourceModel(aamodel);
}

QVariant ReportProxyModel::data(const QModelIndex &index, int role) const
{
    if (!tchModel || !index.isValid())
        return QVariant();
    const ColumnItemType kind
        = index.column() < m_colTypes.size() ? m_colTypes.at(index.column()) : COLTYPE_TEXT;
    if (kind == COLTYPE_TEXT)
        return QIdentityProxyModel::data(index, role);
    // Converted columns answer only the display role, and every other role comes back empty.
    if (role != Qt::DisplayRole)
        return QVariant();

    const QVariant source = QIdentityProxyModel::data(index, Qt::DisplayRole);
    switch (kind) {
    case COLTYPE_TIME: {
        qint64 t = 0;
        if (LogFilterModel::toMilliseconds(source, &t) && t == -1)
            return m_absentTimesBlank ? QVariant(QString()) : source;
        return LogFilterModel::dateText(source, m_formatString);
    }
    case COLTYPE_TAGID:
        return LogFilterModel::tagNameText(tchModel, source);
    case COLTYPE_ALARMID: {
        bool ok = false;
        // " 12 " reads as 12, while non-numeric text gives an empty name.
        const int alarmId = source.toString().trimmed().toInt(&ok);
        return ok ? tchModel->getAlarmNameWithId(alarmId) : QString();
    }
    case COLTYPE_TEXT:
        break;
    }
    return source;
}
