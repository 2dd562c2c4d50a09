/*
 * Callback interface that receives a socket's error code; its protected destructor forbids
 * deleting an implementer through a pointer to this interface.
 */
#ifndef KAVO_CORE_SOCKET_ISOCKETERRORLISTENER_H
#define KAVO_CORE_SOCKET_ISOCKETERRORLISTENER_H

#include <QAbstractSocket>

namespace kavo {
namespace core {
namespace socket {

class ISocketErrorListener
{
public:
    virtual void onSocketError(QAbstractSocket::SocketError socketError) = 0;

protected:
    ~ISocketErrorListener() = default;
};

} // namespace socket
} // namespace core
} // namespace kavo

#endif
