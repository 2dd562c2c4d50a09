/*
 * Only sets the alarm request id and name in both constructors; the message constructor does not
 * call readMessage, and toString returns an empty string, so the message prints nothing of its
 * own.
 */
#include "activealarmsrequestmessage.h"

#include "msgid.h"

namespace kavo {
namespace mRti {
namespace user {

ActiveAlarmsRequestMessage::ActiveAlarmsRequestMessage()
{
    mMsgId = ACTIVEALARMS_REQUEST_MESSAGE;
    mName = "ActiveAlarmsRequestMessage";
}

ActiveAlarmsRequestMessage::ActiveAlarmsRequestMessage(const msg::Message &message)
    : msg::Message(message)
{
    mMsgId = ACTIVEALARMS_REQUEST_MESSAGE;
    mName = "ActiveAlarmsRequestMessage";
}

ActiveAlarmsRequestMessage::~ActiveAlarmsRequestMessage() = default;

std::string ActiveAlarmsRequestMessage::toString() const
{
    return std::string();
}

} // namespace user
} // namespace mRti
} // namespace kavo
