#ifndef TAGFILTERMODEL_H
#define TAGFILTERMODEL_H

#include <QSortFilterProxyModel>
#include <QVariant>

// The tag list of the report window: the filter text matched against one
// chosen field (shown as the third column), optionally tags with that field
// empty hidden, optionally only the tags whose field in another column equals
// a value (one channel's tags). Setters take effect with the next
// setFilterRegExp.
class TagFilterModel : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit TagFilterModel(QObject *parent = nullptr);

    // A negative column switches the equality test off.
    void setFilterForColumn(int column, const QVariant &value);
    void setFilterRegexColumn(int column) { regexColumn = column; }
    // Tests the regex column, whatever it holds.
    void hideTagsWithNoDescription(bool hide) { hideEmpty = hide; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex &sourceParent) const override;

private:
    int filterColumn = -1;
    QVariant filterValue;
    int regexColumn = 1;
    bool hideEmpty = false;
};

#endif
