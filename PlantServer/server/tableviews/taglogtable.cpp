/*
 * A table that always shows its given model through its own date proxy.
 */
#include "taglogtable.h"

namespace plantserver {

TagLogTable::TagLogTable(QWidget *parent)
    : QTableView(parent)
{
}

void TagLogTable::setModel(QAbstractItemModel *model)
{
    m_filterModel.setSourceModel(model);
    QTableView::setModel(&m_filterModel);
}

} // namespace plantserver
