#ifndef STATION_DETACHDIALOG_H
#define STATION_DETACHDIALOG_H

#include <QDialog>

class QGraphicsView;

namespace station {

class RealTimeChartItem;
class ScadaScene;

// The window of a detached live chart: one scene filled by its chart. It
// deletes itself when closed, and its scene, chart and the chart's copied
// record go with it.
class DetachDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DetachDialog(QWidget *parent = nullptr);

    ScadaScene *getWinScene() const { return m_scene; }
    RealTimeChartItem *item() const { return m_item; }
    void setItem(RealTimeChartItem *item);
    void createScene();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitItem();

    ScadaScene *m_scene = nullptr;
    QGraphicsView *m_view = nullptr;
    RealTimeChartItem *m_item = nullptr;
};

} // namespace station

#endif
