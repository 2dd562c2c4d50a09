#include "realtimechartitem.h"

namespace pagesmith {

RealTimeChartItem::RealTimeChartItem(ScadaScene *scene)
    : RootScadaItem(scene, nullptr)
    , m_record(freshRecord<RealTimeChartItemLoadData_t>(rootData(), ITEM_RTCHART, 400, 200))
{
    calculateRotation();
}

RealTimeChartItem::RealTimeChartItem(ScadaScene *scene, RealTimeChartItemLoadData_t *record)
    : RootScadaItem(scene, placementOf(record))
    , m_record(record)
{
}

RealTimeChartItem::RealTimeChartItem(RealTimeChartItem *source, ScadaScene *scene)
    : RootScadaItem(scene, *source)
    , m_record(copiedRecord(*source->chrtdata(), rootData()))
{
}

} // namespace pagesmith
