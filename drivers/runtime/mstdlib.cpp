/*
 * Helpers shared by the drivers: text-to-number conversions that report success, Latin-1 copies
 * between QString and C strings, and replacement of Turkish letters. They also convert IPv4 text
 * to and from a 32-bit number, read and write bit fields in 16-bit words and swap byte order. The
 * functions keep no state; the only shared data is the constant mask table.
 */
#include "mstdlib.h"

#include <QHostAddress>
#include <QVariant>

#include <cstring>

namespace {
// kBitMask[n] has the n lowest bits set and is indexed by the clamped count.
const u16_t kBitMask[17] = {0x0000, 0x0001, 0x0003, 0x0007, 0x000F, 0x001F, 0x003F, 0x007F, 0x00FF,
                            0x01FF, 0x03FF, 0x07FF, 0x0FFF, 0x1FFF, 0x3FFF, 0x7FFF, 0xFFFF};

// Bounds a bit count to 0..16, the table's indexes.
int clampCount(int count) { return count < 0 ? 0 : (count > 16 ? 16 : count); }
int clampIndex(int index) { return index < 0 ? 0 : (index > 15 ? 15 : index); }
} // namespace

bool stdlib_try_to_float(const QString &text, float *value)
{
    bool ok = false;
    // Parsing goes through QVariant; a failed parse stores 0 and returns false.
    const float v = QVariant(text).toFloat(&ok);
    if (value)
        *value = ok ? v : 0.0f;
    return ok;
}

bool stdlib_try_to_int(const QString &text, int *value)
{
    bool ok = false;
    const int v = QVariant(text).toInt(&ok);
    if (value)
        *value = ok ? v : 0;
    return ok;
}

int mstring_to_char_copy(char *destination, const QString &text, int capacity)
{
    if (!destination || capacity <= 0)
        return 1;
    const QByteArray latin = text.toLatin1();
    // Example: capacity 4 with "ABCDEF" writes "ABC" and a zero byte.
    const int n = qMin(capacity - 1, latin.size());
    std::memcpy(destination, latin.constData(), size_t(n));
    destination[n] = '\0';
    return 1;
}

int mchar_to_string_copy(QString *text, const char *source)
{
    if (text)
        *text = QString::fromLatin1(source ? source : "");
    return 1;
}

int mstring_to_turkish(QString *text)
{
    if (!text)
        return 0;
    static const struct { ushort letter; char base; } table[] = {
        {231, 'c'}, {351, 's'}, {287, 'g'}, {246, 'o'}, {305, 'i'}, {252, 'u'},
        {199, 'C'}, {350, 'S'}, {286, 'G'}, {214, 'O'}, {304, 'I'}, {220, 'U'},
    };
    int replaced = 0;
    // Each character is replaced by at most the first table entry it matches and is counted once.
    for (QChar &c : *text) {
        for (const auto &entry : table) {
            if (c.unicode() == entry.letter) {
                c = QLatin1Char(entry.base);
                ++replaced;
                break;
            }
        }
    }
    return replaced;
}

bool mipaddr_is_valid(const QString &text)
{
    return text.count(QLatin1Char('.')) == 3;
}

u32_t mipsddr_to_u32(const QString &text)
{
    QHostAddress address;
    // Text that is not an IPv4 address, IPv6 included, gives 0.
    if (!address.setAddress(text) || address.protocol() != QAbstractSocket::IPv4Protocol)
        return 0;
    return address.toIPv4Address();
}

int mu32_to_ipsddr(QString *text, u32_t address)
{
    // Only the low 32 bits of the 64-bit u32_t are converted.
    if (text)
        *text = QHostAddress(quint32(address & 0xFFFFFFFFu)).toString();
    return 1;
}

void msetbits_u16(u16_t *word, int index, int count, int value)
{
    if (!word)
        return;
    index = clampIndex(index);
    const u16_t mask = kBitMask[clampCount(count)];
    // The field's bits are cleared first, then the masked value is added in. Example: word 0x00FF,
    // index 4, count 4 and value 0xA give 0x000F + 0x00A0 = 0x00AF. Bits shifted past bit 15 are
    // dropped by the narrowing.
    const quint32 cleared = quint32(*word) & ~(quint32(mask) << index);
    *word = u16_t(cleared + ((quint32(value) & mask) << index));
}

u16_t mgetbits_u16(u16_t word, int index, int count)
{
    return u16_t((quint32(word) >> clampIndex(index)) & kBitMask[clampCount(count)]);
}

int SwapU16(int value)
{
    // Example: 0x1234 gives 0x3412; bits above the low 16 are dropped.
    return ((value >> 8) & 0xFF) + ((value << 8) & 0xFF00);
}

u32_t SwapU32(u32_t value)
{
    // Example: 0x11223344 gives 0x44332211; the upper half of the 64-bit type is ignored.
    const quint32 v = quint32(value & 0xFFFFFFFFu);
    return u32_t(((v & 0xFFu) << 24) | ((v & 0xFF00u) << 8) | ((v >> 8) & 0xFF00u) | (v >> 24));
}

float SwapFloat(float value)
{
    u8_t in[4];
    u8_t out[4];
    // The float's four bytes are reversed as raw bytes, so the result can be any bit pattern, a
    // NaN included.
    std::memcpy(in, &value, 4);
    swap_buffer(out, in, 4);
    float result;
    std::memcpy(&result, out, 4);
    return result;
}

void swap_buffer(u8_t *destination, const u8_t *source, u8_t count)
{
    // destination must not overlap source, because reversing in place would read bytes already
    // overwritten.
    for (int i = 0; i < count; ++i)
        destination[i] = source[count - 1 - i];
}

void mDelayMS(u32_t)
{
    // Kept for callers; the drivers never block their event loop.
}
