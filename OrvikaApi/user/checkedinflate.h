#ifndef KAVO_MRTI_USER_CHECKEDINFLATE_H
#define KAVO_MRTI_USER_CHECKEDINFLATE_H

#include <QtGlobal>

#include <functional>

namespace kavo {
namespace mRti {
namespace user {

// Inflating qCompress-form data from outside (a 4-byte big-endian size, then
// a zlib stream) without trusting its size.
namespace CheckedInflate {

// The size the data declares, or -1 (with a debug line) when the data is too
// short, declares more than maxSize, or is longer than that size can need.
qint64 declaredSize(const char *data, qint64 size, qint64 maxSize);

// Pieces of the inflated bytes, as they come; returning false stops.
using Sink = std::function<bool(const char *piece, int size)>;

// Inflates data that passes declaredSize() in pieces of at most 64 KiB, so a
// large declared size costs no memory; output beyond the declared size is
// never produced. True when the stream ends with exactly the declared size
// and the sink took every piece.
bool inflate(const char *data, qint64 size, qint64 maxSize, const Sink &sink);

} // namespace CheckedInflate

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
