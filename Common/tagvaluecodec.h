#ifndef TAGVALUECODEC_H
#define TAGVALUECODEC_H

#include "tagdefinitions.h"

#include <QVariant>

// Places a value into the 8 value bytes of a tag value record and reads it
// back, in the byte order its Variable_Type fixes: plain types most significant
// byte first; inverse types 16-bit words least significant word first.
class TagValueCodec
{
public:
    // Writes value for type (0..16) into buffer[8], zeroing the unused bytes.
    // Integer types take the value modulo their width, float types its IEEE 754
    // bits. A type above 16 (or below 0) writes nothing and returns false.
    static bool writeValue(int type, const QVariant &value, char *buffer);
    // The same with the type taken from the low byte of item.Type.
    static bool writeValue(pEtiketItem_t &item, const QVariant &value);

    // Reads the value: qint64 for signed, quint64 for unsigned types, float or
    // double for float types, bool for BOOLEAN; an invalid QVariant for an
    // unknown type.
    static QVariant readValue(int type, const char *buffer);
    static QVariant readValue(const pEtiketItem_t &item);

    // The value as a double (what alarms, logs and trends compare); ok is false
    // for an unknown type.
    static double toDouble(int type, const char *buffer, bool *ok = nullptr);
    static double toDouble(const pEtiketItem_t &item, bool *ok = nullptr);

    // The value's bytes gathered into one integer (b0 least significant), for
    // readers that build their own variant kinds; 0 for an unknown type.
    static quint64 rawValue(int type, const char *buffer);

    // Width in bytes of the value of a type (1 for BOOLEAN), 0 when unknown.
    static int valueSize(int type);

private:
    static void place(int type, quint64 raw, char *buffer);
    static quint64 collect(int type, const char *buffer);
};

#endif
