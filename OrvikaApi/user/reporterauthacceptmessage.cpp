/*
 * Holds a report client's login answer, an accept flag and a session id, and moves them to and
 * from the message body. Each setter changes one field and marks the encoded form out of date.
 * writeParameters puts the flag before the string, and readParameters must read them back in that
 * same order.
 */
#include "reporterauthacceptmessage.h"

#include "msgid.h"

namespace kavo {
namespace mRti {
namespace user {

ReporterAuthAcceptMessage::ReporterAuthAcceptMessage()
{
    mMsgId = REPORTER_AUTHACCEPT_MESSAGE;
    mName = "ReporterAuthAcceptMessage";
}

ReporterAuthAcceptMessage::ReporterAuthAcceptMessage(const msg::Message &message)
    : msg::Message(message)
{
    mMsgId = REPORTER_AUTHACCEPT_MESSAGE;
    mName = "ReporterAuthAcceptMessage";
    // The id and name are set again after the base copy, so the message keeps this type's
    // identity. Then the copied body is decoded into the two fields.
    readMessage();
}

ReporterAuthAcceptMessage::ReporterAuthAcceptMessage(const ReporterAuthAcceptMessage &other)
    : msg::Message(other)
{
    dublicate(other);
}

ReporterAuthAcceptMessage &ReporterAuthAcceptMessage::operator=(const ReporterAuthAcceptMessage &other)
{
    // Self-assignment is skipped, so the base part is never copied onto itself.
    if (this != &other) {
        msg::Message::operator=(other);
        dublicate(other);
    }
    return *this;
}

ReporterAuthAcceptMessage::~ReporterAuthAcceptMessage() = default;

// Copies only this class's fields; the copy constructor and the assignment call it after the base
// part is copied.
void ReporterAuthAcceptMessage::dublicate(const ReporterAuthAcceptMessage &other)
{
    mAuthState = other.mAuthState;
    mSessionID = other.mSessionID;
}

std::string ReporterAuthAcceptMessage::toString() const
{
    // The flag prints as 1 or 0, so a session "ab" gives "AuthState: 1, SessionID: ab".
    return "AuthState: " + std::string(mAuthState ? "1" : "0") + ", SessionID: " + mSessionID;
}

void ReporterAuthAcceptMessage::setAuthState(bool value)
{
    mAuthState = value;
    mIsBufferReady = false;
}

void ReporterAuthAcceptMessage::setSessionID(const std::string &value)
{
    mSessionID = value;
    mIsBufferReady = false;
}

void ReporterAuthAcceptMessage::writeParameters()
{
    mBuffer->writeBoolean(mAuthState);
    mBuffer->writeString(mSessionID);
}

void ReporterAuthAcceptMessage::readParameters()
{
    mAuthState = mBuffer->readBoolean();
    mBuffer->readString(mSessionID);
}

} // namespace user
} // namespace mRti
} // namespace kavo
