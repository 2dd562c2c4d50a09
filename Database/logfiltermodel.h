#ifndef LOGFILTERMODEL_H
#define LOGFILTERMODEL_H

#include <QIdentityProxyModel>

class TagChannelItemModel;

// Shows the millisecond time in column 6 of log rows as a local date text.
// Also holds the date conversion that the other log proxies share.
class LogFilterModel : public QIdentityProxyModel
{
public:
    static const char *const DefaultDateFormat; // "dd.MM.yyyy hh:mm:ss"

    LogFilterModel();

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    void setDateFormatString(const QString &format);

    // A cell value as a signed count of milliseconds since the epoch; false
    // when the cell holds no number (an empty or damaged cell).
    static bool toMilliseconds(const QVariant &cell, qint64 *msecs);
    // The cell's time in local time, written with format. A cell that holds
    // no number comes back as it is rather than as the start of the epoch.
    static QVariant dateText(const QVariant &cell, const QString &format);
    // The name of the tag whose id the cell holds; "None" for an unknown id,
    // a cell without a number or no item model.
    static QString tagNameText(const TagChannelItemModel *tchModel, const QVariant &cell);

private:
    QString m_formatString;
};

#endif
