#include "modbuspoller.h"

#include "dbaseetiketitem.h"
#include "scadbase.h"
#include "tagvaluebus/comm.h"

#include <cmath>

namespace sqlfeed {

modbusPoller::modbusPoller(QObject *parent, tagvaluebus::comm *bus) : QObject(parent), mComm(bus)
{
    connect(&m_timer, &QTimer::timeout, this, &modbusPoller::modbus_reponse_timeout);
}

void modbusPoller::setPeriod(int responseTimeoutMs)
{
    m_period = qMax(MinimumPeriodMs, responseTimeoutMs);
}

void modbusPoller::startDBPolling()
{
    m_timer.start(m_period);
}

void modbusPoller::modbus_reponse_timeout()
{
    modbus_poller_timer();
}

void modbusPoller::modbus_poller_timer()
{
    for (tagvaluebus::pEtiketBusItem_t *busItem : mComm->items()) {
        auto *item = static_cast<pEtiketDBaseItem_t *>(busItem);
        const double value = item->query->execute_dbquery(item->EtiketSql);
        if (!std::isnan(value))
            mComm->bus_update_etiket_value(QVariant(value), item->EtiketId);
    }
}

} // namespace sqlfeed
