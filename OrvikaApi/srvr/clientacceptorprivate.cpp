#include "clientacceptorprivate.h"

#include "clientacceptor.h"
#include "clientmanager.h"
#include "serverprocess.h"

#include <QPointer>
#include <QSslSocket>

namespace kavo {
namespace mRti {
namespace srvr {

ClientAcceptorPrivate::ClientAcceptorPrivate(ClientAcceptor *parent)
    : mParent(parent)
{
}

void ClientAcceptorPrivate::onNewConnection(QSslSocket *socket)
{
    auto *session = new ServerProcess(socket, nullptr, mParent->maxFrameLength());
    ClientManager::instance()->assignKey(session);
    QPointer<ServerProcess> guard(session);
    mParent->onNewClient(session);
    if (!guard || session->isClosed())
        return;
    // Bytes that arrived with the end of the handshake raise no further readyRead.
    if (socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(session, "onDataReady", Qt::QueuedConnection);
}

void ClientAcceptorPrivate::onAcceptorError(QAbstractSocket::SocketError socketError)
{
    mParent->onNetworkError(socketError);
}

} // namespace srvr
} // namespace mRti
} // namespace kavo
