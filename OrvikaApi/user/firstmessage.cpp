/*
 * Sends and receives a single string, the federate address, as the whole body. writeParameters
 * writes it with the buffer's string writer and readParameters reads it back. setFedIP clears
 * mIsBufferReady so a changed address is encoded anew.
 */
#include "firstmessage.h"

#include "msgid.h"

namespace kavo {
namespace mRti {
namespace user {

FirstMessage::FirstMessage()
{
    mMsgId = FIRST_MESSAGE;
    mName = "FirstMessage";
}

FirstMessage::FirstMessage(const msg::Message &message) : msg::Message(message)
{
    mMsgId = FIRST_MESSAGE;
    mName = "FirstMessage";
    // Fills mFedIP from the copied frame.
    readMessage();
}

FirstMessage::FirstMessage(const FirstMessage &other) : msg::Message(other)
{
    dublicate(other);
}

FirstMessage &FirstMessage::operator=(const FirstMessage &other)
{
    if (this != &other) {
        msg::Message::operator=(other);
        dublicate(other);
    }
    return *this;
}

FirstMessage::~FirstMessage() = default;

void FirstMessage::dublicate(const FirstMessage &other)
{
    mFedIP = other.mFedIP;
}

std::string FirstMessage::toString() const
{
    return "FedIP: " + mFedIP;
}

void FirstMessage::setFedIP(const std::string &ip)
{
    mFedIP = ip;
    mIsBufferReady = false;
}

void FirstMessage::writeParameters()
{
    mBuffer->writeString(mFedIP);
}

void FirstMessage::readParameters()
{
    mBuffer->readString(mFedIP);
}

} // namespace user
} // namespace mRti
} // namespace kavo
