/*
 * Declares the object that owns a session's QSslSocket on behalf of ServerProcess. It implements
 * the four core::socket listener interfaces, each by calling the method of the same purpose on its
 * parent.
 */
#ifndef KAVO_MRTI_SRVR_SERVERPROCESSPRIVATE_H
#define KAVO_MRTI_SRVR_SERVERPROCESSPRIVATE_H

#include "socket/idatareceivedlistener.h"
#include "socket/idatasentlistener.h"
#include "socket/isocketdisconnectedlistener.h"
#include "socket/isocketerrorlistener.h"

#include <QObject>

class QSslSocket;

namespace kavo {
namespace mRti {
namespace srvr {

class ServerProcess;

// Holds a session's socket and forwards its events to the session.
class ServerProcessPrivate : public QObject,
                             public core::socket::ISocketDisconnectedListener,
                             public core::socket::IDataReceivedListener,
                             public core::socket::IDataSentListener,
                             public core::socket::ISocketErrorListener
{
    Q_OBJECT
public:
    ServerProcessPrivate(ServerProcess *parent, QSslSocket *socket);
    ~ServerProcessPrivate() override;

    // Each override hands its arguments to mParent without checking them. The socket error goes to
    // ServerProcess::onNetworkError.
    void onSocketDisconnected() override;
    void onDataReceived(char *data, int size) override;
    void onDataSent(int size) override;
    void onSocketError(QAbstractSocket::SocketError socketError) override;

    // Not owned. The session must outlive this object.
    ServerProcess *mParent = nullptr;
    // Owned from construction on: aborted and handed to deleteLater in the destructor.
    QSslSocket *mSocket = nullptr;
};

} // namespace srvr
} // namespace mRti
} // namespace kavo

#endif
