#include "scadascene.h"

namespace station {

ScadaScene::ScadaScene(QMenu *itemMenu, QMenu *sceneMenu, FancyTabWidget *tabWidget, QObject *parent)
    : QGraphicsScene(parent)
    , m_itemMenu(itemMenu)
    , m_sceneMenu(sceneMenu)
    , m_tabWidget(tabWidget)
{
}

} // namespace station
