#ifndef MACROFEED_MODBUSPOLLER_H
#define MACROFEED_MODBUSPOLLER_H

#include <QObject>
#include <QTimer>

namespace tagvaluebus {
class comm;
}

namespace macrofeed {

// The macro cycle: every macro tag of type 0 runs once per cycle, in ini
// order; the next cycle starts one period after the end of the previous one.
class modbusPoller : public QObject
{
    Q_OBJECT

public:
    static constexpr int StartDelayMs = 2000;

    modbusPoller(QObject *parent, tagvaluebus::comm *bus);

    int FrameTimeout = 0; // the cycle period, ms

public slots:
    void modbus_reponse_timeout();
    void modbus_poller_timer();

private:
    tagvaluebus::comm *mComm;
    QTimer mStartTimer;
    QTimer mCycleTimer;
};

} // namespace macrofeed

#endif
