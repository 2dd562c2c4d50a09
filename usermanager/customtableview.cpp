/*
 * An empty new selection changes nothing: m_currentIndex keeps the last index, and no signal goes
 * out.
 */
#include "customtableview.h"

namespace accessdesk {

CustomTableView::CustomTableView(QWidget *parent)
    : QTreeView(parent)
{
}

void CustomTableView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    Q_UNUSED(deselected)
    const QModelIndexList indexes = selected.indexes();
    if (indexes.isEmpty())
        return;
    m_currentIndex = indexes.first();
    emit pressed(m_currentIndex);
}

} // namespace accessdesk
