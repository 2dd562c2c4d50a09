#ifndef STATION_SCADAOBJECT_H
#define STATION_SCADAOBJECT_H

#include "rootitem.h"

#include <QGraphicsProxyWidget>
#include <QPointer>

#include <array>
#include <memory>

class QBuffer;
class QLabel;
class QMovie;
class ScadaComponentData;

namespace station {

class Comm;
class ScadaScene;

// One component symbol on a live page: it reads its bound tags from the
// station's tag table on every refresh of the page engine and shows the image
// its image tag selects. Clicks, macros, labels and alarm marks are not built
// here yet.
class ScadaObject : public QGraphicsProxyWidget, public RootItem
{
    Q_OBJECT
public:
    static constexpr int SlotCount = 18;
    // Slots of the image index and of the label value.
    static constexpr int ImageSlot = 1;
    static constexpr int LabelSlot = 2;

    ScadaObject(ScadaScene *scene, ScadaObjectLoadData_t *record, ScadaItemType type);
    // A schedule item: the object builds its own component record around the
    // schedule record's geometry.
    ScadaObject(ScadaScene *scene, ScheduleItemLoadData_t *record, ScadaItemType type);
    ~ScadaObject() override;

    void setCommInterface(Comm *comm);
    Comm *commInterface() const { return m_comm; }
    // One refresh: read the tags, then show the selected image.
    virtual void scadaobj_update();

    ScadaObjectLoadData_t *bLoadData() const { return m_record; }
    bool objectAddSuccesful() const { return m_componentFound; }
    ScadaItemType objectItemType() const { return m_itemType; }
    qint64 tagId(int slot) const { return m_tagIds[size_t(slot)]; }
    double inputValue(int slot) const { return m_inputValues[size_t(slot)]; }
    double outputValue(int slot) const { return m_outputValues[size_t(slot)]; }
    int currentImageIndex() const { return m_imageIndex; }

    // Requests the page engine takes on its next pass: the target page id
    // plus 3 (0 for none), and a web link (null for none).
    int pendingPageTarget() const { return m_pendingPage; }
    void setPendingPageTarget(int target) { m_pendingPage = target; }
    QString pendingWebLink() const { return m_pendingWebLink; }
    void setPendingWebLink(const QString &link) { m_pendingWebLink = link; }

    void flipHorizontal(bool on);
    void flipVertical(bool on);
    void rotateItem(double angle) { setRotation(angle); }

protected:
    void readTagValues();
    int getImageIndex() const;
    void scadaobj_imageindex_update(int index);

private:
    void init(ScadaScene *scene);
    void initVars();
    void initItemGeometry();

    std::array<qint64, SlotCount> m_tagIds{};
    std::array<double, SlotCount> m_inputValues{};
    std::array<double, SlotCount> m_outputValues{};
    Comm *m_comm = nullptr;
    int m_pendingPage = 0;
    QString m_pendingWebLink;
    ScadaScene *m_scene = nullptr;
    // A schedule item's component record; the page's records are not ours.
    std::unique_ptr<ScadaObjectLoadData_t> m_ownRecord;
    ScadaObjectLoadData_t *m_record = nullptr;
    ScheduleItemLoadData_t *m_scheduleRecord = nullptr;
    QLabel *m_imageLabel = nullptr;
    QMovie *m_movie = nullptr;
    QBuffer *m_buffer = nullptr;
    ScadaItemType m_itemType = ITEM_SCADAOBJECT;
    int m_imageIndex = -1;
    bool m_componentFound = false;
    // The component may be unloaded or reloaded while the page is open.
    QPointer<ScadaComponentData> m_component;
};

} // namespace station

#endif
