#ifndef PAGESMITH_REALTIMECHARTITEM_H
#define PAGESMITH_REALTIMECHARTITEM_H

#include "rootscadaitem.h"

namespace pagesmith {

// A live chart of tag values.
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

private:
    ItemRecord<RealTimeChartItemLoadData_t> m_record;
};

} // namespace pagesmith

#endif
