/*
 * Only sets the id and name on the base message; neither constructor decodes a body.
 */
#include "federationinforequestmessage.h"

#include "msgid.h"

namespace kavo {
namespace mRti {
namespace user {

FederationInfoRequestMessage::FederationInfoRequestMessage()
{
    mMsgId = FEDERATION_INFO_REQUEST_MESSAGE;
    mName = "FederationInfoRequestMessage";
}

// Unlike the other messages, this constructor does not call readMessage().
FederationInfoRequestMessage::FederationInfoRequestMessage(const msg::Message &message) : msg::Message(message)
{
    mMsgId = FEDERATION_INFO_REQUEST_MESSAGE;
    mName = "FederationInfoRequestMessage";
}

FederationInfoRequestMessage::~FederationInfoRequestMessage() = default;

} // namespace user
} // namespace mRti
} // namespace kavo
