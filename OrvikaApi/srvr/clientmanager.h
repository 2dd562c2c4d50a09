#ifndef KAVO_MRTI_SRVR_CLIENTMANAGER_H
#define KAVO_MRTI_SRVR_CLIENTMANAGER_H

#include <QHash>
#include <QList>
#include <QObject>

#include <functional>

namespace kavo {
namespace mRti {
namespace srvr {

class ServerProcess;

// Process-wide table of sessions by session key. The table owns the sessions: a
// session leaves it only to be destroyed, with deleteLater, since the caller may be
// one of its own callbacks. Used from the acceptor's thread only.
class ClientManager : public QObject
{
    Q_OBJECT
public:
    static ClientManager *instance();

    void assignKey(ServerProcess *federate);
    void removeKey(ServerProcess *federate);
    int getKey(ServerProcess *federate) const;
    ServerProcess *getFeder(int key) const;
    QList<ServerProcess *> getFedersForUid(int uid) const;
    // Takes the session out of the table and ends it: its traffic stops now, the
    // object is deleted from the event loop.
    void dropSession(ServerProcess *federate);
    int killZombies();
    int connectionCount() const { return m_sessionKeys.size(); }
    const QHash<int, ServerProcess *> &sessionKeys() const { return m_sessionKeys; }

    // Source of key candidates, 0..2147483647; an empty function restores the default.
    void setRandomSource(std::function<int()> source);

private:
    explicit ClientManager(QObject *parent = nullptr);
    int drawKey() const;

    static ClientManager *m_instance;
    QHash<int, ServerProcess *> m_sessionKeys;
    std::function<int()> mRandom;
};

} // namespace srvr
} // namespace mRti
} // namespace kavo

#endif
