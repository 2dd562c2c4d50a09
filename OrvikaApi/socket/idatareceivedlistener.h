/*
 * Callback interface for received bytes, given as a pointer and a count; its protected destructor
 * forbids deleting an implementer through this interface.
 */
#ifndef KAVO_CORE_SOCKET_IDATARECEIVEDLISTENER_H
#define KAVO_CORE_SOCKET_IDATARECEIVEDLISTENER_H

namespace kavo {
namespace core {
namespace socket {

class IDataReceivedListener
{
public:
    virtual void onDataReceived(char *data, int size) = 0;

protected:
    ~IDataReceivedListener() = default;
};

} // namespace socket
} // namespace core
} // namespace kavo

#endif
