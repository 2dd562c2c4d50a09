/*
 * Holds the TcpSocketAcceptor by value, so the listening socket lives exactly as long as this
 * object. Both socket callbacks are forwarded to the owning ClientAcceptor through mParent,
 * reaching its private handlers because ClientAcceptor names this class a friend.
 */
#ifndef KAVO_MRTI_SRVR_CLIENTACCEPTORPRIVATE_H
#define KAVO_MRTI_SRVR_CLIENTACCEPTORPRIVATE_H

#include "socket/iacceptorerrorlistener.h"
#include "socket/iconnectionlistener.h"
#include "tcpsocketacceptor.h"

#include <QObject>

namespace kavo {
namespace mRti {
namespace srvr {

class ClientAcceptor;

// Turns handshaken sockets into sessions for its ClientAcceptor.
class ClientAcceptorPrivate : public QObject,
                              public core::socket::IConnectionListener,
                              public core::socket::IAcceptorErrorListener
{
    Q_OBJECT
public:
    explicit ClientAcceptorPrivate(ClientAcceptor *parent);

    void onNewConnection(QSslSocket *socket) override;
    void onAcceptorError(QAbstractSocket::SocketError socketError) override;

    ClientAcceptor *mParent = nullptr;
    TcpSocketAcceptor mAcceptor;

signals:
    void error(QString errorText);
};

} // namespace srvr
} // namespace mRti
} // namespace kavo

#endif
