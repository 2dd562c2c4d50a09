#ifndef PLANTSERVER_TAGLOGFILTERMODEL_H
#define PLANTSERVER_TAGLOGFILTERMODEL_H

#include <QIdentityProxyModel>

namespace plantserver {

// Tag log rows with the time of column 6 as a local date.
class TagLogFilterModel : public QIdentityProxyModel
{
    Q_OBJECT
public:
    explicit TagLogFilterModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QString m_formatString;
};

} // namespace plantserver

#endif
