#ifndef KAVO_MRTI_NET_ICONNECTIONLISTENER_H
#define KAVO_MRTI_NET_ICONNECTIONLISTENER_H

namespace kavo {
namespace mRti {
namespace net {

// Station side: connection events of an Ambassador.
class IConnectionListener
{
public:
    virtual void onFederateConnected() = 0;
    virtual void onFederateAccepted() = 0;
    virtual void onFederateDisconnected() = 0;

protected:
    ~IConnectionListener() = default;
};

} // namespace net
} // namespace mRti
} // namespace kavo

#endif
