#ifndef KAVO_MRTI_SRVR_ZOMBIECHECKER_H
#define KAVO_MRTI_SRVR_ZOMBIECHECKER_H

#include <QObject>
#include <QTimer>

namespace kavo {
namespace mRti {
namespace srvr {

// The owner's periodic zombie check: every period, ClientManager::killZombies.
// A station that has sent nothing for one to two periods is dropped.
class ZombieChecker : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultPeriod = 60000;

    explicit ZombieChecker(QObject *parent = nullptr);

    void setPeriod(int msecs);
    int period() const { return mTimer.interval(); }
    void start();
    void stop();
    bool isActive() const { return mTimer.isActive(); }

signals:
    void checked(int sessionsLeft);

public slots:
    void check();

private:
    QTimer mTimer;
};

} // namespace srvr
} // namespace mRti
} // namespace kavo

#endif
