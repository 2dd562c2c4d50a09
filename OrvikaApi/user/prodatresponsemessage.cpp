/*
 * Carries a whole project archive without compression. The body is a 64-bit transaction number
 * followed by the archive bytes written through BodyCodec::writePayload, and readParameters reads
 * them back in that order. setProjectData stores the bytes as given. Unlike FileTransferMessage,
 * no size cap applies here beyond what BodyCodec itself does.
 */
#include "prodatresponsemessage.h"

#include "bodycodec.h"
#include "msgid.h"

namespace kavo {
namespace mRti {
namespace user {

ProdatResponseMessage::ProdatResponseMessage()
{
    mMsgId = PRODAT_RESPONSE_MESSAGE;
    mName = "ProdatResponseMessage";
}

ProdatResponseMessage::ProdatResponseMessage(const msg::Message &message)
    : msg::Message(message)
{
    mMsgId = PRODAT_RESPONSE_MESSAGE;
    mName = "ProdatResponseMessage";
    readMessage();
}

ProdatResponseMessage::ProdatResponseMessage(const ProdatResponseMessage &other)
    : msg::Message(other)
{
    dublicate(other);
}

ProdatResponseMessage &ProdatResponseMessage::operator=(const ProdatResponseMessage &other)
{
    if (this != &other) {
        msg::Message::operator=(other);
        dublicate(other);
    }
    return *this;
}

ProdatResponseMessage::~ProdatResponseMessage() = default;

void ProdatResponseMessage::dublicate(const ProdatResponseMessage &other)
{
    mProjectData = other.mProjectData;
    mDataSize = other.mDataSize;
    mTransNumber = other.mTransNumber;
}

std::string ProdatResponseMessage::toString() const
{
    return "mTransNumber: " + std::to_string(mTransNumber);
}

void ProdatResponseMessage::setProjectData(const QByteArray &value)
{
    mProjectData = value;
    // Marks the frame stale so the new archive is encoded on the next send.
    mIsBufferReady = false;
}

void ProdatResponseMessage::setTransNumber(const quint64 &value)
{
    mTransNumber = value;
    mIsBufferReady = false;
}

void ProdatResponseMessage::writeParameters()
{
    mBuffer->writeLong(qint64(mTransNumber));
    BodyCodec::writePayload(*mBuffer, mProjectData);
}

void ProdatResponseMessage::readParameters()
{
    // The number must come before the payload, matching writeParameters.
    mTransNumber = quint64(mBuffer->readLong());
    mProjectData = BodyCodec::readPayload(*mBuffer);
}

} // namespace user
} // namespace mRti
} // namespace kavo
