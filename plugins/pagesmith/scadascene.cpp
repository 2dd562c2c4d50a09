#include "scadascene.h"

namespace pagesmith {

ScadaScene::ScadaScene(QObject *parent)
    : QGraphicsScene(parent)
{
}

} // namespace pagesmith
