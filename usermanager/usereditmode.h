/*
 * Declares the Users mode, which holds the user editing page and passes setReady and enabled
 * changes on to it.
 */
#ifndef ACCESSDESK_USEREDITMODE_H
#define ACCESSDESK_USEREDITMODE_H

#include "imode.h"

class ProjectDatabase;

namespace accessdesk {

class UserEditWidget;

// The "Users" tab.
class UserEditMode : public IMode
{
    Q_OBJECT
public:
    explicit UserEditMode(ProjectDatabase *db, QObject *parent = nullptr);

    UserEditWidget *page() const { return m_page; }
    void setReady() override;
    void toolbar() {}

public slots:
    void setModeEnabled(bool enabled);

private:
    UserEditWidget *m_page;
};

} // namespace accessdesk

#endif
