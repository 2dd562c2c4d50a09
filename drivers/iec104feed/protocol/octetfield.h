#ifndef OCTETFIELD_H
#define OCTETFIELD_H

#include <QtGlobal>

// Multi-octet fields of IEC 60870-5 frames: integers and IEEE singles, low
// octet first. The caller guarantees the buffer holds the octets named.
namespace iec10x {

// Unsigned value of `len` octets (at most 4 are read); 0 for len <= 0.
quint32 str_get_integer(const uchar *data, int len);
// IEEE 754 single of the four octets at data; `len` is not used.
float str_get_float(const uchar *data, int len = 4);
// Writes the `len` low octets of value (len clamped to 0..4); returns the count.
int str_put_integer(uchar *buf, int value, int len);
// Writes the four octets of the single; returns 4 whatever `len` is.
int str_put_float(uchar *buf, float value, int len = 4);
// Copies `len` octets (none for len <= 0); returns the count.
int str_put_data(uchar *dst, const uchar *src, int len);

} // namespace iec10x

#endif
