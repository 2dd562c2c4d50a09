/*
 * Wraps a two-byte body on top of msg::Message: an error type and an error code. Each setter
 * changes one field and clears mIsBufferReady. writeParameters and readParameters put the two
 * bytes on the buffer in the same order, type first. The converting constructor sets the id and
 * name, then fills the fields through readMessage().
 */
#include "errorinfomessage.h"

#include "msgid.h"

namespace kavo {
namespace mRti {
namespace user {

ErrorInfoMessage::ErrorInfoMessage()
{
    mMsgId = ERROR_INFO_MESSAGE;
    mName = "ErrorInfoMessage";
}

ErrorInfoMessage::ErrorInfoMessage(const msg::Message &message) : msg::Message(message)
{
    mMsgId = ERROR_INFO_MESSAGE;
    mName = "ErrorInfoMessage";
    readMessage();
}

ErrorInfoMessage::ErrorInfoMessage(const ErrorInfoMessage &other) : msg::Message(other)
{
    dublicate(other);
}

ErrorInfoMessage &ErrorInfoMessage::operator=(const ErrorInfoMessage &other)
{
    if (this != &other) {
        msg::Message::operator=(other);
        dublicate(other);
    }
    return *this;
}

ErrorInfoMessage::~ErrorInfoMessage() = default;

void ErrorInfoMessage::dublicate(const ErrorInfoMessage &other)
{
    mErrorTypeID = other.mErrorTypeID;
    mErrorInfoID = other.mErrorInfoID;
}

std::string ErrorInfoMessage::toString() const
{
    // Each char is cast to int so it prints as a number: a type id of 65 gives "65", not "A".
    return "ErrorTypeID: " + std::to_string(int(mErrorTypeID))
           + ", ErrorInfoID: " + std::to_string(int(mErrorInfoID));
}

void ErrorInfoMessage::setErrorTypeID(char id)
{
    mErrorTypeID = id;
    mIsBufferReady = false;
}

void ErrorInfoMessage::setErrorInfoID(char id)
{
    mErrorInfoID = id;
    mIsBufferReady = false;
}

void ErrorInfoMessage::writeParameters()
{
    mBuffer->writeByte(mErrorTypeID);
    mBuffer->writeByte(mErrorInfoID);
}

void ErrorInfoMessage::readParameters()
{
    mErrorTypeID = mBuffer->readByte();
    mErrorInfoID = mBuffer->readByte();
}

} // namespace user
} // namespace mRti
} // namespace kavo
