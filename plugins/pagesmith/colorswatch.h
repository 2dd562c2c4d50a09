#ifndef PAGESMITH_COLORSWATCH_H
#define PAGESMITH_COLORSWATCH_H

#include <QColor>
#include <QPalette>

namespace pagesmith {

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
