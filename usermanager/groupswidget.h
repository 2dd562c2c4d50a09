#ifndef ACCESSDESK_GROUPSWIDGET_H
#define ACCESSDESK_GROUPSWIDGET_H

#include "listpage.h"

namespace accessdesk {

// The project's groups.
class GroupsWidget : public ListPage
{
    Q_OBJECT
public:
    explicit GroupsWidget(ProjectDatabase *db, QWidget *parent = nullptr);

protected:
    QAbstractItemModel *load() override;
};

} // namespace accessdesk

#endif
