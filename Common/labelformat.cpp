/*
 * Scans the format once, copying literal text and checking any conversion before handing only that
 * span to asprintf.
 */
#include "labelformat.h"

namespace LabelFormat {

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

QString formatValue(const QString &format, double value)
{
    QString out;
    out.reserve(format.size() + 16);
    bool converted = false;
    const int n = format.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = format.at(i);
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        // "%%" gives one percent sign and skips the second character; for example "50%%" gives
        // "50%".
        if (i + 1 < n && format.at(i + 1) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        // A second conversion would need a second argument, so the whole format comes back
        // unchanged.
        if (converted)
            return format;
        // %[flags][width][.precision]conversion
        int j = i + 1;
        int flags = 0;
        while (j < n && QStringLiteral("-+ #0").contains(format.at(j))) {
            ++j;
            if (++flags > 5)
                return format;
        }
        int digits = 0;
        while (j < n && isDigit(format.at(j))) {
            ++j;
            ++digits;
        }
        // A width of three or more digits, such as "%100f", is refused, which keeps the output
        // short.
        if (digits > 2)
            return format;
        if (j < n && format.at(j) == QLatin1Char('.')) {
            ++j;
            digits = 0;
            while (j < n && isDigit(format.at(j))) {
                ++j;
                ++digits;
            }
            if (digits > 2)
                return format;
        }
        // A trailing "%" or a conversion such as "%d" fails here and returns the format unchanged.
        if (j >= n || !QStringLiteral("eEfFgG").contains(format.at(j)))
            return format;
        // Qt's formatting ignores the C locale, so the decimal point stays a point.
        const QByteArray spec = format.mid(i, j - i + 1).toLatin1();
        out += QString::asprintf(spec.constData(), value);
        converted = true;
        // Setting i to j lets the loop's ++i resume just after the conversion letter.
        i = j;
    }
    return out;
}

} // namespace LabelFormat
