#include "rootitem.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QHash>

#include <cmath>

namespace pagesmith {

namespace {
// GUI thread only, like every page item. Records absent are their maker's.
QHash<const void *, RecordOwner> &owners()
{
    static QHash<const void *, RecordOwner> table;
    return table;
}
} // namespace

RecordOwner recordOwner(const void *record)
{
    return record ? owners().value(record, RecordOwner::Maker) : RecordOwner::Maker;
}

void setRecordOwner(const void *record, RecordOwner owner)
{
    if (!record)
        return;
    if (owner == RecordOwner::Maker)
        owners().remove(record);
    else
        owners().insert(record, owner);
}

RootItem::RootItem()
    : m_ownData(std::make_unique<RootScadaData>())
    , m_rootData(m_ownData.get())
{
}

RootItem::RootItem(RootScadaData *data)
    : m_rootData(data)
{
    if (!m_rootData) {
        // A new item: its placement record is its own.
        m_ownData = std::make_unique<RootScadaData>();
        m_rootData = m_ownData.get();
    }
    calculateRotation();
}

RootItem::RootItem(const RootItem &other)
    : m_ownData(std::make_unique<RootScadaData>(*other.m_rootData))
    , m_rootData(m_ownData.get())
    , m_rotatedWidth(other.m_rotatedWidth)
    , m_rotatedHeight(other.m_rotatedHeight)
{
}

RootItem::~RootItem()
{
    switch (recordOwner(m_rootData)) {
    case RecordOwner::Page:
        (void)m_ownData.release();
        break;
    case RecordOwner::Item:
        setRecordOwner(m_rootData, RecordOwner::Maker);
        if (m_ownData.get() != m_rootData)
            delete m_rootData;
        break;
    case RecordOwner::Maker:
        break;
    }
}

void RootItem::setRootData(RootScadaData *data)
{
    // Every accessor reads the record: a null one is refused. A record this
    // item made stays alive with it, as a load record may still point to it.
    if (!data)
        return;
    m_rootData = data;
    calculateRotation();
}

void RootItem::setScadaItemW(int w)
{
    m_rootData->w = w;
    calculateRotation();
}

void RootItem::setScadaItemH(int h)
{
    m_rootData->h = h;
    calculateRotation();
}

void RootItem::setScadaItemRotation(int degrees)
{
    m_rootData->rotation = ((degrees % 360) + 360) % 360;
    calculateRotation();
}

// The four cases are kept as drawn: at exactly 90 degrees the rounded
// constant leaves cos a small positive number that the 90..180 case takes as
// negative, so that box is a unit smaller than the symmetric form.
void RootItem::calculateRotation()
{
    const double w = m_rootData->w;
    const double h = m_rootData->h;
    const int r = m_rootData->rotation;
    // The page files were drawn with this rounded constant; keep boxes equal.
    const double theta = r * 0.01745;
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    double bw, bh;
    if (r < 90 || r > 270) {
        if (r > 180) {
            bw = w * c - h * s;
            bh = h * c - w * s;
        } else {
            bw = w * c + h * s;
            bh = h * c + w * s;
        }
    } else if (r > 180) {
        bw = -w * c - h * s;
        bh = -h * c - w * s;
    } else {
        bw = h * s - w * c;
        bh = w * s - h * c;
    }
    m_rotatedWidth = static_cast<int>(bw);
    m_rotatedHeight = static_cast<int>(bh);
}

void RootItem::recordPosition(QGraphicsItem *item, const QVariant &value, int boxW, int boxH)
{
    if (!item->scene())
        return;
    QPointF p = value.toPointF();
    const QRectF r = item->scene()->sceneRect();
    if (!r.contains(p)) {
        p.setX(qMin(qMax(p.x(), r.left() - boxW - 300), r.right() + 300));
        p.setY(qMin(qMax(p.y(), r.top() - boxH - 300), r.bottom() + 300));
        item->setPos(p);
    }
    m_rootData->x = static_cast<int>(p.x());
    m_rootData->y = static_cast<int>(p.y());
}

void RootItem::recordZValue(QGraphicsItem *item, const QVariant &value)
{
    if (item->scene())
        m_rootData->zVal = static_cast<int>(value.toReal());
}

void RootItem::storeData(QGraphicsItem *item, int key, const QVariant &value)
{
    item->QGraphicsItem::setData(key, value);
    if (key == 0)
        m_rootData->groupId = value.toULongLong();
}

} // namespace pagesmith
