/*
 * Implements the login request. The project id, user name and password are held as std::strings,
 * and each setter clears mIsBufferReady so the next send encodes the body again. The body carries
 * the three strings in the order project id, user name, password, and both the writer and the
 * reader keep that order.
 */
#include "userauthrequestmessage.h"

#include "msgid.h"

namespace kavo {
namespace mRti {
namespace user {

UserAuthRequestMessage::UserAuthRequestMessage()
{
    mMsgId = USER_AUTHREQ_MESSAGE;
    mName = "UserAuthRequestMessage";
}

UserAuthRequestMessage::UserAuthRequestMessage(const msg::Message &message)
    : msg::Message(message)
{
    mMsgId = USER_AUTHREQ_MESSAGE;
    mName = "UserAuthRequestMessage";
    readMessage();
}

UserAuthRequestMessage::UserAuthRequestMessage(const UserAuthRequestMessage &other)
    : msg::Message(other)
{
    dublicate(other);
}

UserAuthRequestMessage &UserAuthRequestMessage::operator=(const UserAuthRequestMessage &other)
{
    if (this != &other) {
        msg::Message::operator=(other);
        dublicate(other);
    }
    return *this;
}

UserAuthRequestMessage::~UserAuthRequestMessage() = default;

// Copies the three fields after the base part has been copied.
void UserAuthRequestMessage::dublicate(const UserAuthRequestMessage &other)
{
    mUserName = other.mUserName;
    mPassWord = other.mPassWord;
    mProjectID = other.mProjectID;
}

std::string UserAuthRequestMessage::toString() const
{
    return "ProjectID: " + mProjectID + ", UserName: " + mUserName + ", PassWord: ***";
}

void UserAuthRequestMessage::setUserName(const std::string &value)
{
    mUserName = value;
    mIsBufferReady = false;
}

void UserAuthRequestMessage::setPassWord(const std::string &value)
{
    mPassWord = value;
    mIsBufferReady = false;
}

void UserAuthRequestMessage::setProjectID(const std::string &value)
{
    mProjectID = value;
    mIsBufferReady = false;
}

void UserAuthRequestMessage::writeParameters()
{
    // The wire order differs from the declaration order; readParameters reads the same sequence.
    mBuffer->writeString(mProjectID);
    mBuffer->writeString(mUserName);
    mBuffer->writeString(mPassWord);
}

void UserAuthRequestMessage::readParameters()
{
    mBuffer->readString(mProjectID);
    mBuffer->readString(mUserName);
    mBuffer->readString(mPassWord);
}

} // namespace user
} // namespace mRti
} // namespace kavo
