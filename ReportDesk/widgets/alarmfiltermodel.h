#ifndef ALARMFILTERMODEL_H
#define ALARMFILTERMODEL_H

#include <QSortFilterProxyModel>

// Filters an alarm model by the text of one column. A class row (a row with
// children) stays while any of its alarms matches.
class AlarmFilterModel : public QSortFilterProxyModel {
    Q_OBJECT

public:
    enum VisibleColumns {
        FirstTwoColumns = 0, // id and name
        AllColumns = 1,
    };

    explicit AlarmFilterModel(QObject *parent = nullptr, VisibleColumns visible = FirstTwoColumns);

    // Takes effect with the next setFilterRegExp.
    void setFilterColumn(int column) { filterColumn = column; }
    int filterColumnIndex() const { return filterColumn; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex &sourceParent) const override;

private:
    VisibleColumns visibleColumns;
    int filterColumn = 4;
};

#endif
