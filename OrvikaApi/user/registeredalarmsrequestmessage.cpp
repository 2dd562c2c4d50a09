/*
 * Request for the registered alarm definitions, with no body of its own. The constructors set only
 * the id and name, the one taking a received message does not call readMessage, and toString
 * returns an empty string.
 */
#include "registeredalarmsrequestmessage.h"

#include "msgid.h"

namespace kavo {
namespace mRti {
namespace user {

RegisteredAlarmsRequestMessage::RegisteredAlarmsRequestMessage()
{
    mMsgId = REGISTEREDALARMS_REQUEST_MESSAGE;
    mName = "RegisteredAlarmsRequestMessage";
}

RegisteredAlarmsRequestMessage::RegisteredAlarmsRequestMessage(const msg::Message &message)
    : msg::Message(message)
{
    mMsgId = REGISTEREDALARMS_REQUEST_MESSAGE;
    mName = "RegisteredAlarmsRequestMessage";
}

RegisteredAlarmsRequestMessage::~RegisteredAlarmsRequestMessage() = default;

std::string RegisteredAlarmsRequestMessage::toString() const
{
    return std::string();
}

} // namespace user
} // namespace mRti
} // namespace kavo
