#ifndef KAVO_MRTI_NET_IFEDERATECONNECTEDLISTENER_H
#define KAVO_MRTI_NET_IFEDERATECONNECTEDLISTENER_H

namespace kavo { namespace mRti { namespace srvr { class ServerProcess; } } }

namespace kavo {
namespace mRti {
namespace net {

// Told of each new session, before the session has its listeners.
class IFederateConnectedListener
{
public:
    virtual void onFederateConnected(kavo::mRti::srvr::ServerProcess *federate) = 0;

protected:
    ~IFederateConnectedListener() = default;
};

} // namespace net
} // namespace mRti
} // namespace kavo

#endif
