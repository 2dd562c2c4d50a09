#ifndef KAVO_CORE_SOCKET_IACCEPTORERRORLISTENER_H
#define KAVO_CORE_SOCKET_IACCEPTORERRORLISTENER_H

#include <QAbstractSocket>

namespace kavo {
namespace core {
namespace socket {

// Told when the listening socket fails.
class IAcceptorErrorListener
{
public:
    virtual void onAcceptorError(QAbstractSocket::SocketError socketError) = 0;

protected:
    ~IAcceptorErrorListener() = default;
};

} // namespace socket
} // namespace core
} // namespace kavo

#endif
