/*
 * Runs ClientManager::killZombies on a repeating timer and emits the count it returns. check can
 * also be called directly, outside the timer.
 */
#include "zombiechecker.h"

#include "clientmanager.h"

namespace kavo {
namespace mRti {
namespace srvr {

ZombieChecker::ZombieChecker(QObject *parent)
    : QObject(parent)
{
    mTimer.setInterval(DefaultPeriod);
    connect(&mTimer, &QTimer::timeout, this, &ZombieChecker::check);
}

void ZombieChecker::setPeriod(int msecs)
{
    // A period of 0 or less becomes 1 ms.
    mTimer.setInterval(qMax(1, msecs));
}

void ZombieChecker::start()
{
    mTimer.start();
}

void ZombieChecker::stop()
{
    mTimer.stop();
}

void ZombieChecker::check()
{
    emit checked(ClientManager::instance()->killZombies());
}

} // namespace srvr
} // namespace mRti
} // namespace kavo
