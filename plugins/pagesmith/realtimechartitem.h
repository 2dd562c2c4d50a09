#ifndef PAGESMITH_REALTIMECHARTITEM_H
#define PAGESMITH_REALTIMECHARTITEM_H

#include "rootscadaitem.h"

namespace pagesmith {

// A place on the page for a live trend chart of some tags. The editor charts
// nothing: it draws a fixed sketch in the chart's colours.
class RealTimeChartItem : public RootScadaItem
{
    Q_OBJECT
public:
    enum { Type = UserType + 7 };

    explicit RealTimeChartItem(ScadaScene *scene);
    RealTimeChartItem(ScadaScene *scene, RealTimeChartItemLoadData_t *record);
    RealTimeChartItem(RealTimeChartItem *source, ScadaScene *scene);

    int type() const override { return Type; }
    RealTimeChartItemLoadData_t *chrtdata() const { return m_record.get(); }
    void setChrtdata(RealTimeChartItemLoadData_t *record) { m_record = ItemRecord<RealTimeChartItemLoadData_t>(record); }

    // The item's own w x h.
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;

private:
    ItemRecord<RealTimeChartItemLoadData_t> m_record;
};

} // namespace pagesmith

#endif
