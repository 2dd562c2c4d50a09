#ifndef KAVO_MRTI_NET_IFEDERATEDISCONNECTEDLISTENER_H
#define KAVO_MRTI_NET_IFEDERATEDISCONNECTEDLISTENER_H

namespace kavo { namespace mRti { namespace srvr { class ServerProcess; } } }

namespace kavo {
namespace mRti {
namespace net {

// Told when a station's socket closes; the session itself stays until the zombie check.
class IFederateDisconnectedListener
{
public:
    virtual void onFederateDisconnected(kavo::mRti::srvr::ServerProcess *federate) = 0;

protected:
    ~IFederateDisconnectedListener() = default;
};

} // namespace net
} // namespace mRti
} // namespace kavo

#endif
