/*
 * Carries a report answer: a transaction number and the report bytes. writeParameters sends the
 * number as a signed 64-bit long, followed by the bytes in BodyCodec's payload form.
 * readParameters reads them back in that order. The bytes are stored as they arrive, with no
 * decoding here.
 */
#include "reportresponsemessage.h"

#include "bodycodec.h"
#include "msgid.h"

namespace kavo {
namespace mRti {
namespace user {

ReportResponseMessage::ReportResponseMessage()
{
    mMsgId = REPORT_RESPONSE_MESSAGE;
    mName = "ReportResponseMessage";
}

ReportResponseMessage::ReportResponseMessage(const msg::Message &message)
    : msg::Message(message)
{
    mMsgId = REPORT_RESPONSE_MESSAGE;
    mName = "ReportResponseMessage";
    // The copied body is decoded after the id and name are fixed to this type.
    readMessage();
}

ReportResponseMessage::ReportResponseMessage(const ReportResponseMessage &other)
    : msg::Message(other)
{
    dublicate(other);
}

ReportResponseMessage &ReportResponseMessage::operator=(const ReportResponseMessage &other)
{
    if (this != &other) {
        msg::Message::operator=(other);
        dublicate(other);
    }
    return *this;
}

ReportResponseMessage::~ReportResponseMessage() = default;

void ReportResponseMessage::dublicate(const ReportResponseMessage &other)
{
    mReportData = other.mReportData;
    mDataSize = other.mDataSize;
    mTransNumber = other.mTransNumber;
}

std::string ReportResponseMessage::toString() const
{
    // Prints only the transaction number, not the size of the data.
    return "mTransNumber: " + std::to_string(mTransNumber);
}

void ReportResponseMessage::setReportData(const QByteArray &value)
{
    // Replaces the data whole and marks the encoded form out of date.
    mReportData = value;
    mIsBufferReady = false;
}

void ReportResponseMessage::setTransNumber(const quint64 &value)
{
    mTransNumber = value;
    mIsBufferReady = false;
}

void ReportResponseMessage::writeParameters()
{
    mBuffer->writeLong(qint64(mTransNumber));
    // The payload form returns the bytes as a QByteArray on reading, whatever they contain.
    BodyCodec::writePayload(*mBuffer, mReportData);
}

void ReportResponseMessage::readParameters()
{
    // Read first, matching the write order, before the payload.
    mTransNumber = quint64(mBuffer->readLong());
    mReportData = BodyCodec::readPayload(*mBuffer);
}

} // namespace user
} // namespace mRti
} // namespace kavo
