/*
 * Carries the answer to a database-value request: the computed value as a double, then an int64
 * transaction number, 16 bytes in all. The message constructor decodes it with readMessage, copies
 * go through the base and dublicate, and each setter clears mIsBufferReady.
 */
#include "dbqtextresponsemessage.h"

#include <sstream>
#include "msgid.h"

namespace kavo {
namespace mRti {
namespace user {

DbqTextResponseMessage::DbqTextResponseMessage()
{
    mMsgId = DBQTEXT_RESPONSE_MESSAGE;
    mName = "DbqTextResponseMessage";
}

DbqTextResponseMessage::DbqTextResponseMessage(const msg::Message &message)
    : msg::Message(message)
{
    mMsgId = DBQTEXT_RESPONSE_MESSAGE;
    mName = "DbqTextResponseMessage";
    readMessage();
}

DbqTextResponseMessage::DbqTextResponseMessage(const DbqTextResponseMessage &other)
    : msg::Message(other)
{
    dublicate(other);
}

DbqTextResponseMessage &DbqTextResponseMessage::operator=(const DbqTextResponseMessage &other)
{
    if (this != &other) {
        msg::Message::operator=(other);
        dublicate(other);
    }
    return *this;
}

DbqTextResponseMessage::~DbqTextResponseMessage() = default;

// Copies the two fields that the base copy does not hold.
void DbqTextResponseMessage::dublicate(const DbqTextResponseMessage &other)
{
    mTrendData = other.mTrendData;
    mTransNo = other.mTransNo;
}

std::string DbqTextResponseMessage::toString() const
{
    // Example: a value of 1234567.0 prints as DataValue 1.23457e+06, because the stream's default
    // precision is kept.
    std::ostringstream out; // six significant digits, as a stream prints doubles
    out << "DataValue " << mTrendData;
    return out.str();
}

void DbqTextResponseMessage::setResponseData(double value)
{
    mTrendData = value;
    mIsBufferReady = false;
}

void DbqTextResponseMessage::setTransNumber(long long value)
{
    mTransNo = value;
    mIsBufferReady = false;
}

void DbqTextResponseMessage::writeParameters()
{
    mBuffer->writeDouble(mTrendData);
    mBuffer->writeLong(mTransNo);
}

// Reads the double before the number, mirroring writeParameters.
void DbqTextResponseMessage::readParameters()
{
    mTrendData = mBuffer->readDouble();
    mTransNo = mBuffer->readLong();
}

} // namespace user
} // namespace mRti
} // namespace kavo
