#ifndef LOGFILTERMODEL3_H
#define LOGFILTERMODEL3_H

#include <QIdentityProxyModel>

// Alarm log rows for display: the state in column 3 as a word and the
// trigger, acknowledge and recovery times (columns 4 to 6) as date texts on
// red, yellow and green; a time of -1 (not happened yet) stays "-1" on white.
class LogFilterModel3 : public QIdentityProxyModel
{
public:
    LogFilterModel3();

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    void setDateFormatString(const QString &format);

    // The word every view of alarm log rows shows for a stored event:
    // 0 recovery, 1 trigger, 2 acknowledgement; anything else reads as a trigger.
    static QString eventText(int event);

private:
    QString m_formatString;
};

#endif
