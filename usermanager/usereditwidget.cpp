#include "usereditwidget.h"

#include "projectdatabase.h"
#include "sqlquerymodel.h"

namespace accessdesk {

UserEditWidget::UserEditWidget(ProjectDatabase *db, QWidget *parent)
    : ListPage(db, parent)
{
}

QAbstractItemModel *UserEditWidget::load()
{
    return m_db->initUserListModel() ? m_db->userListModel() : nullptr;
}

} // namespace accessdesk
