#ifndef SQLFEED_MODBUSPOLLER_H
#define SQLFEED_MODBUSPOLLER_H

#include <QObject>
#include <QTimer>

class ProjectDatabase;

namespace tagvaluebus {
class comm;
}

namespace sqlfeed {

// The query cycle: every tag's query once per period, in ini order; results
// that are numbers go into the tags, a tag whose query failed is marked
// stale. A lost database is reopened with back-off (one line when it is lost,
// one when it is back); meanwhile every tag is stale.
class modbusPoller : public QObject
{
    Q_OBJECT

public:
    static constexpr int MinimumPeriodMs = 60000;
    static constexpr int FirstReconnectMs = 1000;
    static constexpr int MaxReconnectMs = 60000;

    modbusPoller(QObject *parent, tagvaluebus::comm *bus);

    // The ini's ResponseTimeout, raised to one minute.
    void setPeriod(int responseTimeoutMs);
    int period() const { return m_period; }
    // The database the queries run on, and whether it is open now.
    void setDatabase(ProjectDatabase *db, bool connected);
    bool connected() const { return m_connected; }
    void startDBPolling();
    QTimer *timer() { return &m_timer; }
    QTimer *reconnectTimer() { return &m_reconnectTimer; }

public slots:
    void modbus_poller_timer();
    void modbus_reponse_timeout();
    void reconnect();

private:
    void lost();
    void markAllStale();

    tagvaluebus::comm *mComm;
    ProjectDatabase *m_db = nullptr;
    bool m_connected = true;
    bool m_lostReported = false;
    int m_period = MinimumPeriodMs;
    int m_reconnectDelay = FirstReconnectMs;
    QTimer m_timer;
    QTimer m_reconnectTimer;
};

} // namespace sqlfeed

#endif
