#ifndef KAVO_MRTI_USER_BODYCODEC_H
#define KAVO_MRTI_USER_BODYCODEC_H

#include "buffer/abstractdatabuffer.h"

#include <QByteArray>
#include <QString>

namespace kavo {
namespace mRti {
namespace user {

// The body encodings the application messages share, on top of the buffer's
// own: UTF-8 texts, int32-sized payloads and int32-counted lists. Reads never
// allocate by a count from the wire before checking it against the bytes
// that are really there.
class BodyCodec
{
public:
    static constexpr int MaxStringBytes = 32767;

    // int16 byte count and the UTF-8 bytes; a longer text is cut at a character
    // boundary so that the count stays within its 16-bit range.
    static void writeString(core::buffer::AbstractDataBuffer &buf, const QString &text);
    // A missing or damaged string reads as an empty text (with the buffer's debug line).
    static QString readString(core::buffer::AbstractDataBuffer &buf);

    // int32 size and the bytes; nothing follows a size of 0.
    static void writePayload(core::buffer::AbstractDataBuffer &buf, const QByteArray &bytes);
    // A negative size, or one larger than the readable bytes, reads nothing
    // and sets *ok to false.
    static QByteArray readPayload(core::buffer::AbstractDataBuffer &buf, bool *ok = nullptr);

    // int16 count and the raw bytes (the buffer's byte-array form), at most
    // 32,767 bytes.
    static void writeCountedBytes(core::buffer::AbstractDataBuffer &buf, const QByteArray &bytes);
    static QByteArray readCountedBytes(core::buffer::AbstractDataBuffer &buf, bool *ok = nullptr);
    // The same into dst without allocating: the first `capacity` bytes are
    // copied, the rest skipped. Returns the count read (-1 on damage, with
    // *ok false as above).
    static int readCountedBytesInto(core::buffer::AbstractDataBuffer &buf, char *dst, int capacity,
                                    bool *ok = nullptr);

    // Reads an int32 list count and checks that count * minRecordSize bytes
    // can follow. Returns the count (0 for a count of 0 or less), or -1 when
    // the count claims more records than the body holds: such a body is
    // malformed and its list is dropped.
    static int readListCount(core::buffer::AbstractDataBuffer &buf, int minRecordSize);
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
