#include "realtimechartitem.h"

#include <QFrame>

namespace station {

RealTimeChartItem::RealTimeChartItem(ScadaScene *, RealTimeChartItemLoadData_t *record, Comm *comm)
    : RootItem(record->rootData)
    , m_record(record)
    , m_comm(comm)
{
    setScadaItemType(ITEM_RTCHART);
    setZValue(scadaItemZVal());
    auto *frame = new QFrame;
    frame->setFrameShape(QFrame::Box);
    if (QColor(record->bgColor).isValid())
        frame->setStyleSheet(QStringLiteral("background-color: %1;").arg(QColor(record->bgColor).name()));
    setWidget(frame);
    setGeometry(QRectF(0, 0, qMax(1, scadaItemW()), qMax(1, scadaItemH())));
    // Whole degrees here: the editor writes degrees for charts.
    setRotation(correctAngle(scadaItemRotation()));
}

} // namespace station
