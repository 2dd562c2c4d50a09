/*
 * Callback interface for a socket that has connected; its protected destructor forbids deleting an
 * implementer through this interface.
 */
#ifndef KAVO_CORE_SOCKET_ISOCKETCONNECTEDLISTENER_H
#define KAVO_CORE_SOCKET_ISOCKETCONNECTEDLISTENER_H

namespace kavo {
namespace core {
namespace socket {

class ISocketConnectedListener
{
public:
    virtual void onSocketConnected() = 0;

protected:
    ~ISocketConnectedListener() = default;
};

} // namespace socket
} // namespace core
} // namespace kavo

#endif
