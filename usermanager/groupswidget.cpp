#include "groupswidget.h"

#include "projectdatabase.h"
#include "sqlquerymodel.h"

#include <QSqlTableModel>

namespace accessdesk {

GroupsWidget::GroupsWidget(ProjectDatabase *db, QWidget *parent)
    : ListPage(db, parent)
{
}

QAbstractItemModel *GroupsWidget::load()
{
    return m_db->initGroupsListModel() ? m_db->getGroupsListModel() : nullptr;
}

} // namespace accessdesk
