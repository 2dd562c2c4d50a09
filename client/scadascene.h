#ifndef STATION_SCADASCENE_H
#define STATION_SCADASCENE_H

#include <QGraphicsScene>

class FancyTabWidget;
class QMenu;

namespace station {

// The graphics scene of one page; its items come from the page engine.
class ScadaScene : public QGraphicsScene
{
    Q_OBJECT
public:
    ScadaScene(QMenu *itemMenu, QMenu *sceneMenu, FancyTabWidget *tabWidget, QObject *parent = nullptr);

    QMenu *itemMenu() const { return m_itemMenu; }
    QMenu *sceneMenu() const { return m_sceneMenu; }
    FancyTabWidget *tabWidget() const { return m_tabWidget; }

private:
    QMenu *m_itemMenu;
    QMenu *m_sceneMenu;
    FancyTabWidget *m_tabWidget;
};

} // namespace station

#endif
