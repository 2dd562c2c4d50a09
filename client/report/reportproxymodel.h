#ifndef STATION_REPORTPROXYMODEL_H
#define STATION_REPORTPROXYMODEL_H

#include <QIdentityProxyModel>
#include <QStringList>

class TagChannelItemModel;

namespace station {

// The shown form of a server's report reply: the server already writes display
// texts (names, times), so every column passes its text through.
class ReportProxyModel : public QIdentityProxyModel
{
    Q_OBJECT
public:
    enum ColumnItemType { COLTYPE_TAGID = 0, COLTYPE_ALARMID = 1, COLTYPE_TIME = 2, COLTYPE_TEXT = 3 };

    explicit ReportProxyModel(QObject *parent = nullptr);

    // tags names tags and alarms (not owned); source becomes the source model.
    void setModels(TagChannelItemModel *tags, QAbstractItemModel *source);

    QString dateFormat() const { return m_formatString; }
    QStringList headerLabels() const { return m_headerLabels; }
    QList<ColumnItemType> columnTypes() const { return m_colTypes; }

private:
    TagChannelItemModel *m_tchModel = nullptr;
    QString m_formatString = QStringLiteral("hh:mm:ss dd.MM.yyyy ");
    QStringList m_headerLabels;
    QList<ColumnItemType> m_colTypes;
};

} // namespace station

#endif
