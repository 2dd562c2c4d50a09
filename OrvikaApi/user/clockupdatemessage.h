#ifndef KAVO_MRTI_USER_CLOCKUPDATEMESSAGE_H
#define KAVO_MRTI_USER_CLOCKUPDATEMESSAGE_H

#include "msg/message.h"

namespace kavo {
namespace mRti {
namespace user {

// Id 2: a station's heartbeat once logged in; the server answers with its own time.
// No body fields: the base class keeps whatever body a received frame had.
class ClockUpdateMessage : public msg::Message
{
public:
    ClockUpdateMessage();
    // Keeps the copied header; the frame is not decoded again.
    explicit ClockUpdateMessage(const msg::Message &message);
    ClockUpdateMessage(const ClockUpdateMessage &other) = default;
    ClockUpdateMessage &operator=(const ClockUpdateMessage &other) = default;
    ~ClockUpdateMessage() override;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
