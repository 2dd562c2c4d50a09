#include "aspectratiolabel.h"

#include <QPixmap>
#include <QResizeEvent>

namespace station {

AspectRatioLabel::AspectRatioLabel(QWidget *parent)
    : QLabel(parent)
{
}

void AspectRatioLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    const QPixmap current = pixmap(Qt::ReturnByValue);
    if (current.isNull())
        return;
    // Scales what it shows now, so repeated resizes work on the last result.
    const QPixmap scaled = current.scaled(event->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // A collapsed label would keep a null picture with nothing to scale later.
    if (scaled.isNull())
        return;
    setPixmap(scaled);
    update();
}

} // namespace station
