#ifndef STATION_ROOTITEM_H
#define STATION_ROOTITEM_H

#include "datacontainers.h"

namespace station {

// The geometry every live page item shares: a record in the item's load
// record (not owned when bound to one) and the box of the item once turned
// and flipped. Plain on purpose: items inherit it beside their graphics base.
class RootItem
{
public:
    // A fresh record of its own: 20 x 20 at the origin, z 1000, "None".
    RootItem();
    // Binds to the record of a load record; nothing is copied.
    explicit RootItem(RootScadaData *data);
    // A fresh record with the other item's geometry (not its group z value).
    RootItem(RootItem &other);
    RootItem &operator=(const RootItem &) = delete;
    ~RootItem() = default;

    RootScadaData *rootData() { return m_data; }
    const RootScadaData *rootData() const { return m_data; }
    void setRootData(RootScadaData *data) { m_data = data; }

    ScadaItemType scadaItemType() const { return m_data->itemType; }
    void setScadaItemType(ScadaItemType type) { m_data->itemType = type; }
    int scadaItemX() const { return m_data->x; }
    void setScadaItemX(int x) { m_data->x = x; }
    int scadaItemY() const { return m_data->y; }
    void setScadaItemY(int y) { m_data->y = y; }
    int scadaItemW() const { return m_data->w; }
    void setScadaItemW(int w);
    int scadaItemH() const { return m_data->h; }
    void setScadaItemH(int h);
    int scadaItemZVal() const { return m_data->zVal; }
    void setScadaItemZVal(int z) { m_data->zVal = z; }
    int scadaItemRotation() const { return m_data->rotation; }
    void setScadaItemRotation(int rotation);
    bool scadaItemHFlipped() const { return m_data->hFlipped; }
    void setScadaItemHFlipped(bool on) { m_data->hFlipped = on; }
    bool scadaItemVFlipped() const { return m_data->vFlipped; }
    void setScadaItemVFlipped(bool on) { m_data->vFlipped = on; }
    unsigned long long scadaItemGroupID() const { return m_data->groupId; }
    void setScadaItemGroupID(unsigned long long id) { m_data->groupId = id; }
    QString scadaItemName() const { return m_data->name; }
    void setScadaItemName(const QString &name) { m_data->name = name; }

    // Recomputes the box of the turned and flipped w x h rectangle from the
    // record's rotation (whole degrees) and flips.
    void calculateRotation();
    int boundingWidth() const { return m_boundingW; }
    int boundingHeight() const { return m_boundingH; }
    int xOffset() const { return m_xOffset; }
    int yOffset() const { return m_yOffset; }

    // The angle brought into (-360, 360).
    static double correctAngle(const double &angle);

private:
    RootScadaData *m_data;
    int m_boundingW = 0;
    int m_boundingH = 0;
    int m_xOffset = 0;
    int m_yOffset = 0;
};

} // namespace station

#endif
