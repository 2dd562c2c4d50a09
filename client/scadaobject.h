#ifndef STATION_SCADAOBJECT_H
#define STATION_SCADAOBJECT_H

#include "rootitem.h"

#include <QGraphicsProxyWidget>
#include <QPointer>

#include <array>
#include <memory>

struct AlarmLog;
class QAction;
class QBuffer;
class QLabel;
class QMenu;
class QMovie;
class ScadaComponentData;

namespace station {

class Comm;
class NoticeIconLabel;
class ScaMacro;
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

    // The object macro's access to the value banks: 'i' input, 'o' output,
    // 's' event and 'w' write values; null for another kind or a slot out of
    // range.
    double *macroBank(char kind, int slot);
    double eventValue(int slot) const { return m_eventValues[size_t(slot)]; }
    double writeValue(int slot) const { return m_writeValues[size_t(slot)]; }
    ScaMacro *macro() const { return m_macro.get(); }
    // Runs the macro, when the record has one.
    void executeMacro();

    // Requests the page engine takes on its next pass: the target page id
    // plus 3 (0 for none), and a web link (null for none).
    int pendingPageTarget() const { return m_pendingPage; }
    void setPendingPageTarget(int target) { m_pendingPage = target; }
    QString pendingWebLink() const { return m_pendingWebLink; }
    void setPendingWebLink(const QString &link) { m_pendingWebLink = link; }

    void flipHorizontal(bool on);
    void flipVertical(bool on);
    void rotateItem(double angle) { setRotation(angle); }

    // ---- operator events and actions ----
    // Event actions of the record.
    enum EventAction { ActionSet = 0, ActionClear = 1, ActionToggle = 2, ActionLoadValue = 3,
                       ActionNextPage = 4, ActionPrevPage = 5, ActionGoPage = 6, ActionGoLink = 7 };
    // "Set value" is offered: slot 0 bound and the action LOADVALUE.
    bool valueSetMode() const { return m_valueSetMode; }
    QAction *webLinkAction() const { return m_webLinkAction; }
    QAction *setValueAction() const { return m_setValueAction; }
    // The context menu of the object; the caller owns it.
    QMenu *createPopupMenu();
    bool isGuest() const;
    // The active alarm of one of the object's tags, or null.
    AlarmLog *getIsAlarmed() const { return m_alarm; }
    void setIsAlarmed(AlarmLog *alarm) { m_alarm = alarm; }
    NoticeIconLabel *noticeIcon() const { return m_noticeIcon; }
    // The last tag read found the device connection down: writes are refused.
    bool stateNegative() const { return m_stateNegative; }
    // The warning shown instead of a write while the connection is down.
    static void connectWarning();
    // Only http, https and mailto URLs and saved report queries ("{...}").
    static bool isOpenableWebLink(const QString &link);

signals:
    void MousePressed();
    void MouseReleased();
    void KeyEntered();

public slots:
    void scadaobj_event_Clicked();
    void scadaobj_KeyReleased() {}
    void goWebLink();
    void setRegisterValue();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    // A schedule item's click; the schedule item edits its words.
    virtual void editSchedule() {}

    void readTagValues();
    int getImageIndex() const;
    void scadaobj_imageindex_update(int index);

private:
    void init(ScadaScene *scene);
    void initVars();
    void initItemGeometry();
    void initEvents();
    void initNoticeIcon();
    // Left presses that reach the object's action.
    bool reactsToPress() const;
    // Runs the macro over the value to write and sends write value 0 to the
    // event target, unless the device connection is down.
    void writeEventValue(double value);
    void scadaobj_sense_clicked();

    std::array<qint64, SlotCount> m_tagIds{};
    std::array<double, SlotCount> m_inputValues{};
    std::array<double, SlotCount> m_outputValues{};
    std::array<double, SlotCount> m_eventValues{};
    std::array<double, SlotCount> m_writeValues{};
    std::unique_ptr<ScaMacro> m_macro;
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
    QAction *m_webLinkAction = nullptr;
    QAction *m_setValueAction = nullptr;
    NoticeIconLabel *m_noticeIcon = nullptr;
    AlarmLog *m_alarm = nullptr;
    bool m_valueSetMode = false;
    bool m_stateNegative = false;
    // The component may be unloaded or reloaded while the page is open.
    QPointer<ScadaComponentData> m_component;
};

} // namespace station

#endif
