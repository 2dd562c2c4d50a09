#ifndef CHANNELFILTERMODEL_H
#define CHANNELFILTERMODEL_H

#include <QSortFilterProxyModel>

// The channel tree of the report window: channels with tags only, by default
// only those with a station name, matched by name. Shows name, station and
// description. The setter takes effect with the next setFilterRegExp.
class ChannelFilterModel : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit ChannelFilterModel(QObject *parent = nullptr);

    void hideChannelsWithNoStation(bool hide) { hideNoStation = hide; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex &sourceParent) const override;

private:
    bool hideNoStation = true;
};

#endif
