/*
 * Carries a database-value text request: the pQueryValueRequest_t fields and an int64 transaction
 * number. writeParameters and readParameters use the same field order: two bytes, then the tag and
 * time factor as int32, then the number, for an 18-byte body. Copies go through the base and
 * dublicate, and setRequest replaces the whole struct and clears mIsBufferReady.
 */
#include "dbqtextrequestmessage.h"

#include "msgid.h"

namespace kavo {
namespace mRti {
namespace user {

DbqTextRequestMessage::DbqTextRequestMessage()
{
    mMsgId = DBQTEXT_REQUEST_MESSAGE;
    mName = "DbqTextRequestMessage";
}

DbqTextRequestMessage::DbqTextRequestMessage(const msg::Message &message)
    : msg::Message(message)
{
    mMsgId = DBQTEXT_REQUEST_MESSAGE;
    mName = "DbqTextRequestMessage";
    readMessage();
}

DbqTextRequestMessage::DbqTextRequestMessage(const DbqTextRequestMessage &other)
    : msg::Message(other)
{
    dublicate(other);
}

DbqTextRequestMessage &DbqTextRequestMessage::operator=(const DbqTextRequestMessage &other)
{
    if (this != &other) {
        msg::Message::operator=(other);
        dublicate(other);
    }
    return *this;
}

DbqTextRequestMessage::~DbqTextRequestMessage() = default;

void DbqTextRequestMessage::dublicate(const DbqTextRequestMessage &other)
{
    m_request = other.m_request;
    mTransNo = other.mTransNo;
}

std::string DbqTextRequestMessage::toString() const
{
    return "reportTag" + std::to_string(m_request.reportTag);
}

void DbqTextRequestMessage::setRequest(const pQueryValueRequest_t &value)
{
    m_request = value;
    mIsBufferReady = false;
}

void DbqTextRequestMessage::setTransNumber(long long value)
{
    mTransNo = value;
    mIsBufferReady = false;
}

void DbqTextRequestMessage::writeParameters()
{
    // Each field has a fixed width of 1, 1, 4, 4 and 8 bytes, so a field added anywhere but the
    // end shifts every later field for the reader.
    mBuffer->writeByte(m_request.reportType);
    mBuffer->writeByte(m_request.reportUnit);
    // the tag travels before the time factor
    mBuffer->writeInt(m_request.reportTag);
    mBuffer->writeInt(m_request.timeFactor);
    mBuffer->writeLong(mTransNo);
}

void DbqTextRequestMessage::readParameters()
{
    // The bytes are cast to quint8, so values from 128 to 255 keep their unsigned meaning.
    m_request.reportType = quint8(mBuffer->readByte());
    m_request.reportUnit = quint8(mBuffer->readByte());
    m_request.reportTag = mBuffer->readInt();
    m_request.timeFactor = mBuffer->readInt();
    mTransNo = mBuffer->readLong();
}

} // namespace user
} // namespace mRti
} // namespace kavo
