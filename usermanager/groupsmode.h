/*
 * Declares the Groups mode, which keeps its page pointer from construction on and hands reloads
 * and enabling to that page.
 */
#ifndef ACCESSDESK_GROUPSMODE_H
#define ACCESSDESK_GROUPSMODE_H

#include "imode.h"

class ProjectDatabase;

namespace accessdesk {

class GroupsWidget;

// The "Groups" tab.
class GroupsMode : public IMode
{
    Q_OBJECT
public:
    explicit GroupsMode(ProjectDatabase *db, QObject *parent = nullptr);

    GroupsWidget *page() const { return m_page; }
    void setReady() override;

public slots:
    void setModeEnabled(bool enabled);

private:
    GroupsWidget *m_page;
};

} // namespace accessdesk

#endif
