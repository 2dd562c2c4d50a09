/*
 * Reads and writes IEC 60870-5 multi-octet fields low octet first, with lengths clamped to 0..4
 * octets; the float helpers move the four IEEE bits through the integer ones.
 */
#include "octetfield.h"

#include <cstring>

namespace iec10x {

namespace {
int clampLength(int len) { return len < 0 ? 0 : (len > 4 ? 4 : len); }
} // namespace

quint32 str_get_integer(const uchar *data, int len)
{
    quint32 value = 0;
    // Walks from the highest octet down, so 0x34 0x12 with len 2 gives 0x1234.
    for (int i = clampLength(len) - 1; i >= 0; --i)
        value = (value << 8) | data[i];
    return value;
}

float str_get_float(const uchar *data, int)
{
    const quint32 bits = str_get_integer(data, 4);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

int str_put_integer(uchar *buf, int value, int len)
{
    const int n = clampLength(len);
    // Negative values are written in two's complement: -1 with len 2 gives 0xFF 0xFF.
    const quint32 bits = quint32(value);
    for (int i = 0; i < n; ++i)
        buf[i] = uchar(bits >> (8 * i));
    return n;
}

int str_put_float(uchar *buf, float value, int)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return str_put_integer(buf, int(bits), 4);
}

int str_put_data(uchar *dst, const uchar *src, int len)
{
    if (len <= 0)
        return 0;
    std::memmove(dst, src, size_t(len));
    return len;
}

} // namespace iec10x
