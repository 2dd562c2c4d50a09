/*
 * Request with an empty body; only the id and name are set. The constructor taking a received
 * message does not call readMessage, since the class has no fields to fill.
 */
#include "prodatrequestmessage.h"

#include "msgid.h"

namespace kavo {
namespace mRti {
namespace user {

ProdatRequestMessage::ProdatRequestMessage()
{
    mMsgId = PRODAT_REQUEST_MESSAGE;
    mName = "ProdatRequestMessage";
}

ProdatRequestMessage::ProdatRequestMessage(const msg::Message &message)
    : msg::Message(message)
{
    mMsgId = PRODAT_REQUEST_MESSAGE;
    mName = "ProdatRequestMessage";
}

ProdatRequestMessage::~ProdatRequestMessage() = default;

std::string ProdatRequestMessage::toString() const
{
    // No fields, so nothing to print.
    return std::string();
}

} // namespace user
} // namespace mRti
} // namespace kavo
