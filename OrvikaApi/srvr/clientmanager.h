#ifndef KAVO_MRTI_SRVR_CLIENTMANAGER_H
#define KAVO_MRTI_SRVR_CLIENTMANAGER_H

#include <QHash>
#include <QList>
#include <QObject>
#include <QtGlobal>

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
    // Sessions in the table, closed ones waiting for the zombie check included.
    int connectionCount() const { return m_sessionKeys.size(); }
    // Sessions whose connection is still open: what the session cap counts.
    int openConnectionCount() const;

    // Bound of the bytes all sessions together leave unread. Called before a
    // session queues `size` more bytes: while the total would pass the bound,
    // the session with the most queued is dropped (one log line each). False
    // when `sender` itself was dropped.
    static constexpr qint64 DefaultMaxTotalQueuedBytes = 256 * 1024 * 1024;
    void setMaxTotalQueuedBytes(qint64 bytes) { mMaxTotalQueuedBytes = bytes; }
    qint64 maxTotalQueuedBytes() const { return mMaxTotalQueuedBytes; }
    qint64 totalQueuedBytes() const;
    bool makeRoomFor(ServerProcess *sender, qint64 queued, qint64 size);
    const QHash<int, ServerProcess *> &sessionKeys() const { return m_sessionKeys; }

    // Source of key candidates, 0..2147483647; an empty function restores the default.
    void setRandomSource(std::function<int()> source);

private:
    explicit ClientManager(QObject *parent = nullptr);
    int drawKey() const;

    static ClientManager *m_instance;
    QHash<int, ServerProcess *> m_sessionKeys;
    std::function<int()> mRandom;
    qint64 mMaxTotalQueuedBytes = DefaultMaxTotalQueuedBytes;
};

} // namespace srvr
} // namespace mRti
} // namespace kavo

#endif
