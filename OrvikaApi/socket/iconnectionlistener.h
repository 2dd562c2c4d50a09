#ifndef KAVO_CORE_SOCKET_ICONNECTIONLISTENER_H
#define KAVO_CORE_SOCKET_ICONNECTIONLISTENER_H

class QSslSocket;

namespace kavo {
namespace core {
namespace socket {

// Told of every connection whose TLS handshake has completed.
class IConnectionListener
{
public:
    virtual void onNewConnection(QSslSocket *socket) = 0;

protected:
    ~IConnectionListener() = default;
};

} // namespace socket
} // namespace core
} // namespace kavo

#endif
