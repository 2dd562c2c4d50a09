/*
 * Carries logged tag values. writeParameters writes a count, then for each entry the tag id as an
 * int, the log time as a long and the value as a double, and finally the transaction number.
 * readParameters reads them in that order after checking the count against the body. It sets
 * mDataSize to the number of entries read.
 */
#include "tagtrendresponsemessage.h"

#include "bodycodec.h"
#include "msgid.h"

namespace kavo {
namespace mRti {
namespace user {

TagTrendResponseMessage::TagTrendResponseMessage()
{
    mMsgId = TAGTREND_RESPONSE_MESSAGE;
    mName = "TagTrendResponseMessage";
}

TagTrendResponseMessage::TagTrendResponseMessage(const msg::Message &message)
    : msg::Message(message)
{
    mMsgId = TAGTREND_RESPONSE_MESSAGE;
    mName = "TagTrendResponseMessage";
    readMessage();
}

TagTrendResponseMessage::TagTrendResponseMessage(const TagTrendResponseMessage &other)
    : msg::Message(other)
{
    dublicate(other);
}

TagTrendResponseMessage &TagTrendResponseMessage::operator=(const TagTrendResponseMessage &other)
{
    if (this != &other) {
        msg::Message::operator=(other);
        dublicate(other);
    }
    return *this;
}

TagTrendResponseMessage::~TagTrendResponseMessage() = default;

void TagTrendResponseMessage::dublicate(const TagTrendResponseMessage &other)
{
    mTrendData = other.mTrendData;
    mDataSize = other.mDataSize;
    mTransNo = other.mTransNo;
    // The malformed flag travels with the copy, so a copied message still reports a bad body.
    mMalformed = other.mMalformed;
}

std::string TagTrendResponseMessage::toString() const
{
    // Reports the list's size; setTrendData and readParameters keep mDataSize equal to it.
    return "mDataSize: " + std::to_string(mTrendData.size());
}

void TagTrendResponseMessage::setTransNumber(long long value)
{
    mTransNo = value;
    mIsBufferReady = false;
}

void TagTrendResponseMessage::setTrendData(const QList<TagLog> &data)
{
    mTrendData = data;
    // mDataSize follows the list size on every set.
    mDataSize = data.size();
    mIsBufferReady = false;
}

void TagTrendResponseMessage::writeParameters()
{
    mBuffer->writeInt(mTrendData.size());
    for (const TagLog &t : mTrendData) {
        mBuffer->writeInt(t.tag_id);
        mBuffer->writeLong(t.logtime);
        mBuffer->writeDouble(t.data_value);
    }
    // The transaction number comes after the list, so a reader must walk every entry before
    // reaching it.
    mBuffer->writeLong(mTransNo);
}

void TagTrendResponseMessage::readParameters()
{
    mTrendData.clear();
    mDataSize = 0;
    mMalformed = false;
    // RecordSize is the per-entry byte size checked against the body; a negative result means the
    // count cannot fit.
    const int n = BodyCodec::readListCount(*mBuffer, RecordSize);
    // This early return also skips reading the transaction number, which then keeps its previous
    // value.
    if (n < 0) {
        mMalformed = true; // a count the body cannot hold: the list is dropped
        return;
    }
    mTrendData.reserve(n);
    for (int i = 0; i < n; ++i) {
        TagLog t;
        t.tag_id = mBuffer->readInt();
        t.logtime = mBuffer->readLong();
        t.data_value = mBuffer->readDouble();
        mTrendData.append(t);
    }
    // Set only after all entries are read, so a dropped list leaves it at zero.
    mDataSize = n;
    mTransNo = mBuffer->readLong();
}

} // namespace user
} // namespace mRti
} // namespace kavo
