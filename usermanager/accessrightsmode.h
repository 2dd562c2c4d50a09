/*
 * Declares the access-rights mode. It keeps its AccessRightsWidget page, hands it out through
 * page(), and passes setReady and the enabled state on to it.
 */
#ifndef ACCESSDESK_ACCESSRIGHTSMODE_H
#define ACCESSDESK_ACCESSRIGHTSMODE_H

#include "imode.h"

class ProjectDatabase;

namespace accessdesk {

class AccessRightsWidget;

// The "AccessRights" tab.
class AccessRightsMode : public IMode
{
    Q_OBJECT
public:
    explicit AccessRightsMode(ProjectDatabase *db, QObject *parent = nullptr);

    AccessRightsWidget *page() const { return m_page; }
    void setReady() override;

public slots:
    void setModeEnabled(bool enabled);

private:
    AccessRightsWidget *m_page;
};

} // namespace accessdesk

#endif
