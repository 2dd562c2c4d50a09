#include "namefiltermodel.h"

namespace {
bool isPlainText(const QString &pattern)
{
    static const QString special = QStringLiteral("\\^$.|?*+()[]{}");
    for (const QChar c : pattern)
        if (special.contains(c))
            return false;
    return true;
}
} // namespace

NameFilterModel::NameFilterModel(int nameColumn, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_nameColumn(nameColumn)
{
    // The proxy's own setters still work: the pattern follows them.
    connect(this, &QSortFilterProxyModel::filterCaseSensitivityChanged, this,
            [this] { m_rx.setCaseSensitivity(filterCaseSensitivity()); });
}

void NameFilterModel::setNamePattern(const QString &pattern)
{
    m_text = pattern;
    m_plain = isPlainText(pattern);
    m_rx = QRegExp(pattern, filterCaseSensitivity(), QRegExp::RegExp);
    // One layout change for the whole list: filtering again row range by row
    // range sends the view a removal per range, thousands of them per
    // keystroke on a large tag list.
    invalidate();
}

bool NameFilterModel::filterAcceptsColumn(int sourceColumn, const QModelIndex &) const
{
    return sourceColumn == 0 || sourceColumn == 1;
}

bool NameFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QAbstractItemModel *source = sourceModel();
    const QModelIndex first = source->index(sourceRow, 0, sourceParent);
    if (source->hasChildren(first)) {
        const int children = source->rowCount(first);
        for (int child = 0; child < children; ++child)
            if (filterAcceptsRow(child, first))
                return true;
        return false;
    }
    return nameMatches(source->index(sourceRow, m_nameColumn, sourceParent).data(Qt::DisplayRole).toString());
}

bool NameFilterModel::nameMatches(const QString &name) const
{
    if (m_plain)
        return name.contains(m_text, filterCaseSensitivity());
    return m_rx.indexIn(name) >= 0; // -1 also for an invalid pattern
}
