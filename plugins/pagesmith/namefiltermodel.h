#ifndef NAMEFILTERMODEL_H
#define NAMEFILTERMODEL_H

#include <QRegExp>
#include <QSortFilterProxyModel>
#include <QString>

// The search dialogs' filter: shows columns 0 and 1 and keeps the leaf rows
// whose name column holds the pattern anywhere (a search, not a whole match,
// so an empty pattern keeps every row); a row with children stands or falls
// with them. The pattern is a regular expression (an invalid one keeps
// nothing); plain text, the usual case while a name is typed, is searched as
// text, which finds the same rows without running the expression per row.
class NameFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    NameFilterModel(int nameColumn, QObject *parent);

    // Sets the pattern and filters again (one layout change for the views).
    void setNamePattern(const QString &pattern);

protected:
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex &sourceParent) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    bool nameMatches(const QString &name) const;

    int m_nameColumn;
    QString m_text;
    bool m_plain = true;
    mutable QRegExp m_rx; // matching moves its capture state
};

#endif // NAMEFILTERMODEL_H
