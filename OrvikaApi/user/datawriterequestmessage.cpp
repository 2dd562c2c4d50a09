/*
 * Carries a tag write: an int32 tag id, an int32 transaction number, then the value as
 * int16-counted raw bytes. setData copies the caller's bytes into mDataArray, and both writing and
 * reading go through BodyCodec, so the value keeps the counted-bytes form.
 */
#include "datawriterequestmessage.h"

#include "bodycodec.h"
#include "msgid.h"

namespace kavo {
namespace mRti {
namespace user {

DataWriteRequestMessage::DataWriteRequestMessage()
{
    mMsgId = DATAWRITE_REQUEST_MESSAGE;
    mName = "DataWriteRequestMessage";
}

DataWriteRequestMessage::DataWriteRequestMessage(const msg::Message &message) : msg::Message(message)
{
    mMsgId = DATAWRITE_REQUEST_MESSAGE;
    mName = "DataWriteRequestMessage";
    readMessage();
}

DataWriteRequestMessage::~DataWriteRequestMessage() = default;

std::string DataWriteRequestMessage::toString() const
{
    return "TagID: " + std::to_string(mTagID);
}

void DataWriteRequestMessage::setTagID(int id)
{
    mTagID = id;
    mIsBufferReady = false;
}

void DataWriteRequestMessage::setTransNumber(int number)
{
    mTransNumber = number;
    mIsBufferReady = false;
}

void DataWriteRequestMessage::setData(const char *data, short size)
{
    // Any size is accepted here; only hasValidValue() checks for the 8-byte value, so a 4-byte
    // value is stored and sent as it is.
    if (data && size > 0)
        mDataArray = QByteArray(data, size);
    else
        mDataArray.clear();
    mIsBufferReady = false;
}

void DataWriteRequestMessage::writeParameters()
{
    mBuffer->writeInt(mTagID);
    mBuffer->writeInt(mTransNumber);
    // An empty value writes a count of 0 and no bytes.
    BodyCodec::writeCountedBytes(*mBuffer, mDataArray);
}

void DataWriteRequestMessage::readParameters()
{
    mTagID = mBuffer->readInt();
    mTransNumber = mBuffer->readInt();
    // A count of 0 or less, or one the body cannot hold, leaves no value.
    mDataArray = BodyCodec::readCountedBytes(*mBuffer);
}

} // namespace user
} // namespace mRti
} // namespace kavo
