/*
 * Carries tag value records. writeParameters emits a count and, for each record, four ints and
 * then the value bytes with their count. readParameters checks the count against WireRecordSize
 * bytes per record. It then takes each record in one of two ways. If the buffer is little-endian
 * and the record is whole with a full-size value, it is copied straight from the frame. Otherwise
 * it is read field by field, and a record cut short ends the list and marks it malformed.
 */
#include "tagstatemessage.h"

#include "bodycodec.h"
#include "msgid.h"
#include "tagstaterecords.h"

#include <QDebug>
#include <QtEndian>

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
        // The full size of the value array is passed, so every written record carries the same
        // value byte count.
        mBuffer->writeByteArray(item.buffer, int(sizeof(item.buffer)));
    }
}

void TagStateMessage::readParameters()
{
    mTagList.clear();
    mMalformed = false;
    // A negative count means the claimed records cannot fit the body; the list then stays empty.
    const int count = BodyCodec::readListCount(*mBuffer, WireRecordSize);
    if (count < 0) {
        mMalformed = true;
        return;
    }
    mTagList.reserve(count);
    core::buffer::AbstractDataBuffer &buf = *mBuffer;
    // The direct path decodes words as little-endian, so it is taken only when the buffer reads in
    // that order.
    const bool littleEndian = buf.getOrder() == core::buffer::LittleEndian;
    for (int i = 0; i < count; ++i) {
        pEtiketItem_t item;
        // The usual record (8 value bytes, all of it there) in one bounds check,
        // straight from the frame into the record.
        const int at = buf.getReaderIndex();
        const char *p = buf.getBuffer() + at;
        // The 16-bit value count sits at offset 16, after the four words, and the value starts at
        // offset 18. A record whose count is 4 fails this test and takes the field path below,
        // which consumes 16 + 2 + 4 = 22 bytes.
        if (littleEndian && buf.readableBytes() >= WireRecordSize
            && qFromLittleEndian<qint16>(p + 16) == qint16(sizeof(item.buffer))) {
            TagStateRecords::readWords(p, &item);
            std::memcpy(item.buffer, p + 18, sizeof(item.buffer));
            // The bytes were taken without the buffer's read calls, so the reader index must be
            // moved past the record by hand.
            buf.setReaderIndex(at + WireRecordSize);
            mTagList.append(item);
            continue;
        }
        item.Id = quint32(mBuffer->readInt());
        item.Type = quint32(mBuffer->readInt());
        item.RxCount = quint32(mBuffer->readInt());
        item.ReadTime = quint32(mBuffer->readInt());
        // The record has room for exactly 8 value bytes: a longer value keeps
        // its first 8, a shorter one is zero-filled.
        bool ok = false;
        const int size = BodyCodec::readCountedBytesInto(*mBuffer, item.buffer, int(sizeof(item.buffer)), &ok);
        if (ok && size != int(sizeof(item.buffer)))
            qDebug() << "Tag state record" << item.Id << "carries" << size << "value bytes";
        // The record is appended even when its value bytes failed, so a cut-short record is the
        // last list entry.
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
