#include "scadaview.h"

namespace pagesmith {

ScadaView::ScadaView(QGraphicsScene *scene, QWidget *parent)
    : QGraphicsView(scene, parent)
{
}

} // namespace pagesmith
