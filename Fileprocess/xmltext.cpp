/*
 * Copies the text one UTF-16 unit at a time, dropping every unit XML 1.0 forbids.
 */
#include "xmltext.h"

QString xmlSafeText(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        const ushort c = s.at(i).unicode();
        // A valid pair is copied whole, so its halves are not dropped below as lone surrogates.
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && QChar::isLowSurrogate(s.at(i + 1).unicode())) {
            out.append(s.at(i));
            out.append(s.at(++i));
            continue;
        }
        const bool bad = (c < 0x20 && c != 0x9 && c != 0xA && c != 0xD) || c == 0xFFFE || c == 0xFFFF
            || QChar::isSurrogate(c);
        if (!bad)
            out.append(s.at(i));
    }
    return out;
}
