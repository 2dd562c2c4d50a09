#include "tagrowindex.h"

#include <QAbstractItemModel>

TagRowIndex *TagRowIndex::of(QAbstractItemModel *model)
{
    // With no model there is no index, and the callers test for the model first.
    if (!model)
        return nullptr;
    // Only a direct child counts, so each model has one index, and every picker on the model
    // shares its hashes.
    if (auto *existing = model->findChild<TagRowIndex *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    // As a child of the model, the index is deleted with it.
    return new TagRowIndex(model);
}

TagRowIndex::TagRowIndex(QAbstractItemModel *model)
    : QObject(model)
    , m_model(model)
{
    follow();
}

// Each connection is owned by this object, so the connections end when the index or the model
// goes.
void TagRowIndex::follow()
{
    QAbstractItemModel *m = m_model;
    connect(m, &QAbstractItemModel::rowsInserted, this, [this, m](const QModelIndex &parent, int first, int last) {
        if (parent.isValid())
            return; // children never hold a picker's row
        // Only an append leaves earlier rows where they were. Example: a model with 5 rows gets
        // rows 5..6, so rowCount is 7 and last is 6, and only those two rows are indexed. An
        // insert at 2..3 gives last 3, not 6, so everything is dropped. An index that is already
        // invalid is rebuilt in full later anyway.
        if (last != m->rowCount() - 1)
            invalidate(); // inserted before other rows: every row after moved
        else if (m_valid)
            index(first, last);
    });
    connect(m, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        // Only changes whose column span starts at column 0 or 1 can touch an id or a name.
        if (!from.parent().isValid() && from.column() <= 1 && to.column() >= 0)
            invalidate();
    });
    // Inserting or removing columns at or before column 1 shifts the column that holds ids or
    // names. Changes after column 1 do not matter.
    auto columns = [this](const QModelIndex &parent, int first, int) {
        if (!parent.isValid() && first <= 1)
            invalidate();
    };
    connect(m, &QAbstractItemModel::columnsInserted, this, columns);
    connect(m, &QAbstractItemModel::columnsRemoved, this, columns);
    connect(m, &QAbstractItemModel::columnsMoved, this, [this] { invalidate(); });
    connect(m, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &parent) {
        // A removal shifts every row after it, so the stored row numbers are stale.
        if (!parent.isValid())
            invalidate();
    });
    connect(m, &QAbstractItemModel::rowsMoved, this, [this] { invalidate(); });
    connect(m, &QAbstractItemModel::layoutChanged, this, [this] { invalidate(); });
    connect(m, &QAbstractItemModel::modelReset, this, [this] { invalidate(); });
}

// Rows only ever arrive after those indexed, so the first key stays.
void TagRowIndex::index(int first, int last) const
{
    for (int r = first; r <= last; ++r) {
        // Ids are keyed by their display text. rowOfId looks up QString::number(tagId), so a text
        // of "007" never matches 7.
        const QString id = m_model->index(r, 0).data(Qt::DisplayRole).toString();
        // The first row keeps a key. With duplicates the lower row wins, as a scan from the top
        // would find it.
        if (!m_byIdText.contains(id))
            m_byIdText.insert(id, r);
        const QString name = m_model->index(r, 1).data(Qt::DisplayRole).toString();
        if (!m_byName.contains(name))
            m_byName.insert(name, r);
    }
}

void TagRowIndex::ensure() const
{
    if (m_valid)
        return;
    m_byIdText.clear();
    m_byName.clear();
    // For an empty model this is index(0, -1): the loop does not run, and the empty hashes count
    // as valid.
    index(0, m_model->rowCount() - 1);
    m_valid = true;
}

int TagRowIndex::rowOfId(int tagId) const
{
    ensure();
    return m_byIdText.value(QString::number(tagId), -1);
}

int TagRowIndex::rowOfName(const QString &name) const
{
    ensure();
    return m_byName.value(name, -1);
}

int TagRowIndex::idOfRow(int row) const
{
    // Reads the model directly instead of the hashes, so it never depends on the index being
    // current.
    if (row < 0 || row >= m_model->rowCount())
        return -1;
    bool ok = false;
    // An empty or non-numeric text fails the base-10 conversion and gives -1, the same as a row
    // outside the model.
    const int id = m_model->index(row, 0).data(Qt::DisplayRole).toString().toInt(&ok, 10);
    return ok ? id : -1;
}
