#ifndef SQLFEED_MODBUSPOLLER_H
#define SQLFEED_MODBUSPOLLER_H

#include <QObject>
#include <QTimer>

namespace tagvaluebus {
class comm;
}

namespace sqlfeed {

// The query cycle: every tag's query once per period, in ini order; results
// that are numbers go into the tags.
class modbusPoller : public QObject
{
    Q_OBJECT

public:
    static constexpr int MinimumPeriodMs = 60000;

    modbusPoller(QObject *parent, tagvaluebus::comm *bus);

    // The ini's ResponseTimeout, raised to one minute.
    void setPeriod(int responseTimeoutMs);
    int period() const { return m_period; }
    void startDBPolling();
    QTimer *timer() { return &m_timer; }

public slots:
    void modbus_poller_timer();
    void modbus_reponse_timeout();

private:
    tagvaluebus::comm *mComm;
    int m_period = MinimumPeriodMs;
    QTimer m_timer;
};

} // namespace sqlfeed

#endif
