#ifndef KAVO_MRTI_NET_IACCEPTORERRORLISTENER_H
#define KAVO_MRTI_NET_IACCEPTORERRORLISTENER_H

#include <QAbstractSocket>

namespace kavo {
namespace mRti {
namespace net {

// Told when the server's listening socket fails.
class IAcceptorErrorListener
{
public:
    virtual void onAcceptorError(QAbstractSocket::SocketError socketError) = 0;

protected:
    ~IAcceptorErrorListener() = default;
};

} // namespace net
} // namespace mRti
} // namespace kavo

#endif
