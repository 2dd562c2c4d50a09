#include "tagstaterecords.h"

#include "msg/message.h"
#include "tagstatemessage.h"

#include <QDebug>

namespace kavo {
namespace mRti {
namespace user {

TagStateRecords::TagStateRecords(const char *frame, int frameSize)
{
    // The body lies between the header and the end byte; the end byte must
    // not pass for body data.
    int end = frameSize;
    if (frameSize >= msg::Message::SizeOfAllFrame && frame[frameSize - 1] == msg::Message::EndOfMessageCell)
        --end;
    const int start = msg::Message::SizeOfAllFrame - 1;
    if (end - start < 4) {
        qDebug() << "Tag state body too short for its count";
        mMalformed = true;
        return;
    }
    const char *body = frame + start;
    const int bodySize = end - start;
    const int claimed = qFromLittleEndian<qint32>(body);
    if (claimed <= 0)
        return;
    if (claimed > (bodySize - 4) / TagStateMessage::WireRecordSize) {
        qDebug() << "Malformed list: count" << claimed << "but room for"
                 << (bodySize - 4) / TagStateMessage::WireRecordSize << "records";
        mMalformed = true;
        return;
    }
    mRecords = body + 4;
    // The usual answer: every value 8 bytes, so each count sits at a fixed
    // place. The counts are all 8 when both their OR and their AND are 8;
    // eight counts a round in two chains, so the checks do not wait on one
    // another.
    const char *size = mRecords + WordsSize;
    const auto count = [&size](int k) { return qFromLittleEndian<quint16>(size + k * Stride); };
    quint16 any = 0, any2 = 0;
    quint16 all = 0xFFFF, all2 = 0xFFFF;
    int left = claimed;
    for (; left >= 8; left -= 8, size += 8 * Stride) {
        any |= count(0) | count(1) | count(2) | count(3);
        all &= count(0) & count(1) & count(2) & count(3);
        any2 |= count(4) | count(5) | count(6) | count(7);
        all2 &= count(4) & count(5) & count(6) & count(7);
    }
    for (; left > 0; --left, size += Stride) {
        any |= count(0);
        all &= count(0);
    }
    if ((any | any2) == 8 && (all & all2) == 8) {
        mCount = claimed;
        return;
    }
    int pos = 4;
    for (int i = 0; i < claimed; ++i) {
        if (bodySize - pos < HeadSize) {
            mMalformed = true;
            return;
        }
        const int size = qFromLittleEndian<qint16>(body + pos + WordsSize);
        pos += HeadSize;
        if (size < 0 || size > bodySize - pos) {
            qDebug() << "Malformed byte count" << size << "with" << bodySize - pos << "bytes left";
            mMalformed = true;
            return;
        }
        if (size != 8) {
            qDebug() << "Tag state record" << qFromLittleEndian<quint32>(body + pos - HeadSize) << "carries" << size
                     << "value bytes";
            mAllEightBytes = false;
        }
        pos += size;
    }
    mCount = claimed;
}

} // namespace user
} // namespace mRti
} // namespace kavo
