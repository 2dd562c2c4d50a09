/*
 * realText accepts doubles, floats and texts that spell a real, and prints them with six
 * significant digits in the given locale. displayText uses that text, and falls back to the base
 * delegate whenever realText returns a null string.
 */
#include "reportcelldelegate.h"

#include <QLocale>

namespace {
const int kShownDigits = 6;
}

QString ReportCellDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    const QString real = realText(value, locale);
    return real.isNull() ? QStyledItemDelegate::displayText(value, locale) : real;
}

QString ReportCellDelegate::realText(const QVariant &value, const QLocale &locale)
{
    switch (value.userType()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return locale.toString(value.toDouble(), 'g', kShownDigits);
    case QMetaType::QString: {
        const QString text = value.toString();
        bool spelt = false;
        for (const QChar ch : text) {
            if (ch == QLatin1Char('.') || ch == QLatin1Char('e') || ch == QLatin1Char('E'))
                spelt = true;
            else if (!ch.isDigit() && ch != QLatin1Char('-') && ch != QLatin1Char('+'))
                return QString();
        }
        bool ok = false;
        // Without a point or an exponent, ok stays false, so a whole number such as "42" gives a
        // null string and keeps the base formatting.
        const double real = spelt ? QLocale::c().toDouble(text, &ok) : 0.0;
        return ok ? locale.toString(real, 'g', kShownDigits) : QString();
    }
    default:
        return QString();
    }
}
