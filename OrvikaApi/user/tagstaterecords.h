#ifndef KAVO_MRTI_USER_TAGSTATERECORDS_H
#define KAVO_MRTI_USER_TAGSTATERECORDS_H

#include "tagdefinitions.h"

#include <QtEndian>

#include <cstddef>
#include <cstring>

namespace kavo {
namespace mRti {
namespace user {

// The records of a received tag state frame, read where they lie: a station
// takes in one such answer per request cycle, so nothing is copied on the way
// from the frame to the tag table. The body is checked whole first; a damaged
// one (count beyond the body, a record cut short) yields no record at all.
class TagStateRecords
{
public:
    static constexpr int WordsSize = 16;
    static constexpr int HeadSize = 18; // the words and the value byte count
    static constexpr int Stride = HeadSize + 8; // a record with an 8-byte value

    // frame: a whole received frame (header, body, end byte).
    TagStateRecords(const char *frame, int frameSize);

    bool isMalformed() const { return mMalformed; }
    int count() const { return mCount; }

    // Stores each record in slotFor(id), which returns where the record goes,
    // or nullptr to skip it. Value bytes beyond 8 are dropped, missing ones
    // are zero.
    template <class SlotFor>
    void readInto(SlotFor &&slotFor) const;

    // The usual answer, every value 8 bytes: the records lie one every Stride
    // bytes from here, for a caller's own tight loop. Null otherwise (also
    // for a damaged body or no records).
    const char *fixedRecords() const { return !mMalformed && mAllEightBytes && mCount > 0 ? mRecords : nullptr; }
    static quint32 idOf(const char *record) { return qFromLittleEndian<quint32>(record); }

    // Reads the fixed part of one record (four words) into item.
    static void readWords(const char *wire, pEtiketItem_t *item)
    {
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        // The record starts with the same four words in the same order.
        static_assert(offsetof(pEtiketItem_t, ReadTime) == 12, "words first");
        std::memcpy(static_cast<void *>(item), wire, WordsSize);
#else
        item->Id = qFromLittleEndian<quint32>(wire);
        item->Type = qFromLittleEndian<quint32>(wire + 4);
        item->RxCount = qFromLittleEndian<quint32>(wire + 8);
        item->ReadTime = qFromLittleEndian<quint32>(wire + 12);
#endif
    }

    // Reads one record with an 8-byte value into item.
    static void readRecord(const char *wire, pEtiketItem_t *item)
    {
        readWords(wire, item);
        std::memcpy(item->buffer, wire + HeadSize, 8);
    }

private:
    const char *mRecords = nullptr;
    int mCount = 0;
    bool mMalformed = false;
    bool mAllEightBytes = true; // every value carries exactly 8 bytes: fixed stride
};

template <class SlotFor>
void TagStateRecords::readInto(SlotFor &&slotFor) const
{
    if (mMalformed)
        return;
    const char *p = mRecords;
    if (mAllEightBytes) {
        for (int i = 0; i < mCount; ++i, p += Stride)
            if (pEtiketItem_t *item = slotFor(idOf(p)))
                readRecord(p, item);
        return;
    }
    for (int i = 0; i < mCount; ++i) {
        const int size = qFromLittleEndian<qint16>(p + WordsSize);
        if (pEtiketItem_t *item = slotFor(qFromLittleEndian<quint32>(p))) {
            readWords(p, item);
            const int used = size < 8 ? size : 8;
            std::memcpy(item->buffer, p + HeadSize, size_t(used));
            std::memset(item->buffer + used, 0, size_t(8 - used));
        }
        p += HeadSize + size;
    }
}

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
