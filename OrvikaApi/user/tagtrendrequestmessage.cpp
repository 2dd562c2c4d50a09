/*
 * Carries a trend request: a signed transaction number and a report query sent as JSON text.
 * writeParameters writes the number as a 64-bit long, then the text through BodyCodec.
 * readParameters reads the two back in that order and rebuilds the query from the text. Each
 * setter marks the encoded form out of date.
 */
#include "tagtrendrequestmessage.h"

#include "bodycodec.h"
#include <QDebug>
#include "msgid.h"

namespace kavo {
namespace mRti {
namespace user {

TagTrendRequestMessage::TagTrendRequestMessage()
{
    mMsgId = TAGTREND_REQUEST_MESSAGE;
    mName = "TagTrendRequestMessage";
}

TagTrendRequestMessage::TagTrendRequestMessage(const msg::Message &message)
    : msg::Message(message)
{
    mMsgId = TAGTREND_REQUEST_MESSAGE;
    mName = "TagTrendRequestMessage";
    // The id and name are fixed to this type before the copied body is decoded.
    readMessage();
}

TagTrendRequestMessage::TagTrendRequestMessage(const TagTrendRequestMessage &other)
    : msg::Message(other)
{
    dublicate(other);
}

TagTrendRequestMessage &TagTrendRequestMessage::operator=(const TagTrendRequestMessage &other)
{
    // Self-assignment is skipped, so neither the base part nor the query is copied onto itself.
    if (this != &other) {
        msg::Message::operator=(other);
        dublicate(other);
    }
    return *this;
}

TagTrendRequestMessage::~TagTrendRequestMessage() = default;

void TagTrendRequestMessage::dublicate(const TagTrendRequestMessage &other)
{
    mTransNo = other.mTransNo;
    // The query is copied whole, together with the transaction number.
    mQueryData = other.mQueryData;
}

std::string TagTrendRequestMessage::toString() const
{
    // Prints the whole query JSON, so the output grows with the query.
    return "JsonData: " + mQueryData.toJsonString().toStdString();
}

void TagTrendRequestMessage::setTransNumber(long long value)
{
    mTransNo = value;
    mIsBufferReady = false;
}

void TagTrendRequestMessage::setQueryData(const ReportQueryData &value)
{
    mQueryData = value;
    mIsBufferReady = false;
}

void TagTrendRequestMessage::writeParameters()
{
    mBuffer->writeLong(qint64(mTransNo));
    const QString json = mQueryData.toJsonString();
    // The size is counted in UTF-8 bytes, the same measure as BodyCodec::MaxStringBytes. An
    // oversize text is logged and still written.
    if (json.toUtf8().size() > BodyCodec::MaxStringBytes)
        qDebug() << "Query text too long for one message, it will not parse:" << json.toUtf8().size() << "bytes";
    BodyCodec::writeString(*mBuffer, json);
}

void TagTrendRequestMessage::readParameters()
{
    // Read first, matching the write order, before the query text.
    mTransNo = qint64(mBuffer->readLong());
    // a text that does not parse leaves the query as it was (isValid false)
    mQueryData.fromJsonString(BodyCodec::readString(*mBuffer));
}

} // namespace user
} // namespace mRti
} // namespace kavo
