#ifndef PAGESMITH_ROOTITEM_H
#define PAGESMITH_ROOTITEM_H

#include "datacontainers.h"

#include <QString>
#include <QVariant>

#include <memory>

class QGraphicsItem;

namespace pagesmith {

// The placement record every page item keeps; who frees it is told at
// ItemRecord below.
class RootItem
{
public:
    RootItem();
    explicit RootItem(RootScadaData *data);
    RootItem(const RootItem &other);
    RootItem &operator=(const RootItem &) = delete;
    virtual ~RootItem();

    RootScadaData *rootData() const { return m_rootData; }
    // Points the item at another record; the caller keeps it alive.
    void setRootData(RootScadaData *data);

    QString scadaItemName() const { return m_rootData->name; }
    int scadaItemX() const { return m_rootData->x; }
    int scadaItemY() const { return m_rootData->y; }
    int scadaItemW() const { return m_rootData->w; }
    int scadaItemH() const { return m_rootData->h; }
    int scadaItemZVal() const { return m_rootData->zVal; }
    int scadaItemRotation() const { return m_rootData->rotation; }
    bool scadaItemHFlipped() const { return m_rootData->hFlipped; }
    bool scadaItemVFlipped() const { return m_rootData->vFlipped; }
    ScadaItemType scadaItemType() const { return m_rootData->itemType; }
    quint64 scadaItemGroupID() const { return m_rootData->groupId; }

    // These store the value and nothing else: no move, no repaint.
    void setScadaItemType(ScadaItemType type) { m_rootData->itemType = type; }
    void setScadaItemX(int x) { m_rootData->x = x; }
    void setScadaItemY(int y) { m_rootData->y = y; }
    void setScadaItemZVal(int z) { m_rootData->zVal = z; }
    void setScadaItemHFlipped(bool on) { m_rootData->hFlipped = on; }
    void setScadaItemVFlipped(bool on) { m_rootData->vFlipped = on; }
    void setScadaItemGroupID(unsigned long long id) { m_rootData->groupId = id; }
    void setScadaItemName(const QString &name) { m_rootData->name = name; }
    void setScadaItemW(int w);
    void setScadaItemH(int h);
    // Folds the angle into 0..359.
    void setScadaItemRotation(int degrees);

    // The axis-aligned box of the w x h rectangle turned by the rotation,
    // kept because bounding rect, shape, hover and the clamp read it often.
    int rotatedWidth() const { return m_rotatedWidth; }
    int rotatedHeight() const { return m_rotatedHeight; }
    void calculateRotation();
    void calculateRotationReversed() { calculateRotation(); }

protected:
    // Position and z write-back for itemChange, once the item is in a scene.
    // An origin far off the page is pulled back to within 300 units of it.
    void recordPosition(QGraphicsItem *item, const QVariant &value, int boxW, int boxH);
    void recordZValue(QGraphicsItem *item, const QVariant &value);
    // Item data; key 0 is the group id, kept in the record as well.
    void storeData(QGraphicsItem *item, int key, const QVariant &value);

private:
    std::unique_ptr<RootScadaData> m_ownData;
    RootScadaData *m_rootData;
    int m_rotatedWidth = 0;
    int m_rotatedHeight = 0;
};

// Who frees a load record and its placement record (one owner at a time):
// - a record standing in a list of an open page is the page's (its document
//   or the project frees it), never its item's;
// - a record a command has taken off that list is its item's until put back,
//   and goes with the item (the page's registry deletes such items when the
//   page closes);
// - a record never handed to a page stays with its maker: the item for a new
//   or copied item, the caller for one it passed in.
// The page editor's commands and loader move records between the first two
// with recordToPage() and recordOffPage(); the page forgets its records with
// forgetPageRecord() once its items are gone.
enum class RecordOwner { Maker, Page, Item };
RecordOwner recordOwner(const void *record);
void setRecordOwner(const void *record, RecordOwner owner);

template<typename T>
void recordToPage(T *record)
{
    setRecordOwner(record, RecordOwner::Page);
    setRecordOwner(record->rootData, RecordOwner::Page);
}

template<typename T>
void recordOffPage(T *record)
{
    setRecordOwner(record, RecordOwner::Item);
    setRecordOwner(record->rootData, RecordOwner::Item);
}

template<typename T>
void forgetPageRecord(T *record)
{
    setRecordOwner(record, RecordOwner::Maker);
    setRecordOwner(record->rootData, RecordOwner::Maker);
}

// An item's hold on its load record of kind T, by the rule above.
template<typename T>
class ItemRecord
{
public:
    explicit ItemRecord(T *adopted) : m_record(adopted) {}
    ItemRecord(std::unique_ptr<T> own) : m_own(std::move(own)), m_record(m_own.get()) {}
    ItemRecord(ItemRecord &&other) noexcept : m_own(std::move(other.m_own)), m_record(other.m_record)
    {
        other.m_record = nullptr;
    }
    ItemRecord &operator=(ItemRecord &&other) noexcept
    {
        if (this != &other) {
            release();
            m_own = std::move(other.m_own);
            m_record = other.m_record;
            other.m_record = nullptr;
        }
        return *this;
    }
    ~ItemRecord() { release(); }
    T *get() const { return m_record; }

private:
    void release()
    {
        switch (recordOwner(m_record)) {
        case RecordOwner::Page:
            (void)m_own.release();
            break;
        case RecordOwner::Item:
            setRecordOwner(m_record, RecordOwner::Maker);
            if (!m_own)
                delete m_record;
            break;
        case RecordOwner::Maker:
            break;
        }
        m_own.reset();
        m_record = nullptr;
    }

    std::unique_ptr<T> m_own;
    T *m_record;
};

// The placement record of a document's load record; one missing is made
// there, so it stays with the load record's owner (RecordOwner above).
template<typename T>
RootScadaData *placementOf(T *record)
{
    if (!record->rootData)
        record->rootData = new RootScadaData;
    return record->rootData;
}

// A fresh load record of kind T bound to the item's placement record: the
// new item's own until a command hands it to a page (RecordOwner above).
template<typename T>
std::unique_ptr<T> freshRecord(RootScadaData *root, ScadaItemType type, int w, int h)
{
    auto record = std::make_unique<T>();
    record->rootData = root;
    root->itemType = type;
    root->w = w;
    root->h = h;
    return record;
}

// A copy of the source's load record bound to the copy's placement record,
// owned like a fresh one.
template<typename T>
std::unique_ptr<T> copiedRecord(const T &source, RootScadaData *root)
{
    auto record = std::make_unique<T>(source);
    record->rootData = root;
    return record;
}

} // namespace pagesmith

#endif
