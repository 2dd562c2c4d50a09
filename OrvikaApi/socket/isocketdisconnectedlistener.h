/*
 * Callback interface for a socket that has disconnected; its protected destructor forbids deleting
 * an implementer through this interface.
 */
#ifndef KAVO_CORE_SOCKET_ISOCKETDISCONNECTEDLISTENER_H
#define KAVO_CORE_SOCKET_ISOCKETDISCONNECTEDLISTENER_H

namespace kavo {
namespace core {
namespace socket {

class ISocketDisconnectedListener
{
public:
    virtual void onSocketDisconnected() = 0;

protected:
    ~ISocketDisconnectedListener() = default;
};

} // namespace socket
} // namespace core
} // namespace kavo

#endif
