#ifndef TAGROWINDEX_H
#define TAGROWINDEX_H

#include <QHash>
#include <QObject>
#include <QString>

class QAbstractItemModel;

// Where the rows of a flat tag model stand, by id text (column 0) and by name
// (column 1): the first row for each key, as a scan from the top finds it.
// One index per model, shared by every picker on it (the eighteen tag fields
// of the object panel fill from it at once). Extended when rows are appended;
// any other change to the top-level rows lets it be rebuilt on next use.
class TagRowIndex : public QObject
{
    Q_OBJECT
public:
    // The model's index, created as a child of the model on first use.
    static TagRowIndex *of(QAbstractItemModel *model);

    // -1 when no row has the key.
    int rowOfId(int tagId) const;
    int rowOfName(const QString &name) const;
    // The column-0 text of the row as a base-10 integer; -1 outside the model.
    int idOfRow(int row) const;

private:
    explicit TagRowIndex(QAbstractItemModel *model);
    void follow();
    void invalidate() { m_valid = false; }
    void index(int first, int last) const;
    void ensure() const;

    QAbstractItemModel *m_model;
    mutable bool m_valid = false;
    mutable QHash<QString, int> m_byIdText;
    mutable QHash<QString, int> m_byName;
};

#endif // TAGROWINDEX_H
