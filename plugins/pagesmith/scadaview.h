#ifndef PAGESMITH_SCADAVIEW_H
#define PAGESMITH_SCADAVIEW_H

#include <QGraphicsView>

namespace pagesmith {

// The view onto the page being edited.
class ScadaView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit ScadaView(QGraphicsScene *scene = nullptr, QWidget *parent = nullptr);

signals:
    void zoomChanged();
};

} // namespace pagesmith

#endif
