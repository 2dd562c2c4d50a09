/*
 * Carries a list of tag ids. writeParameters writes the count, then one int per id. readParameters
 * checks the count against the body before reading, and records whether that check failed.
 */
#include "tagrequestmessage.h"

#include "bodycodec.h"
#include "msgid.h"

namespace kavo {
namespace mRti {
namespace user {

TagRequestMessage::TagRequestMessage()
{
    mMsgId = TAG_REQUEST_MESSAGE;
    mName = "TagRequestMessage";
}

TagRequestMessage::TagRequestMessage(const msg::Message &message) : msg::Message(message)
{
    mMsgId = TAG_REQUEST_MESSAGE;
    mName = "TagRequestMessage";
    readMessage();
}

TagRequestMessage::~TagRequestMessage() = default;

std::string TagRequestMessage::toString() const
{
    return "Tags Count: " + std::to_string(mTagIDs.size());
}

void TagRequestMessage::setTagIds(const QList<int> &ids)
{
    mTagIDs = ids;
    mIsBufferReady = false;
}

void TagRequestMessage::writeParameters()
{
    mBuffer->writeInt(mTagIDs.size());
    for (int id : qAsConst(mTagIDs))
        mBuffer->writeInt(id);
}

void TagRequestMessage::readParameters()
{
    mTagIDs.clear();
    // 4 is the byte size of one id, matching the one writeInt per id in writeParameters.
    const int count = BodyCodec::readListCount(*mBuffer, 4);
    // A negative count means the claimed ids exceed the body. Zero and negative both leave the
    // list empty, but only a negative count marks it malformed.
    mMalformed = count < 0;
    if (count <= 0)
        return;
    mTagIDs.reserve(count);
    for (int i = 0; i < count; ++i)
        mTagIDs.append(mBuffer->readInt());
}

} // namespace user
} // namespace mRti
} // namespace kavo
