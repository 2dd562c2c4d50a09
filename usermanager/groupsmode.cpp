/*
 * Wraps a GroupsWidget as the Groups side tab: the constructor fills in the tab's id, icon, name
 * and priority, and both enabling and setReady() go straight to the page.
 */
#include "groupsmode.h"

#include "constants.h"
#include "groupswidget.h"

namespace accessdesk {

GroupsMode::GroupsMode(ProjectDatabase *db, QObject *parent)
    : IMode(parent)
    , m_page(new GroupsWidget(db)) // the tab widget takes it
{
    setWidget(m_page);
    setId(GroupsModeId);
    setIcon(QIcon(QLatin1String(ICON_GROUPSMODE)));
    setDisplayName(tr("Groups"));
    setPriority(8);
    setEnabled(true);
    connect(this, &IMode::enabledStateChanged, this, &GroupsMode::setModeEnabled);
}

void GroupsMode::setModeEnabled(bool enabled)
{
    m_page->setEnabled(enabled);
}

void GroupsMode::setReady()
{
    m_page->setReady();
}

} // namespace accessdesk
