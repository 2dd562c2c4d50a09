/*
 * Lays out a margin-free, read-only tree view that fills the page. setReady() counts each load and
 * installs the model that load() returns, or clears the view when there is no database.
 */
#include "listpage.h"

#include <QTreeView>
#include <QVBoxLayout>

namespace accessdesk {

ListPage::ListPage(ProjectDatabase *db, QWidget *parent)
    : QWidget(parent)
    , m_db(db)
    , m_view(new QTreeView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view->setRootIsDecorated(false);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_view);
}

void ListPage::setReady()
{
    ++m_loads;
    QAbstractItemModel *model = m_db ? load() : nullptr;
    if (m_view->model() != model)
        m_view->setModel(model);
}

} // namespace accessdesk
