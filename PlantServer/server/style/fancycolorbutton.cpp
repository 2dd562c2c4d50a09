#include "fancycolorbutton.h"

#include "stylehelper.h"

#include <QColorDialog>
#include <QMouseEvent>

FancyColorButton::FancyColorButton(QWidget *parent)
    : m_parent(parent)
{
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
}

void FancyColorButton::mousePressEvent(QMouseEvent *ev)
{
    if (ev->modifiers() & Qt::ShiftModifier) {
        // Only the static colour is touched after the dialog: the window may
        // have gone while it was open.
        const QColor color = QColorDialog::getColor(Utils::StyleHelper::requestedBaseColor(),
                                                    m_parent);
        if (color.isValid())
            Utils::StyleHelper::setBaseColor(color);
    }
}
