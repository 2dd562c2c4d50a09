/*
 * A page message whose body is a transaction number followed by the page data in compressed form.
 * setPageData compresses with qCompress at level 1. pageData inflates through
 * FileTransferMessage::uncompressChecked, capped at MaxPageSize, and keeps the result in
 * mPageData_ex; an empty result means the data did not inflate within the cap.
 */
#include "pageresponsemessage.h"

#include "bodycodec.h"
#include "filetransfermessage.h"
#include "msgid.h"

namespace kavo {
namespace mRti {
namespace user {

PageResponseMessage::PageResponseMessage()
{
    mMsgId = PAGE_RESPONSE_MESSAGE;
    mName = "PageResponseMessage";
}

PageResponseMessage::PageResponseMessage(const msg::Message &message)
    : msg::Message(message)
{
    mMsgId = PAGE_RESPONSE_MESSAGE;
    mName = "PageResponseMessage";
    readMessage();
}

PageResponseMessage::PageResponseMessage(const PageResponseMessage &other)
    : msg::Message(other)
{
    dublicate(other);
}

PageResponseMessage &PageResponseMessage::operator=(const PageResponseMessage &other)
{
    if (this != &other) {
        msg::Message::operator=(other);
        dublicate(other);
    }
    return *this;
}

PageResponseMessage::~PageResponseMessage() = default;

void PageResponseMessage::dublicate(const PageResponseMessage &other)
{
    mTransNumber = other.mTransNumber;
    mPageData = other.mPageData;
    mPageData_ex = other.mPageData_ex;
}

std::string PageResponseMessage::toString() const
{
    return "mTransNumber: " + std::to_string(mTransNumber);
}

void PageResponseMessage::setTransNumber(unsigned long long value)
{
    mTransNumber = value;
    mIsBufferReady = false;
}

void PageResponseMessage::setPageData(const QByteArray &data)
{
    mPageData = qCompress(data, 1);
    mIsBufferReady = false;
}

QByteArray PageResponseMessage::pageData()
{
    // Inflates again on every call, so the size check runs here and not when the frame is read.
    mPageData_ex = FileTransferMessage::uncompressChecked(mPageData, MaxPageSize);
    return mPageData_ex;
}

void PageResponseMessage::writeParameters()
{
    mBuffer->writeLong(qint64(mTransNumber));
    BodyCodec::writePayload(*mBuffer, mPageData);
}

void PageResponseMessage::readParameters()
{
    mTransNumber = quint64(mBuffer->readLong());
    // The payload is kept compressed; nothing is inflated until pageData is called.
    mPageData = BodyCodec::readPayload(*mBuffer);
}

} // namespace user
} // namespace mRti
} // namespace kavo
