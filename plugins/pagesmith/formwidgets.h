#ifndef PAGESMITH_FORMWIDGETS_H
#define PAGESMITH_FORMWIDGETS_H

// Small steps the item dialogs' hand-built forms share.

#include <QColor>
#include <QPalette>
#include <QSpinBox>
#include <QString>

namespace pagesmith {

// The widget with the object name the form gives it (tests and style sheets find it by that).
template<typename Widget>
Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A spin box without arrow buttons, for numbers typed in.
inline QSpinBox *plainSpinBox(QWidget *parent, const char *name, int min, int max)
{
    auto *box = named(new QSpinBox(parent), name);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setRange(min, max);
    return box;
}

// A label or button that shows a colour: its name on a palette made from it.
template<typename Widget>
void showColorSwatch(Widget *swatch, const QColor &color)
{
    swatch->setText(color.name());
    swatch->setPalette(QPalette(color));
    swatch->setAutoFillBackground(true);
}

} // namespace pagesmith

#endif
