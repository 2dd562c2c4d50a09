/*
 * Encodes and decodes shared body fields on an AbstractDataBuffer: int16-counted UTF-8 text and
 * raw bytes, int32-sized payloads and int32 list counts. The readers other than readString check
 * each count against readableBytes() before allocating or copying, and they report damage through
 * *ok and a debug line.
 */
#include "bodycodec.h"

#include <QDebug>

namespace kavo {
namespace mRti {
namespace user {

using core::buffer::AbstractDataBuffer;

void BodyCodec::writeString(AbstractDataBuffer &buf, const QString &text)
{
    QByteArray utf8 = text.toUtf8();
    // Example: a three-byte character at indexes 32765 to 32767 makes cut step back from 32767 to
    // its lead byte at 32765, so 32765 bytes are kept and the character is dropped whole.
    if (utf8.size() > MaxStringBytes) {
        int cut = MaxStringBytes;
        // step back over UTF-8 continuation bytes so no character is split
        while (cut > 0 && (quint8(utf8.at(cut)) & 0xC0) == 0x80)
            --cut;
        utf8.truncate(cut);
    }
    buf.writeShort(utf8.size());
    if (!utf8.isEmpty())
        buf.writeBytes(utf8.constData(), utf8.size());
}

QString BodyCodec::readString(AbstractDataBuffer &buf)
{
    std::string bytes;
    buf.readString(bytes);
    return QString::fromUtf8(bytes.data(), int(bytes.size()));
}

void BodyCodec::writePayload(AbstractDataBuffer &buf, const QByteArray &bytes)
{
    buf.writeInt(bytes.size());
    if (!bytes.isEmpty())
        buf.writeBytes(bytes.constData(), bytes.size());
}

QByteArray BodyCodec::readPayload(AbstractDataBuffer &buf, bool *ok)
{
    if (ok)
        *ok = false;
    if (!buf.hasReadableBytes(4)) {
        buf.readInt(); // the buffer's own debug line
        return QByteArray();
    }
    const int n = buf.readInt();
    // A size of 0 is valid, so only *ok tells a damaged payload from an empty one; an empty result
    // alone does not.
    if (n == 0) {
        if (ok)
            *ok = true;
        return QByteArray();
    }
    if (n < 0 || !buf.hasReadableBytes(n)) {
        qDebug() << "Malformed payload size" << n << "with" << buf.readableBytes() << "bytes left";
        return QByteArray();
    }
    QByteArray bytes(n, Qt::Uninitialized);
    buf.readBytes(bytes.data(), n);
    if (ok)
        *ok = true;
    return bytes;
}

void BodyCodec::writeCountedBytes(AbstractDataBuffer &buf, const QByteArray &bytes)
{
    // Raw bytes are cut with no boundary search: 40000 bytes write a count of 32767 and lose the
    // last 7233.
    const int n = qMin(bytes.size(), MaxStringBytes);
    buf.writeShort(n);
    if (n > 0)
        buf.writeBytes(bytes.constData(), n);
}

int BodyCodec::readCountedBytesInto(AbstractDataBuffer &buf, char *dst, int capacity, bool *ok)
{
    if (ok)
        *ok = false;
    if (!buf.hasReadableBytes(2)) {
        buf.readShort();
        return -1;
    }
    const int n = buf.readShort();
    if (n < 0 || !buf.hasReadableBytes(n)) {
        qDebug() << "Malformed byte count" << n << "with" << buf.readableBytes() << "bytes left";
        return -1;
    }
    // Example: a count of 10 with capacity 8 copies 8 bytes, skips the other 2 and returns 10, so
    // a return above capacity shows the value was cut.
    const int used = qMin(n, capacity);
    if (used > 0)
        buf.readBytes(dst, used);
    if (n > used)
        buf.setReaderIndex(buf.getReaderIndex() + (n - used));
    if (ok)
        *ok = true;
    return n;
}

QByteArray BodyCodec::readCountedBytes(AbstractDataBuffer &buf, bool *ok)
{
    if (ok)
        *ok = false;
    if (!buf.hasReadableBytes(2)) {
        buf.readShort();
        return QByteArray();
    }
    const int n = buf.readShort();
    if (n == 0) {
        if (ok)
            *ok = true;
        return QByteArray();
    }
    if (n < 0 || !buf.hasReadableBytes(n)) {
        qDebug() << "Malformed byte count" << n << "with" << buf.readableBytes() << "bytes left";
        return QByteArray();
    }
    QByteArray bytes(n, Qt::Uninitialized);
    buf.readBytes(bytes.data(), n);
    if (ok)
        *ok = true;
    return bytes;
}

int BodyCodec::readListCount(AbstractDataBuffer &buf, int minRecordSize)
{
    if (!buf.hasReadableBytes(4)) {
        buf.readInt(); // the buffer's own debug line
        return -1;
    }
    const int n = buf.readInt();
    if (n <= 0)
        return 0;
    // A minRecordSize of 0 or less lets each byte count as a record. Example: 100 readable bytes
    // and 12-byte records give room for 8, so a count of 9 returns -1.
    const int room = minRecordSize > 0 ? buf.readableBytes() / minRecordSize : buf.readableBytes();
    if (n > room) {
        qDebug() << "Malformed list: count" << n << "but room for" << room << "records";
        return -1;
    }
    return n;
}

} // namespace user
} // namespace mRti
} // namespace kavo
