/*
 * Wraps a UserEditWidget as the Users mode, giving it an id, an icon, a name and a priority, and
 * passes the mode's enabled state and setReady on to the page.
 */
#include "usereditmode.h"

#include "constants.h"
#include "usereditwidget.h"

namespace accessdesk {

UserEditMode::UserEditMode(ProjectDatabase *db, QObject *parent)
    : IMode(parent)
    , m_page(new UserEditWidget(db)) // the tab widget takes it
{
    setWidget(m_page);
    setId(UserEditModeId);
    setIcon(QIcon(QLatin1String(ICON_USEREDITMODE)));
    setDisplayName(tr("Users"));
    setPriority(10);
    setEnabled(true);
    // The page's enabled state follows each enabledStateChanged of this mode.
    connect(this, &IMode::enabledStateChanged, this, &UserEditMode::setModeEnabled);
}

void UserEditMode::setModeEnabled(bool enabled)
{
    m_page->setEnabled(enabled);
}

void UserEditMode::setReady()
{
    m_page->setReady();
}

} // namespace accessdesk
