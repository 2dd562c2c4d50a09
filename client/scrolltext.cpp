#include "scrolltext.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace station {

ScrollText::ScrollText(QWidget *parent)
    : QWidget(parent)
{
}

void ScrollText::updateWidgetGeometry()
{
    QWidget *host = parentWidget();
    if (!host)
        return;
    int width = host->width();
    int bottom = host->height();
    if (auto *area = qobject_cast<QAbstractScrollArea *>(host)) {
        if (area->verticalScrollBar()->isVisible())
            width -= area->verticalScrollBar()->width();
        if (area->horizontalScrollBar()->isVisible())
            bottom -= area->horizontalScrollBar()->height();
    }
    setGeometry(0, bottom - LineHeight, width, LineHeight);
    raise();
}

} // namespace station
