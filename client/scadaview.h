#ifndef STATION_SCADAVIEW_H
#define STATION_SCADAVIEW_H

#include "tsbackgroundanimation.h"

#include <QGraphicsView>
#include <QPixmap>

namespace station {

class ScadaScene;

// The view of one page, with a busy animation while its page file is awaited
// and an optional background picture behind the items.
class ScadaView : public QGraphicsView, public TsBackgroundAnimation
{
    Q_OBJECT
public:
    explicit ScadaView(QWidget *parent = nullptr);

    void setScadaScene(ScadaScene *scene);
    ScadaScene *scadaScene() const { return m_scene; }
    // Back to the plain translation, zoom factor 1.
    void resetZoom();
    double zoomFactor() const { return transform().m11(); }
    void setBgim(const QPixmap &picture);
    QPixmap bgim() const { return m_background; }

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void paintEvent(QPaintEvent *event) override;

private:
    ScadaScene *m_scene = nullptr;
    QPixmap m_background;
};

} // namespace station

#endif
