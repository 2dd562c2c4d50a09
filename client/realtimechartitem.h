#ifndef STATION_REALTIMECHARTITEM_H
#define STATION_REALTIMECHARTITEM_H

#include "rootitem.h"

#include <QGraphicsProxyWidget>

namespace station {

class Comm;
class ScadaScene;

// A live trend chart on a page: so far the chart's frame in its colours at
// its place; the plot and its polling come later.
class RealTimeChartItem : public QGraphicsProxyWidget, public RootItem
{
    Q_OBJECT
public:
    RealTimeChartItem(ScadaScene *scene, RealTimeChartItemLoadData_t *record, Comm *comm);

    RealTimeChartItemLoadData_t *loadData() const { return m_record; }
    Comm *comm() const { return m_comm; }

private:
    RealTimeChartItemLoadData_t *m_record;
    Comm *m_comm;
};

} // namespace station

#endif
