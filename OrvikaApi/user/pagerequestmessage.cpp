/*
 * Request whose body is a single 64-bit transaction number. It is written as a signed long and
 * cast back to unsigned on read, so all 64 bits survive; 2^64-1 travels as -1 and reads back as
 * 18446744073709551615.
 */
#include "pagerequestmessage.h"

#include "msgid.h"

namespace kavo {
namespace mRti {
namespace user {

PageRequestMessage::PageRequestMessage()
{
    mMsgId = PAGE_REQUEST_MESSAGE;
    mName = "PageRequestMessage";
}

PageRequestMessage::PageRequestMessage(const msg::Message &message)
    : msg::Message(message)
{
    mMsgId = PAGE_REQUEST_MESSAGE;
    mName = "PageRequestMessage";
    // Fills mTransNumber from the copied frame.
    readMessage();
}

PageRequestMessage::PageRequestMessage(const PageRequestMessage &other)
    : msg::Message(other)
{
    dublicate(other);
}

PageRequestMessage &PageRequestMessage::operator=(const PageRequestMessage &other)
{
    if (this != &other) {
        msg::Message::operator=(other);
        dublicate(other);
    }
    return *this;
}

PageRequestMessage::~PageRequestMessage() = default;

void PageRequestMessage::dublicate(const PageRequestMessage &other)
{
    mTransNumber = other.mTransNumber;
}

std::string PageRequestMessage::toString() const
{
    return "mTransNumber: " + std::to_string(mTransNumber);
}

void PageRequestMessage::setTransNumber(unsigned long long value)
{
    mTransNumber = value;
    // Marks the frame stale so the new number is sent.
    mIsBufferReady = false;
}

void PageRequestMessage::writeParameters()
{
    mBuffer->writeLong(qint64(mTransNumber));
}

void PageRequestMessage::readParameters()
{
    mTransNumber = quint64(mBuffer->readLong());
}

} // namespace user
} // namespace mRti
} // namespace kavo
