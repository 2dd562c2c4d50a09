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
}

ClientAcceptor::~ClientAcceptor()
{
    delete mData;
}

void ClientAcceptor::addFederateConnectedListener(net::IFederateConnectedListener *listener)
{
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
    mData->mParent = this;
    return mData->mAcceptor.startListen(port, address);
}

void ClientAcceptor::cancelListen()
{
    mData->mAcceptor.cancelListen();

    // Ask every station to close, then wait once for all of them with one bound,
    // so stopping never blocks for long whatever the number of stations.
    ClientManager *manager = ClientManager::instance();
    const QList<ServerProcess *> sessions = manager->sessionKeys().values();
    for (ServerProcess *session : sessions)
        session->socket()->disconnectFromHost();
    QDeadlineTimer deadline(mStopTimeout);
    for (ServerProcess *session : sessions) {
        QSslSocket *s = session->socket();
        if (s->state() != QAbstractSocket::UnconnectedState && !deadline.hasExpired())
            s->waitForDisconnected(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    int stuck = 0;
    for (ServerProcess *session : sessions) {
        if (session->socket()->state() != QAbstractSocket::UnconnectedState)
            ++stuck;
        manager->removeKey(session);
        delete session; // aborts whatever did not close in time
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
    if (mFederateListener)
        mFederateListener->onFederateConnected(federate);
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
