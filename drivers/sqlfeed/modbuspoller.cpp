/*
 * Runs each item's query over the bus's items and turns the outcome into a value write or a stale
 * mark. A failed query is followed by a SELECT 1 probe. If the connection is dead, it switches to
 * lost, which stales every tag and starts a single-shot reconnect timer whose delay doubles from 1
 * s up to at most 60 s. While lost, the periodic cycles only mark tags stale.
 */
#include "modbuspoller.h"

#include "dbaseetiketitem.h"
#include "printout.h"
#include "projectdatabase.h"
#include "scadbase.h"
#include "tagvaluebus/comm.h"

namespace sqlfeed {

modbusPoller::modbusPoller(QObject *parent, tagvaluebus::comm *bus) : QObject(parent), mComm(bus)
{
    connect(&m_timer, &QTimer::timeout, this, &modbusPoller::modbus_reponse_timeout);
    m_reconnectTimer.setSingleShot(true);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &modbusPoller::reconnect);
}

void modbusPoller::setPeriod(int responseTimeoutMs)
{
    m_period = qMax(MinimumPeriodMs, responseTimeoutMs);
}

void modbusPoller::setDatabase(ProjectDatabase *db, bool connected)
{
    m_db = db;
    // m_connected is set true first because lost() only starts the reconnect when it sees a live
    // connection.
    m_connected = true;
    if (!connected)
        lost();
}

void modbusPoller::startDBPolling()
{
    m_timer.start(m_period);
}

void modbusPoller::modbus_reponse_timeout()
{
    modbus_poller_timer();
}

void modbusPoller::markAllStale()
{
    for (tagvaluebus::pEtiketBusItem_t *item : mComm->items())
        mComm->mark_stale(item->EtiketId, true);
}

void modbusPoller::lost()
{
    markAllStale();
    // Tags are marked stale on every call, but only the change away from connected starts the
    // back-off.
    if (!m_connected)
        return;
    m_connected = false;
    if (!m_lostReported) {
        m_lostReported = true;
        printOut(QStringLiteral("database connection lost"));
    }
    m_reconnectDelay = FirstReconnectMs;
    m_reconnectTimer.start(m_reconnectDelay);
}

void modbusPoller::reconnect()
{
    if (m_connected || !m_db)
        return;
    m_db->disconnectDataBase();
    if (!m_db->connectOnlyDataBase()) {
        // The delays run 1, 2, 4, 8, 16 and 32 s, then stay at 60 s.
        m_reconnectDelay = qMin(2 * m_reconnectDelay, MaxReconnectMs);
        m_reconnectTimer.start(m_reconnectDelay);
        return;
    }
    m_connected = true;
    m_lostReported = false;
    printOut(QStringLiteral("database connection is back"));
    modbus_poller_timer(); // values now, not a period later
}

void modbusPoller::modbus_poller_timer()
{
    if (!m_connected) {
        markAllStale();
        return;
    }
    for (tagvaluebus::pEtiketBusItem_t *busItem : mComm->items()) {
        auto *item = static_cast<pEtiketDBaseItem_t *>(busItem);
        double value = 0;
        switch (item->query->run(item->EtiketId, item->EtiketSql, &value)) {
        case ScaDbase::Outcome::Value:
            mComm->bus_update_etiket_value(QVariant(value), item->EtiketId);
            mComm->mark_stale(item->EtiketId, false);
            break;
        case ScaDbase::Outcome::NoValue:
            // No value leaves both the tag's value and its stale bit as they were.
            break;
        case ScaDbase::Outcome::Refused:
            mComm->mark_stale(item->EtiketId, true);
            break;
        case ScaDbase::Outcome::Failed:
            mComm->mark_stale(item->EtiketId, true);
            // A failing query on a live connection is the query's fault; on a
            // dead one every later query fails too.
            if (m_db && !m_db->queryCustomCommand(QStringLiteral("SELECT 1")).isValid()) {
                lost();
                // The rest of this cycle's queries are skipped; lost() has already marked their
                // tags stale.
                return;
            }
            break;
        }
    }
}

} // namespace sqlfeed
