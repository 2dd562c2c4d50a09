/*
 * Runs the macro cycle with two single-shot timers. The start timer fires once, 2000 ms after
 * construction. Each cycle rearms the cycle timer only after running every type 0 item, so runs
 * never overlap.
 */
#include "modbuspoller.h"

#include "macroetiketitem.h"
#include "scamacro.h"
#include "tagvaluebus/comm.h"

namespace macrofeed {

modbusPoller::modbusPoller(QObject *parent, tagvaluebus::comm *bus) : QObject(parent), mComm(bus)
{
    mStartTimer.setSingleShot(true);
    mCycleTimer.setSingleShot(true);
    connect(&mStartTimer, &QTimer::timeout, this, &modbusPoller::modbus_reponse_timeout);
    connect(&mCycleTimer, &QTimer::timeout, this, &modbusPoller::modbus_poller_timer);
    mStartTimer.start(StartDelayMs);
}

void modbusPoller::modbus_reponse_timeout()
{
    // a period of 0 still returns to the event loop between cycles
    mCycleTimer.start(qMax(0, FrameTimeout));
}

void modbusPoller::modbus_poller_timer()
{
    for (tagvaluebus::pEtiketBusItem_t *busItem : mComm->items()) {
        // Every item on the bus is taken to be a pEtiketMacroItem_t, as mainparent appends them.
        auto *item = static_cast<pEtiketMacroItem_t *>(busItem);
        if (item->MacroType == 0 && item->macro)
            item->macro->execute_macro();
    }
    modbus_reponse_timeout();
}

} // namespace macrofeed
