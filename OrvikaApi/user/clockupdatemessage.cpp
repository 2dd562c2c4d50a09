/*
 * Only sets the clock update id and name; the message constructor keeps the copied frame without
 * calling readMessage, and nothing else is overridden.
 */
#include "clockupdatemessage.h"

#include "msgid.h"

namespace kavo {
namespace mRti {
namespace user {

ClockUpdateMessage::ClockUpdateMessage()
{
    mMsgId = CLOCK_UPDATE_MESSAGE;
    mName = "ClockUpdateMessage";
}

ClockUpdateMessage::ClockUpdateMessage(const msg::Message &message) : msg::Message(message)
{
    mMsgId = CLOCK_UPDATE_MESSAGE;
    mName = "ClockUpdateMessage";
}

ClockUpdateMessage::~ClockUpdateMessage() = default;

} // namespace user
} // namespace mRti
} // namespace kavo
