#include "tagstatemessage.h"

#include "bodycodec.h"
#include "msgid.h"

#include <QDebug>

#include <cstring>

namespace kavo {
namespace mRti {
namespace user {

TagStateMessage::TagStateMessage()
{
    mMsgId = TAG_STATE_MESSAGE;
    mName = "TagStateMessage";
}

TagStateMessage::TagStateMessage(const msg::Message &message) : msg::Message(message)
{
    mMsgId = TAG_STATE_MESSAGE;
    mName = "TagStateMessage";
    readMessage();
}

TagStateMessage::~TagStateMessage() = default;

std::string TagStateMessage::toString() const
{
    return "Tags Count: " + std::to_string(mTagList.size());
}

void TagStateMessage::setTagData(const QList<pEtiketItem_t> &tags)
{
    mTagList = tags;
    mIsBufferReady = false;
}

void TagStateMessage::writeParameters()
{
    mBuffer->writeInt(mTagList.size());
    for (const pEtiketItem_t &item : qAsConst(mTagList)) {
        mBuffer->writeInt(int(item.Id));
        mBuffer->writeInt(int(item.Type));
        mBuffer->writeInt(int(item.RxCount));
        mBuffer->writeInt(int(item.ReadTime));
        mBuffer->writeByteArray(item.buffer, int(sizeof(item.buffer)));
    }
}

void TagStateMessage::readParameters()
{
    mTagList.clear();
    mMalformed = false;
    const int count = BodyCodec::readListCount(*mBuffer, WireRecordSize);
    if (count < 0) {
        mMalformed = true;
        return;
    }
    mTagList.reserve(count);
    for (int i = 0; i < count; ++i) {
        pEtiketItem_t item;
        item.Id = quint32(mBuffer->readInt());
        item.Type = quint32(mBuffer->readInt());
        item.RxCount = quint32(mBuffer->readInt());
        item.ReadTime = quint32(mBuffer->readInt());
        // The record has room for exactly 8 value bytes: a longer value keeps
        // its first 8, a shorter one is zero-filled.
        bool ok = false;
        const QByteArray value = BodyCodec::readCountedBytes(*mBuffer, &ok);
        const int used = qMin(value.size(), int(sizeof(item.buffer)));
        if (used > 0)
            std::memcpy(item.buffer, value.constData(), size_t(used));
        if (ok && value.size() != int(sizeof(item.buffer)))
            qDebug() << "Tag state record" << item.Id << "carries" << value.size() << "value bytes";
        mTagList.append(item);
        if (!ok) {
            mMalformed = true; // the rest of the body is not trusted
            break;
        }
    }
}

} // namespace user
} // namespace mRti
} // namespace kavo
