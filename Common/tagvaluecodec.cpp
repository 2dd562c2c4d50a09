#include "tagvaluecodec.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Order in which the value bytes b0..b7 lie in the buffer, per type; -1 ends.
const int PlainOrder16[] = {1, 0, -1};
const int PlainOrder32[] = {3, 2, 1, 0, -1};
const int PlainOrder64[] = {7, 6, 5, 4, 3, 2, 1, 0, -1};
const int InverseOrder16[] = {0, 1, -1};
const int InverseOrder32[] = {1, 0, 3, 2, -1};
// Example: raw 0x0102030405060708 under InverseOrder64 lies as 07 08 05 06 03 04 01 02, with words
// least significant first and each word's high byte first.
const int InverseOrder64[] = {1, 0, 3, 2, 5, 4, 7, 6, -1};
const int BoolOrder[] = {0, -1};

const int *byteOrder(int type)
{
    switch (type) {
    case E_VARIABLETYPE_S16:
    case E_VARIABLETYPE_U16:
        return PlainOrder16;
    case E_VARIABLETYPE_S32:
    case E_VARIABLETYPE_U32:
    case E_VARIABLETYPE_FLT:
        return PlainOrder32;
    case E_VARIABLETYPE_S64:
    case E_VARIABLETYPE_U64:
    case E_VARIABLETYPE_DBL:
        return PlainOrder64;
    case E_VARIABLETYPE_INVERSE_S16:
    case E_VARIABLETYPE_INVERSE_U16:
        return InverseOrder16;
    case E_VARIABLETYPE_INVERSE_S32:
    case E_VARIABLETYPE_INVERSE_U32:
    case E_VARIABLETYPE_INVERSE_FLT:
        return InverseOrder32;
    case E_VARIABLETYPE_INVERSE_S64:
    case E_VARIABLETYPE_INVERSE_U64:
    case E_VARIABLETYPE_INVERSE_DBL:
        return InverseOrder64;
    case E_VARIABLETYPE_BOOLEAN:
        return BoolOrder;
    default:
        return nullptr;
    }
}

bool isFloat(int type)
{
    return type == E_VARIABLETYPE_FLT || type == E_VARIABLETYPE_INVERSE_FLT;
}

bool isDouble(int type)
{
    return type == E_VARIABLETYPE_DBL || type == E_VARIABLETYPE_INVERSE_DBL;
}

bool isUnsigned(int type)
{
    switch (type) {
    case E_VARIABLETYPE_U16:
    case E_VARIABLETYPE_U32:
    case E_VARIABLETYPE_U64:
    case E_VARIABLETYPE_INVERSE_U16:
    case E_VARIABLETYPE_INVERSE_U32:
    case E_VARIABLETYPE_INVERSE_U64:
        return true;
    default:
        return false;
    }
}

bool isVariantFloating(const QVariant &v)
{
    const int t = v.userType();
    return t == QMetaType::Double || t == QMetaType::Float;
}

// A value as the 64 raw bits of a two's complement integer; a double is cut
// toward zero and kept inside the 64-bit range (NaN gives 0).
quint64 integerBits(const QVariant &value)
{
    if (value.userType() == QMetaType::ULongLong)
        return value.toULongLong();
    if (isVariantFloating(value)) {
        const double d = value.toDouble();
        if (std::isnan(d))
            return 0;
        // Doubles at or above 2^64 saturate to all ones, and from 2^63 up the unsigned conversion
        // keeps the bits. At or below -2^63 the result is the signed minimum.
        if (d >= 18446744073709551615.0)
            return std::numeric_limits<quint64>::max();
        if (d >= 9223372036854775807.0)
            return quint64(d);
        if (d <= -9223372036854775808.0)
            return quint64(std::numeric_limits<qint64>::min());
        return quint64(qint64(std::trunc(d)));
    }
    if (value.userType() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    return quint64(value.toLongLong());
}

qint64 signExtend(quint64 raw, int bytes)
{
    // Example: 16-bit raw 0xFFFE shifts up by 48 and back arithmetically, giving -2.
    const int shift = 64 - 8 * bytes;
    return qint64(raw << shift) >> shift;
}

} // namespace

int TagValueCodec::valueSize(int type)
{
    const int *order = byteOrder(type);
    if (!order)
        return 0;
    int n = 0;
    // Counts table entries up to the -1 end marker: 2, 4 or 8, and 1 for BOOLEAN.
    while (order[n] >= 0)
        ++n;
    return n;
}

void TagValueCodec::place(int type, quint64 raw, char *buffer)
{
    // All 8 bytes are cleared first, so a shorter value leaves no old bytes behind; raw bits above
    // the type's width are never copied. The type must have a table, which writeValue checks
    // before calling.
    std::memset(buffer, 0, 8);
    const int *order = byteOrder(type);
    for (int i = 0; order[i] >= 0; ++i)
        buffer[i] = char((raw >> (8 * order[i])) & 0xFF);
}

quint64 TagValueCodec::collect(int type, const char *buffer)
{
    quint64 raw = 0;
    const int *order = byteOrder(type);
    for (int i = 0; order[i] >= 0; ++i)
        raw |= quint64(quint8(buffer[i])) << (8 * order[i]);
    return raw;
}

quint64 TagValueCodec::rawValue(int type, const char *buffer)
{
    return byteOrder(type) && buffer ? collect(type, buffer) : 0;
}

bool TagValueCodec::writeValue(int type, const QVariant &value, char *buffer)
{
    if (!byteOrder(type) || !buffer)
        return false;
    quint64 raw = 0;
    if (type == E_VARIABLETYPE_BOOLEAN) {
        // BOOLEAN stores 1 for any nonzero value; a double such as 0.4 is compared directly
        // instead of being cut to 0 as integerBits would.
        raw = isVariantFloating(value) ? (value.toDouble() != 0.0) : (integerBits(value) != 0);
    } else if (isFloat(type)) {
        const float f = value.toFloat();
        quint32 bits;
        std::memcpy(&bits, &f, 4);
        raw = bits;
    } else if (isDouble(type)) {
        const double d = value.toDouble();
        std::memcpy(&raw, &d, 8);
    } else {
        // Example: -1 written as U16 becomes 0xFFFF, and 70000 becomes 70000 mod 65536 = 4464.
        raw = integerBits(value); // place() keeps only the type's width
    }
    place(type, raw, buffer);
    return true;
}

bool TagValueCodec::writeValue(pEtiketItem_t &item, const QVariant &value)
{
    // The item overloads take the type from the low byte of Type, so the flag bits 30 and 31 never
    // affect decoding.
    return writeValue(item.variableType(), value, item.buffer);
}

QVariant TagValueCodec::readValue(int type, const char *buffer)
{
    if (!byteOrder(type) || !buffer)
        return QVariant();
    const quint64 raw = collect(type, buffer);
    if (type == E_VARIABLETYPE_BOOLEAN)
        return QVariant(raw != 0);
    if (isFloat(type)) {
        const quint32 bits = quint32(raw);
        float f;
        std::memcpy(&f, &bits, 4);
        return QVariant(f);
    }
    if (isDouble(type)) {
        double d;
        std::memcpy(&d, &raw, 8);
        return QVariant(d);
    }
    if (isUnsigned(type))
        return QVariant(quint64(raw));
    // Signed types are sign-extended from their width, so S16 bytes FF FE read back as -2.
    return QVariant(qint64(signExtend(raw, valueSize(type))));
}

QVariant TagValueCodec::readValue(const pEtiketItem_t &item)
{
    return readValue(item.variableType(), item.buffer);
}

double TagValueCodec::toDouble(int type, const char *buffer, bool *ok)
{
    const QVariant v = readValue(type, buffer);
    if (ok)
        *ok = v.isValid();
    if (!v.isValid())
        return 0;
    // Each variant kind is converted on its own; BOOLEAN gives 1.0 or 0.0.
    if (v.userType() == QMetaType::ULongLong)
        return double(v.toULongLong());
    if (v.userType() == QMetaType::LongLong)
        return double(v.toLongLong());
    if (v.userType() == QMetaType::Bool)
        return v.toBool() ? 1.0 : 0.0;
    return v.toDouble();
}

double TagValueCodec::toDouble(const pEtiketItem_t &item, bool *ok)
{
    return toDouble(item.variableType(), item.buffer, ok);
}
