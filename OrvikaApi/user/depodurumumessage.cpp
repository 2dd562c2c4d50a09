/*
 * Carries one depot's level: an int16 depot id, then an int32 level, 6 body bytes in all. The
 * message constructor decodes it with readMessage, and each setter clears mIsBufferReady.
 */
#include "depodurumumessage.h"

#include "msgid.h"

namespace kavo {
namespace mRti {
namespace user {

DepoDurumuMessage::DepoDurumuMessage()
{
    mMsgId = DEPO_DURUM_MESSAGE;
    mName = "DepoDurumuMessage";
}

DepoDurumuMessage::DepoDurumuMessage(const msg::Message &message) : msg::Message(message)
{
    mMsgId = DEPO_DURUM_MESSAGE;
    mName = "DepoDurumuMessage";
    readMessage();
}

DepoDurumuMessage::~DepoDurumuMessage() = default;

std::string DepoDurumuMessage::toString() const
{
    // Both values print as decimal numbers after their labels, for example DepoID: 3, Seviye: 75.
    return "DepoID: " + std::to_string(mDepoID) + ", Seviye: " + std::to_string(mSeviye);
}

void DepoDurumuMessage::setDepoID(short id)
{
    mDepoID = id;
    mIsBufferReady = false;
}

void DepoDurumuMessage::setSeviye(int level)
{
    mSeviye = level;
    mIsBufferReady = false;
}

void DepoDurumuMessage::writeParameters()
{
    mBuffer->writeShort(mDepoID);
    mBuffer->writeInt(mSeviye);
}

// Reads the id before the level, the order in which writeParameters writes them.
void DepoDurumuMessage::readParameters()
{
    mDepoID = mBuffer->readShort();
    mSeviye = mBuffer->readInt();
}

} // namespace user
} // namespace mRti
} // namespace kavo
