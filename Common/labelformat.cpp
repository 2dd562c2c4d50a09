#include "labelformat.h"

namespace LabelFormat {

namespace {

bool isFlag(QChar c)
{
    return c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char(' ') || c == QLatin1Char('#')
        || c == QLatin1Char('0');
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Reads at most two digits at i; false when a third follows.
bool readNumber(const QString &s, int &i)
{
    int digits = 0;
    while (i < s.size() && isDigit(s.at(i))) {
        ++i;
        if (++digits > 2)
            return false;
    }
    return true;
}

} // namespace

QString apply(const QString &format, double value)
{
    QString out;
    out.reserve(format.size() + 16);
    bool converted = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        if (i + 1 < format.size() && format.at(i + 1) == QLatin1Char('%')) {
            out += c;
            ++i;
            continue;
        }
        if (converted)
            return format;
        const int start = i++;
        while (i < format.size() && isFlag(format.at(i)))
            ++i;
        if (!readNumber(format, i))
            return format;
        if (i < format.size() && format.at(i) == QLatin1Char('.')) {
            ++i;
            if (!readNumber(format, i))
                return format;
        }
        if (i >= format.size() || !QByteArrayLiteral("eEfFgG").contains(format.at(i).toLatin1())
            || format.at(i).unicode() > 0x7f)
            return format;
        // The spec is plain ASCII by now; Qt's own formatter keeps the
        // result independent of the C locale.
        const QByteArray spec = format.mid(start, i - start + 1).toLatin1();
        out += QString::asprintf(spec.constData(), value);
        converted = true;
    }
    return out;
}

} // namespace LabelFormat
