/*
 * Builds the access-rights tab around an AccessRightsWidget fed by the project database and sets
 * its id, icon, name and priority. It then passes the mode's enabled state and readiness on to
 * that page.
 */
#include "accessrightsmode.h"

#include "constants.h"
#include "accessrightswidget.h"

namespace accessdesk {

AccessRightsMode::AccessRightsMode(ProjectDatabase *db, QObject *parent)
    : IMode(parent)
    , m_page(new AccessRightsWidget(db)) // the tab widget takes it
{
    setWidget(m_page);
    setId(AccessRightsModeId);
    setIcon(QIcon(QLatin1String(ICON_ACCESSRIGHTMODE)));
    setDisplayName(tr("AccessRights"));
    setPriority(7);
    setEnabled(true);
    connect(this, &IMode::enabledStateChanged, this, &AccessRightsMode::setModeEnabled);
}

void AccessRightsMode::setModeEnabled(bool enabled)
{
    m_page->setEnabled(enabled);
}

void AccessRightsMode::setReady()
{
    m_page->setReady();
}

} // namespace accessdesk
