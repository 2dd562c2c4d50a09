/*
 * Keeps the process-wide singleton that maps random 31-bit session keys to ServerProcess objects.
 * getKey trusts a session's stored key only when the table agrees with it. Before a session queues
 * more output, makeRoomFor enforces the bound on all unread bytes together. killZombies drops each
 * session not marked alive since its previous call. Every removal goes through dropSession, which
 * takes the key out, closes the session and defers its deletion.
 */
#include "clientmanager.h"

#include "serverprocess.h"

#include <QDebug>
#include <QRandomGenerator>
#include <QSslSocket>

namespace kavo {
namespace mRti {
namespace srvr {

ClientManager *ClientManager::m_instance = nullptr;

ClientManager *ClientManager::instance()
{
    // Created without a parent on first call; nothing shown here deletes it.
    if (!m_instance)
        m_instance = new ClientManager;
    return m_instance;
}

ClientManager::ClientManager(QObject *parent)
    : QObject(parent)
{
}

void ClientManager::setRandomSource(std::function<int()> source)
{
    mRandom = std::move(source);
}

int ClientManager::drawKey() const
{
    if (mRandom)
        return mRandom() & 0x7FFFFFFF;
    // Keys are looked up again after asynchronous round trips; an unpredictable
    // value keeps a stale key from hitting a new session.
    return int(QRandomGenerator::system()->generate() & 0x7FFFFFFFu);
}

void ClientManager::assignKey(ServerProcess *federate)
{
    if (!federate)
        return;
    // Removing any earlier entry first stops a re-keyed session from staying reachable under its
    // old key.
    removeKey(federate);
    int key = drawKey();
    // Redraws until the key is free, so two sessions never share one.
    while (m_sessionKeys.contains(key))
        key = drawKey();
    m_sessionKeys.insert(key, federate);
    federate->setSessionKey(key);
}

void ClientManager::removeKey(ServerProcess *federate)
{
    const int key = getKey(federate);
    if (key != -1)
        m_sessionKeys.remove(key);
}

int ClientManager::getKey(ServerProcess *federate) const
{
    if (!federate)
        return -1;
    // The stored key is a hint; the table is the truth.
    const int hint = federate->sessionKey();
    // value() gives nullptr for a missing key, so a stale or unset hint falls through to a linear
    // search by value.
    if (m_sessionKeys.value(hint) == federate)
        return hint;
    return m_sessionKeys.key(federate, -1);
}

ServerProcess *ClientManager::getFeder(int key) const
{
    return m_sessionKeys.value(key, nullptr);
}

QList<ServerProcess *> ClientManager::getFedersForUid(int uid) const
{
    QList<ServerProcess *> found;
    for (auto it = m_sessionKeys.cbegin(); it != m_sessionKeys.cend(); ++it) {
        // Scans every entry, closed sessions waiting for the zombie check included.
        if (it.value()->getUserdat().user_id == uid)
            found.append(it.value());
    }
    return found;
}

int ClientManager::openConnectionCount() const
{
    int open = 0;
    for (const ServerProcess *session : m_sessionKeys)
        open += !session->isClosed() && session->socket()->state() != QAbstractSocket::UnconnectedState ? 1 : 0;
    return open;
}

qint64 ClientManager::totalQueuedBytes() const
{
    qint64 total = 0;
    for (const ServerProcess *session : m_sessionKeys)
        if (!session->isClosed())
            total += session->queuedBytes();
    return total;
}

bool ClientManager::makeRoomFor(ServerProcess *sender, qint64 queued, qint64 size)
{
    // A bound of zero or less turns the check off.
    if (mMaxTotalQueuedBytes <= 0)
        return true;
    // A station that keeps up has nothing queued: a frame smaller than its
    // share onto an empty queue costs no walk over the table.
    const qint64 share = mMaxTotalQueuedBytes / qMax(1, m_sessionKeys.size());
    if (queued <= 0 && size < share)
        return true;
    // Each pass recounts from scratch and drops the session holding the most. With a limit of 100,
    // a new frame of 10 and queues of 60 and 50, the total of 120 drops the 60; the next pass
    // gives 60 and returns true.
    for (;;) {
        ServerProcess *largest = nullptr;
        qint64 largestQueued = 0;
        qint64 total = size;
        for (ServerProcess *session : qAsConst(m_sessionKeys)) {
            if (session->isClosed())
                continue;
            const qint64 q = session->queuedBytes();
            total += q;
            if (q > largestQueued) {
                largest = session;
                largestQueued = q;
            }
        }
        // If no open session has anything queued, largest stays null and the send goes ahead, even
        // when size alone passes the bound.
        if (total <= mMaxTotalQueuedBytes || !largest)
            return true;
        qWarning().noquote() << tr("Station %1 (node %2) dropped: stations leave %3 bytes unread together (limit %4), "
                                   "%5 of them its own")
                                    .arg(largest->getRemoteIP())
                                    .arg(largest->getNodeId())
                                    .arg(total)
                                    .arg(mMaxTotalQueuedBytes)
                                    .arg(largestQueued);
        dropSession(largest);
        if (largest == sender)
            return false;
    }
}

int ClientManager::killZombies()
{
    QList<ServerProcess *> zombies;
    // Dropped sessions are gathered first, because dropSession edits the hash this loop walks.
    for (auto it = m_sessionKeys.cbegin(); it != m_sessionKeys.cend(); ++it) {
        ServerProcess *session = it.value();
        // A session survives only if its check flag was set since the last call; clearing the flag
        // makes it prove itself again before the next one.
        if (session->getConnectionCheck())
            session->setConnectionCheck(false);
        else
            zombies.append(session);
    }
    for (ServerProcess *session : zombies)
        dropSession(session);
    // Dropped sessions have already left the table, so the count covers only survivors.
    return m_sessionKeys.size();
}

void ClientManager::dropSession(ServerProcess *federate)
{
    if (!federate)
        return;
    // The key goes first so that no lookup finds the session while it closes; deleteLater lets a
    // caller inside the session's own callback finish safely.
    removeKey(federate);
    federate->closeSession();
    federate->deleteLater();
}

} // namespace srvr
} // namespace mRti
} // namespace kavo
