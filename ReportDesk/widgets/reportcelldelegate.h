#ifndef REPORTCELLDELEGATE_H
#define REPORTCELLDELEGATE_H

#include <QStyledItemDelegate>

// The cells of the report result tables: reals with six significant digits in
// the window's locale, as item views show doubles. The station's rows arrive
// as the server's texts (every digit of the stored value), so a text that
// spells a real is shown the same way; the text itself, and so every export,
// keeps all its digits.
class ReportCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant &value, const QLocale &locale) const override;

    // The shown text of a real: a double or float, or a text spelling a real
    // in the C locale (with a point or an exponent; whole numbers, times and
    // names are no reals). A null string for anything else.
    static QString realText(const QVariant &value, const QLocale &locale);
};

#endif
