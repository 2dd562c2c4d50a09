/*
 * ClientAcceptor owns, through its private object, a TcpSocketAcceptor that reports each
 * handshaken socket and each listening error back to it. onNewClient gives each new ServerProcess
 * its queue bound and hands it to the connected listener. Only if the session is still open
 * afterwards does it attach the disconnect and message listeners. The session cap counts open
 * connections through ClientManager, and the total queue bound is a ClientManager setting.
 * cancelListen stops accepting, then ends every session within one overall deadline. Each listener
 * is a single slot: a later add replaces the earlier pointer.
 */
#include "clientacceptor.h"

#include "clientacceptorprivate.h"
#include "clientmanager.h"
#include "net/iacceptorerrorlistener.h"
#include "net/ifederateconnectedlistener.h"
#include "net/ifederatedisconnectedlistener.h"
#include "serverprocess.h"
#include "socket/tlssettings.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QPointer>
#include <QSettings>
#include <QSslSocket>

namespace kavo {
namespace mRti {
namespace srvr {

ClientAcceptor::ClientAcceptor(QObject *parent)
    : QObject(parent)
    , mData(new ClientAcceptorPrivate(this))
{
    mData->mAcceptor.addConnectionListener(mData);
    mData->mAcceptor.addAcceptorErrorListener(mData);
    // Installs the counting callback in the constructor, so the cap is in force before the first
    // listen.
    setMaxSessions(DefaultMaxSessions);
}

void ClientAcceptor::setMaxSessions(int count)
{
    // Closed sessions waiting for the zombie check hold no place.
    mData->mAcceptor.setConnectionLimit(count, [] { return ClientManager::instance()->openConnectionCount(); });
}

int ClientAcceptor::maxSessions() const
{
    return mData->mAcceptor.connectionLimit();
}

void ClientAcceptor::setMaxTotalQueuedBytes(qint64 bytes)
{
    // Stored in the process-wide ClientManager, so it bounds the sessions of every acceptor, not
    // only this one.
    ClientManager::instance()->setMaxTotalQueuedBytes(bytes);
}

qint64 ClientAcceptor::maxTotalQueuedBytes() const
{
    return ClientManager::instance()->maxTotalQueuedBytes();
}

ClientAcceptor::~ClientAcceptor()
{
    delete mData;
}

void ClientAcceptor::addFederateConnectedListener(net::IFederateConnectedListener *listener)
{
    // Replaces any earlier listener; passing nullptr turns the notification off.
    mFederateListener = listener;
}

void ClientAcceptor::addFederateDisconnectedListener(net::IFederateDisconnectedListener *listener)
{
    mFederateDisconnectListener = listener;
}

void ClientAcceptor::addMessageReceivedListener(net::IMessageReceivedListener *listener)
{
    mMessageReceivedListener = listener;
}

void ClientAcceptor::addAcceptorErrorListener(net::IAcceptorErrorListener *listener)
{
    mAcceptorErrorListener = listener;
}

bool ClientAcceptor::loadCredentials(const QSettings &settings, QString *errorText)
{
    return setCredentials(core::socket::TlsSettings::serverCertificatePath(settings),
                          core::socket::TlsSettings::serverPrivateKeyPath(settings), errorText);
}

bool ClientAcceptor::setCredentials(const QString &certificatePath, const QString &privateKeyPath,
                                    QString *errorText)
{
    return mData->mAcceptor.setCredentials(certificatePath, privateKeyPath, errorText);
}

void ClientAcceptor::setHandshakeTimeout(int msecs)
{
    mData->mAcceptor.setHandshakeTimeout(msecs);
}

bool ClientAcceptor::startListen(int port, const QHostAddress &address)
{
    // Connection and error callbacks reach this object through mParent.
    mData->mParent = this;
    return mData->mAcceptor.startListen(port, address);
}

void ClientAcceptor::cancelListen()
{
    mData->mAcceptor.cancelListen();

    // Ask every station to close, then wait once for all of them with one bound,
    // so stopping never blocks for long whatever the number of stations. The wait
    // delivers socket events, and a listener may end sessions meanwhile.
    ClientManager *manager = ClientManager::instance();
    // Guarded copies: the wait below delivers events, during which sessions may be deleted or
    // leave the hash, so neither raw pointers nor a live iteration of the hash would be usable.
    QList<QPointer<ServerProcess>> sessions;
    for (ServerProcess *session : manager->sessionKeys())
        sessions << session;
    for (const QPointer<ServerProcess> &session : qAsConst(sessions))
        if (session && !session->isClosed())
            session->socket()->disconnectFromHost();
    // One budget for all stations: with 3000 ms, a first station that takes 2500 ms leaves 500 ms
    // for the rest.
    QDeadlineTimer deadline(mStopTimeout);
    for (const QPointer<ServerProcess> &session : qAsConst(sessions)) {
        if (!session || session->isClosed())
            continue;
        QSslSocket *s = session->socket();
        // qMax keeps the timeout at least 1 ms, because a remaining time of -1 would make
        // waitForDisconnected wait without bound.
        if (s->state() != QAbstractSocket::UnconnectedState && !deadline.hasExpired())
            s->waitForDisconnected(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    int stuck = 0;
    // Every surviving session is dropped, closed or not; stuck counts only the ones still
    // connected.
    for (const QPointer<ServerProcess> &session : qAsConst(sessions)) {
        if (!session)
            continue;
        if (!session->isClosed() && session->socket()->state() != QAbstractSocket::UnconnectedState)
            ++stuck;
        manager->dropSession(session); // aborts whatever did not close in time
    }
    if (stuck > 0)
        qDebug().noquote() << tr("cancelListen: %1 station(s) did not close in time and were aborted").arg(stuck);
}

bool ClientAcceptor::isListening() const
{
    return mData->mAcceptor.isListening();
}

int ClientAcceptor::getPort() const
{
    return mData->mAcceptor.getPort();
}

QString ClientAcceptor::getLocalIP() const
{
    return mData->mAcceptor.getLocalIP();
}

void ClientAcceptor::onClientDisconnected(ServerProcess *federate)
{
    if (mFederateDisconnectListener)
        mFederateDisconnectListener->onFederateDisconnected(federate);
}

void ClientAcceptor::onNewClient(ServerProcess *federate)
{
    // Set before the listener runs, so messages the listener sends already face the bound.
    federate->setMaxQueuedBytes(mMaxQueuedBytes);
    QPointer<ServerProcess> guard(federate);
    if (mFederateListener)
        mFederateListener->onFederateConnected(federate);
    // The listener may have refused and ended the session.
    if (!guard || federate->isClosed())
        return;
    // Attached only after the connected listener has kept the session, so a refused session gets
    // neither callback.
    if (mFederateDisconnectListener)
        federate->addFederateDisconnectedListener(mFederateDisconnectListener);
    if (mMessageReceivedListener)
        federate->addMessageReceivedListener(mMessageReceivedListener);
}

void ClientAcceptor::onNetworkError(QAbstractSocket::SocketError socketError)
{
    if (mAcceptorErrorListener)
        mAcceptorErrorListener->onAcceptorError(socketError);
}

} // namespace srvr
} // namespace mRti
} // namespace kavo
