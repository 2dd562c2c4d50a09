/*
 * Mode base: a plain constructor and an enabled setter that stores the state before signalling.
 */
#include "imode.h"

namespace accessdesk {

IMode::IMode(QObject *parent)
    : QObject(parent)
{
}

void IMode::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit enabledStateChanged(enabled);
}

} // namespace accessdesk
