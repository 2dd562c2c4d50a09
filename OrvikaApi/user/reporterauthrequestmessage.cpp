/*
 * Carries a report client's login request, whose only field is a project id string. The string is
 * the whole body. writeParameters writes it, and readParameters reads it back into mProjectID.
 */
#include "reporterauthrequestmessage.h"

#include "msgid.h"

namespace kavo {
namespace mRti {
namespace user {

ReporterAuthRequestMessage::ReporterAuthRequestMessage()
{
    mMsgId = REPORTER_AUTHREQ_MESSAGE;
    mName = "ReporterAuthRequestMessage";
}

ReporterAuthRequestMessage::ReporterAuthRequestMessage(const msg::Message &message)
    : msg::Message(message)
{
    mMsgId = REPORTER_AUTHREQ_MESSAGE;
    mName = "ReporterAuthRequestMessage";
    // The id and name are set before the copied body is decoded, so the decoded message keeps this
    // type's identity.
    readMessage();
}

ReporterAuthRequestMessage::ReporterAuthRequestMessage(const ReporterAuthRequestMessage &other)
    : msg::Message(other)
{
    dublicate(other);
}

ReporterAuthRequestMessage &ReporterAuthRequestMessage::operator=(const ReporterAuthRequestMessage &other)
{
    // Self-assignment is skipped, so neither the base part nor mProjectID is copied onto itself.
    if (this != &other) {
        msg::Message::operator=(other);
        dublicate(other);
    }
    return *this;
}

ReporterAuthRequestMessage::~ReporterAuthRequestMessage() = default;

void ReporterAuthRequestMessage::dublicate(const ReporterAuthRequestMessage &other)
{
    mProjectID = other.mProjectID;
}

std::string ReporterAuthRequestMessage::toString() const
{
    // Prints "ProjectID: " alone while the id is empty.
    return "ProjectID: " + mProjectID;
}

void ReporterAuthRequestMessage::setProjectID(const std::string &value)
{
    mProjectID = value;
    // A changed project id marks the encoded form out of date.
    mIsBufferReady = false;
}

void ReporterAuthRequestMessage::writeParameters()
{
    mBuffer->writeString(mProjectID);
}

void ReporterAuthRequestMessage::readParameters()
{
    mBuffer->readString(mProjectID);
}

} // namespace user
} // namespace mRti
} // namespace kavo
