#ifndef PAGESMITH_SCADAVIEW_H
#define PAGESMITH_SCADAVIEW_H

#include <QGraphicsView>

namespace pagesmith {

class FadingLabel;
class ScadaScene;

// The view of one page in the editor: Ctrl+wheel zooms about the point under
// the mouse, Ctrl+right click resets the zoom, the mouse's scene position
// shows in the lower right corner, and the page sits framed on a solid ground.
class ScadaView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit ScadaView(QGraphicsScene *scene = nullptr, QWidget *parent = nullptr);
    explicit ScadaView(QWidget *parent);

    void setScadaScene(ScadaScene *scene);
    ScadaScene *getScadaScene() const { return scadaScene; }
    double getScaleFactor() const { return scaleFactor; }
    // The scene point the zoom keeps under the mouse.
    QPointF getZoomAnchor() const { return zoomAnchor; }
    // Sets the zoom factor directly, kept between 0.05 and 5.0.
    void setZoom(double factor);

public slots:
    // A positive range zooms in, a negative one out.
    void zoomIn(int range = 1);
    void zoomOut(int range = 1) { zoomIn(-range); }
    void resetZoom();

signals:
    void zoomChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    // The page's edge once more over the items, so that an item reaching
    // past it shows where the stations cut it off.
    void drawForeground(QPainter *painter, const QRectF &rect) override;

private:
    void init();
    // The area the view scrolls over: the page and every item, also those
    // past the page's edge, which the scene's rectangle (the page) leaves out.
    void fitViewRect();
    void growViewRect(const QList<QRectF> &changed);
    void applyScale();
    QBrush widePageBrush(const QBrush &tileBrush);

    double scaleFactor = 1.0;
    ScadaScene *scadaScene = nullptr;
    QPointF zoomAnchor;
    QPointF wheelPos;
    FadingLabel *zoomLabel = nullptr;
    FadingLabel *coordLabel = nullptr;
    QBrush wideTile;
    qint64 wideTileKey = 0;
    QRectF viewRect;
};

} // namespace pagesmith

#endif
