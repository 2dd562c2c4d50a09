#include "checkedinflate.h"

#include <zlib.h>

#include <QDebug>
#include <QtEndian>

#include <vector>

namespace kavo {
namespace mRti {
namespace user {
namespace CheckedInflate {

qint64 declaredSize(const char *data, qint64 size, qint64 maxSize)
{
    if (size < 4) {
        qDebug() << "Compressed data too short:" << size << "bytes";
        return -1;
    }
    const qint64 declared = qFromBigEndian<quint32>(data);
    if (declared > maxSize) {
        qDebug() << "Compressed data claims" << declared << "bytes, more than" << maxSize;
        return -1;
    }
    // zlib's compressBound() of the declared size, with room for other
    // encoders: a stream longer than that cannot be honest, and a bound on the
    // input bounds the work it can cause.
    const qint64 bound = declared + (declared >> 12) + (declared >> 14) + (declared >> 25) + 13 + 1024;
    if (size - 4 > bound) {
        qDebug() << "Compressed data of" << size << "bytes for" << declared << "bytes";
        return -1;
    }
    return declared;
}

bool inflate(const char *data, qint64 size, qint64 maxSize, const Sink &sink)
{
    const qint64 declared = declaredSize(data, size, maxSize);
    if (declared < 0)
        return false;
    if (declared == 0)
        return true;
    constexpr qint64 Piece = 64 * 1024;
    std::vector<char> buffer(size_t(qMin(declared, Piece) + 1));
    z_stream zs{};
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data + 4));
    zs.avail_in = uInt(size - 4);
    if (inflateInit(&zs) != Z_OK)
        return false;
    int rc = Z_OK;
    bool taken = true;
    while (rc == Z_OK) {
        // One byte more than is still owed, so a stream that runs past its
        // declared size shows itself without being written anywhere.
        const qint64 owed = declared - qint64(zs.total_out);
        const uInt room = uInt(qMin(owed, Piece) + 1);
        zs.next_out = reinterpret_cast<Bytef *>(buffer.data());
        zs.avail_out = room;
        rc = ::inflate(&zs, Z_NO_FLUSH);
        const qint64 produced = qint64(room - zs.avail_out);
        if (produced > owed)
            break;
        if (produced > 0 && !sink(buffer.data(), int(produced))) {
            taken = false;
            break;
        }
    }
    const bool whole = rc == Z_STREAM_END && qint64(zs.total_out) == declared;
    inflateEnd(&zs);
    if (taken && !whole)
        qDebug() << "Compressed data is damaged or does not hold" << declared << "bytes";
    return taken && whole;
}

} // namespace CheckedInflate
} // namespace user
} // namespace mRti
} // namespace kavo
