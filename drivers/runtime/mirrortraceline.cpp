/*
 * Builds the trace line by moving a write pointer through small helpers, each returning the
 * position after what it wrote. Nothing is terminated, so format returns the length for the caller
 * to use with the buffer.
 */
#include "mirrortraceline.h"

#include <cstring>

namespace MirrorTraceLine {

namespace {

char *putText(char *p, const char *text)
{
    const size_t n = std::strlen(text);
    std::memcpy(p, text, n);
    return p + n;
}

char *putDecimal(char *p, unsigned long value)
{
    // 20 places fit the largest 64-bit unsigned long; digits come out lowest first and are copied
    // back reversed, so 305 prints "305", and 0 prints "0" through the do loop.
    char digits[20];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0)
        *p++ = digits[--n];
    return p;
}

char *putHexByte(char *p, unsigned char value)
{
    // Upper-case hex: 0xA7 gives "A7".
    static const char hex[] = "0123456789ABCDEF";
    *p++ = hex[value >> 4];
    *p++ = hex[value & 0xF];
    return p;
}

} // namespace

int format(char *line, const char *prefix, unsigned long id, unsigned long rx, int len, const char *data)
{
    char *p = putText(line, prefix);
    p = putText(p, "Etiket[");
    p = putDecimal(p, id);
    p = putText(p, "]:   RX: ");
    p = putDecimal(p, rx);
    p = putText(p, " len:");
    // A negative length prints as 0.
    p = putDecimal(p, len > 0 ? (unsigned long)len : 0ul);
    p = putText(p, ", data: ");
    // Always exactly four bytes of data, whatever len is.
    for (int i = 0; i < 4; ++i)
        p = putHexByte(p, (unsigned char)data[i]);
    *p++ = '\n';
    return int(p - line);
}

} // namespace MirrorTraceLine
