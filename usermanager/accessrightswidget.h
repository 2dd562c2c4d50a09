#ifndef ACCESSDESK_ACCESSRIGHTSWIDGET_H
#define ACCESSDESK_ACCESSRIGHTSWIDGET_H

#include "listpage.h"

namespace accessdesk {

// The project's access-right names.
class AccessRightsWidget : public ListPage
{
    Q_OBJECT
public:
    explicit AccessRightsWidget(ProjectDatabase *db, QWidget *parent = nullptr);

protected:
    QAbstractItemModel *load() override;
};

} // namespace accessdesk

#endif
