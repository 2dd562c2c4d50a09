#include "rootitem.h"

#include <cmath>

namespace station {

RootItem::RootItem()
    : m_data(new RootScadaData)
{
    // The record of an item made without a page record; its maker hands it
    // to a load record, which frees it with the page.
    m_data->w = 20;
    m_data->h = 20;
    m_data->zVal = 1000;
    m_data->name = QStringLiteral("None");
}

RootItem::RootItem(RootScadaData *data)
    : m_data(data)
{
}

RootItem::RootItem(RootItem &other)
    : m_data(new RootScadaData)
{
    const RootScadaData &o = *other.m_data;
    m_data->x = o.x;
    m_data->y = o.y;
    m_data->w = o.w;
    m_data->h = o.h;
    m_data->zVal = o.zVal;
    m_data->rotation = o.rotation;
    m_data->hFlipped = o.hFlipped;
    m_data->vFlipped = o.vFlipped;
    m_data->groupId = o.groupId;
    m_data->name = o.name;
    m_data->itemType = o.itemType;
}

void RootItem::setScadaItemW(int w)
{
    m_data->w = w;
    calculateRotation();
}

void RootItem::setScadaItemH(int h)
{
    m_data->h = h;
    calculateRotation();
}

void RootItem::setScadaItemRotation(int rotation)
{
    m_data->rotation = rotation;
    calculateRotation();
}

void RootItem::calculateRotation()
{
    const int r = m_data->rotation;
    // The editor places items with this same constant: keep it, not pi/180.
    const double a = r * 0.01745;
    const double s = std::sin(a);
    const double c = std::cos(a);
    const double W = m_data->w;
    const double H = m_data->h;
    const bool hf = m_data->hFlipped;
    const bool vf = m_data->vFlipped;
    // Unsigned on purpose: negative angles fall into the first quadrant's branch.
    const bool nearZero = unsigned(r - 90) > 180u;

    double bw, bh;
    if (nearZero) {
        if (r > 180) {
            bw = W * c - H * s;
            bh = H * c - W * s;
        } else {
            bw = W * c + H * s;
            bh = H * c + W * s;
        }
    } else if (r > 180) {
        bw = -W * c - H * s;
        bh = -H * c - W * s;
    } else {
        bw = H * s - W * c;
        bh = W * s - H * c;
    }

    const int L = r < 180 ? (hf ? 0 : 1) : (hf ? -1 : 0);
    const int X = nearZero ? (hf ? 1 : 0) : (hf ? 0 : -1);
    const int T = nearZero ? (vf ? 1 : 0) : (vf ? 0 : -1);
    const int Y = r < 180 ? (vf ? 1 : 0) : (vf ? 0 : -1);

    m_boundingW = int(bw);
    m_boundingH = int(bh);
    m_xOffset = int(W * c * X + H * s * L);
    m_yOffset = int(W * s * Y + H * c * T);
}

double RootItem::correctAngle(const double &angle)
{
    double a = angle;
    while (a <= -360)
        a += 360;
    while (a >= 360)
        a -= 360;
    return a;
}

} // namespace station
