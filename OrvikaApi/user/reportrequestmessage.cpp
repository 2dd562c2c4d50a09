/*
 * Carries a report request: a transaction number and a report query, with the query sent as JSON
 * text. writeParameters writes the number as a signed 64-bit long, then the text through
 * BodyCodec. readParameters reads the two back in the same order and rebuilds the query from the
 * text. Each setter marks the encoded form out of date.
 */
#include "reportrequestmessage.h"

#include "bodycodec.h"
#include <QDebug>
#include "msgid.h"

namespace kavo {
namespace mRti {
namespace user {

ReportRequestMessage::ReportRequestMessage()
{
    mMsgId = REPORT_REQUEST_MESSAGE;
    mName = "ReportRequestMessage";
}

ReportRequestMessage::ReportRequestMessage(const msg::Message &message)
    : msg::Message(message)
{
    mMsgId = REPORT_REQUEST_MESSAGE;
    mName = "ReportRequestMessage";
    // The copied body is decoded only after the id and name are fixed to this type.
    readMessage();
}

ReportRequestMessage::ReportRequestMessage(const ReportRequestMessage &other)
    : msg::Message(other)
{
    dublicate(other);
}

ReportRequestMessage &ReportRequestMessage::operator=(const ReportRequestMessage &other)
{
    if (this != &other) {
        msg::Message::operator=(other);
        dublicate(other);
    }
    return *this;
}

ReportRequestMessage::~ReportRequestMessage() = default;

void ReportRequestMessage::dublicate(const ReportRequestMessage &other)
{
    mTransNumber = other.mTransNumber;
    mQueryData = other.mQueryData;
}

std::string ReportRequestMessage::toString() const
{
    // Only the query's content type is shown, as its integer value.
    return "ContentType: " + std::to_string(int(mQueryData.contentType));
}

void ReportRequestMessage::setTransNumber(unsigned long long value)
{
    mTransNumber = value;
    mIsBufferReady = false;
}

void ReportRequestMessage::setQueryData(const ReportQueryData &value)
{
    mQueryData = value;
    mIsBufferReady = false;
}

void ReportRequestMessage::writeParameters()
{
    // The unsigned number goes through the signed long field; readParameters casts it back to
    // unsigned.
    mBuffer->writeLong(qint64(mTransNumber));
    const QString json = mQueryData.toJsonString();
    // The size is measured in UTF-8 bytes against BodyCodec::MaxStringBytes. An oversize text is
    // only logged and is still written.
    if (json.toUtf8().size() > BodyCodec::MaxStringBytes)
        qDebug() << "Query text too long for one message, it will not parse:" << json.toUtf8().size() << "bytes";
    BodyCodec::writeString(*mBuffer, json);
}

void ReportRequestMessage::readParameters()
{
    // Read before the text, matching the write order.
    mTransNumber = quint64(mBuffer->readLong());
    // a text that does not parse leaves the query as it was (isValid false)
    mQueryData.fromJsonString(BodyCodec::readString(*mBuffer));
}

} // namespace user
} // namespace mRti
} // namespace kavo
