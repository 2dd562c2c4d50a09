#ifndef KAVO_MRTI_NET_IMESSAGELISTENER_H
#define KAVO_MRTI_NET_IMESSAGELISTENER_H

#include "msg/message.h"

namespace kavo {
namespace mRti {
namespace net {

// Station side: received frames, sent messages and written byte counts.
class IMessageListener
{
public:
    virtual void onMessageReceived(kavo::mRti::msg::Message &message) = 0;
    virtual void onMessageWritten(const kavo::mRti::msg::Message &message) = 0;
    virtual void onMessageDataSent(int size) = 0;

protected:
    ~IMessageListener() = default;
};

} // namespace net
} // namespace mRti
} // namespace kavo

#endif
