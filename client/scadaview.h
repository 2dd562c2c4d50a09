#ifndef STATION_SCADAVIEW_H
#define STATION_SCADAVIEW_H

#include "tsbackgroundanimation.h"

#include <QGraphicsView>
#include <QPixmap>
#include <QTimer>

class QGestureEvent;

namespace station {

class ScadaScene;

// The view of one page: zoom about the pointer (Ctrl+wheel, pinch), a busy
// animation while its page file is awaited and an optional background
// picture stretched over the page.
class ScadaView : public QGraphicsView, public TsBackgroundAnimation
{
    Q_OBJECT
public:
    static constexpr double ZoomInStep = 1.1;
    static constexpr double ZoomOutStep = 0.9;

    explicit ScadaView(QWidget *parent = nullptr);
    ScadaView(QGraphicsScene *scene, QWidget *parent = nullptr);

    void setScadaScene(ScadaScene *scene);
    ScadaScene *scadaScene() const { return m_scene; }
    double zoomFactor() const { return m_zoomFactor; }
    void setBgim(const QPixmap &picture);
    QPixmap bgim() const { return m_background; }
    QTimer *scrollBarTimer() { return &m_scrollTimer; }

signals:
    void zoomChanged();

public slots:
    void zoomIn(const QPoint &point);
    void zoomOut(const QPoint &point);
    // Back to the plain translation, zoom factor 1.
    void resetZoom();
    void hideScrolls() {}
    void showScrolls() {}

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    void init();
    void zoomBy(double step, const QPoint &point);
    void gestureEvent(QGestureEvent *event);

    ScadaScene *m_scene = nullptr;
    double m_zoomFactor = 1.0;
    QTimer m_scrollTimer;
    QPixmap m_background;
};

} // namespace station

#endif
