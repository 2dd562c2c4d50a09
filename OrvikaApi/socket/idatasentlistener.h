/*
 * Callback interface told how many bytes were sent; the protected destructor keeps implementers
 * from being deleted through it.
 */
#ifndef KAVO_CORE_SOCKET_IDATASENTLISTENER_H
#define KAVO_CORE_SOCKET_IDATASENTLISTENER_H

namespace kavo {
namespace core {
namespace socket {

class IDataSentListener
{
public:
    virtual void onDataSent(int size) = 0;

protected:
    ~IDataSentListener() = default;
};

} // namespace socket
} // namespace core
} // namespace kavo

#endif
