/*
 * Connects a session's QSslSocket to its ServerProcess: socket events and listener callbacks are
 * passed on unchanged to the parent. When this object is destroyed, it tears the socket down.
 */
#include "serverprocessprivate.h"

#include "serverprocess.h"

#include <QSslSocket>

namespace kavo {
namespace mRti {
namespace srvr {

// Only the disconnected and errorOccurred signals are connected here. Data received and data sent
// come in through the listener interfaces instead.
ServerProcessPrivate::ServerProcessPrivate(ServerProcess *parent, QSslSocket *socket)
    : mParent(parent)
    , mSocket(socket)
{
    connect(socket, &QSslSocket::disconnected, this, &ServerProcessPrivate::onSocketDisconnected);
    connect(socket, &QAbstractSocket::errorOccurred, this, &ServerProcessPrivate::onSocketError);
}

// Both this object and the parent are unhooked before the abort, so the abort's own signals reach
// no session. deleteLater defers freeing the socket, which matters when this runs inside one of
// the socket's signals.
ServerProcessPrivate::~ServerProcessPrivate()
{
    // Destroying a session is what closes a half-open connection.
    mSocket->disconnect(this);
    mSocket->disconnect(mParent);
    mSocket->abort();
    mSocket->deleteLater();
}

void ServerProcessPrivate::onSocketDisconnected()
{
    mParent->onSocketDisconnected();
}

void ServerProcessPrivate::onDataReceived(char *data, int size)
{
    mParent->onDataReceived(data, size);
}

void ServerProcessPrivate::onDataSent(int size)
{
    mParent->onDataSent(size);
}

void ServerProcessPrivate::onSocketError(QAbstractSocket::SocketError socketError)
{
    mParent->onNetworkError(socketError);
}

} // namespace srvr
} // namespace mRti
} // namespace kavo
