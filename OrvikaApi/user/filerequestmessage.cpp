/*
 * Carries a file request: a response type, a transaction number and a file name. Each setter
 * clears mIsBufferReady. writeParameters writes the type as an int, the number as a long and the
 * name through BodyCodec, and readParameters reads the same three in the same order.
 */
#include "filerequestmessage.h"

#include "bodycodec.h"
#include "msgid.h"

namespace kavo {
namespace mRti {
namespace user {

FileRequestMessage::FileRequestMessage()
{
    mMsgId = FILE_REQUEST_MESSAGE;
    mName = "FileRequestMessage";
}

FileRequestMessage::FileRequestMessage(const msg::Message &message)
    : msg::Message(message)
{
    mMsgId = FILE_REQUEST_MESSAGE;
    mName = "FileRequestMessage";
    readMessage();
}

FileRequestMessage::FileRequestMessage(const FileRequestMessage &other)
    : msg::Message(other)
{
    dublicate(other);
}

FileRequestMessage &FileRequestMessage::operator=(const FileRequestMessage &other)
{
    if (this != &other) {
        msg::Message::operator=(other);
        dublicate(other);
    }
    return *this;
}

FileRequestMessage::~FileRequestMessage() = default;

void FileRequestMessage::dublicate(const FileRequestMessage &other)
{
    mTransNumber = other.mTransNumber;
    mResponseType = other.mResponseType;
    mFileName = other.mFileName;
}

std::string FileRequestMessage::toString() const
{
    // Shows only the transaction number; the type and file name are left out.
    return "FileRequestMessage: mTransNumber: " + std::to_string(mTransNumber);
}

void FileRequestMessage::setTransNumber(const quint64 &value)
{
    mTransNumber = value;
    mIsBufferReady = false;
}

void FileRequestMessage::setResponseType(const FileResponseType &value)
{
    mResponseType = value;
    mIsBufferReady = false;
}

void FileRequestMessage::setFileName(const QString &value)
{
    mFileName = value;
    mIsBufferReady = false;
}

void FileRequestMessage::writeParameters()
{
    mBuffer->writeInt(int(mResponseType));
    // The unsigned number travels as a signed long and is cast back on reading, so values above
    // the signed range round-trip as the same bit pattern.
    mBuffer->writeLong(qint64(mTransNumber));
    BodyCodec::writeString(*mBuffer, mFileName);
}

void FileRequestMessage::readParameters()
{
    mResponseType = FileResponseType(mBuffer->readInt());
    mTransNumber = quint64(mBuffer->readLong());
    mFileName = BodyCodec::readString(*mBuffer);
}

} // namespace user
} // namespace mRti
} // namespace kavo
