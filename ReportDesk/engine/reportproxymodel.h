#ifndef REPORTPROXYMODEL_H
#define REPORTPROXYMODEL_H

#include <QIdentityProxyModel>
#include <QStringList>

class TagChannelItemModel;

// Alarm log rows for display. Each column is classified once by its header:
// tag ids show as tag names, alarm ids as alarm names, times as local date
// texts (-1, an event that has not happened, stays as it is for the server's
// report answers, and shows blank in a viewer that asks so), the rest as is.
class ReportProxyModel : public QIdentityProxyModel {
public:
    enum ColumnItemType { COLTYPE_TAGID = 0, COLTYPE_ALARMID = 1, COLTYPE_TIME = 2, COLTYPE_TEXT = 3 };

    ReportProxyModel();

    // value names the tags and alarms (not owned); aamodel becomes the source.
    void setModels(TagChannelItemModel *value, QAbstractItemModel *aamodel);
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    static ColumnItemType classify(const QString &header);
    void setAbsentTimesBlank(bool blank) { m_absentTimesBlank = blank; }

private:
    TagChannelItemModel *tchModel = nullptr;
    QString m_formatString;
    QStringList m_headerLabels;
    QList<ColumnItemType> m_colTypes;
    bool m_absentTimesBlank = false;
};

#endif
