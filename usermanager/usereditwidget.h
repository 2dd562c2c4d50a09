#ifndef ACCESSDESK_USEREDITWIDGET_H
#define ACCESSDESK_USEREDITWIDGET_H

#include "listpage.h"

namespace accessdesk {

// The users page: the project's user names.
class UserEditWidget : public ListPage
{
    Q_OBJECT
public:
    explicit UserEditWidget(ProjectDatabase *db, QWidget *parent = nullptr);

    bool isDatabaseConnected() const { return m_connected; }
    int newUserRequests() const { return m_newUserRequests; }

public slots:
    void onDatabaseConnected(bool connected) { m_connected = connected; }
    void onNewUser() { ++m_newUserRequests; }

protected:
    QAbstractItemModel *load() override;

private:
    bool m_connected = false;
    int m_newUserRequests = 0;
};

} // namespace accessdesk

#endif
