#include "accessrightswidget.h"

#include "projectdatabase.h"
#include "sqlquerymodel.h"

#include <QSqlTableModel>

namespace accessdesk {

AccessRightsWidget::AccessRightsWidget(ProjectDatabase *db, QWidget *parent)
    : ListPage(db, parent)
{
}

QAbstractItemModel *AccessRightsWidget::load()
{
    return m_db->initAccessRightsModel() ? m_db->getAccessRightsModel() : nullptr;
}

} // namespace accessdesk
