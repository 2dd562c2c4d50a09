#ifndef KAVO_MRTI_NET_IMESSAGERECEIVEDLISTENER_H
#define KAVO_MRTI_NET_IMESSAGERECEIVEDLISTENER_H

#include "msg/message.h"

namespace kavo { namespace mRti { namespace srvr { class ServerProcess; } } }

namespace kavo {
namespace mRti {
namespace net {

// Server side: every complete frame of a session, with the session's node id in the header.
class IMessageReceivedListener
{
public:
    virtual void onMessageReceived(kavo::mRti::srvr::ServerProcess *federate, kavo::mRti::msg::Message &message) = 0;
    virtual void onInitializeMessage(kavo::mRti::srvr::ServerProcess *federate, kavo::mRti::msg::Message &message) = 0;

protected:
    ~IMessageReceivedListener() = default;
};

} // namespace net
} // namespace mRti
} // namespace kavo

#endif
