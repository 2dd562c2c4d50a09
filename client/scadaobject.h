#ifndef STATION_SCADAOBJECT_H
#define STATION_SCADAOBJECT_H

#include "rootitem.h"

#include <QGraphicsProxyWidget>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QVector>

#include <array>
#include <memory>

struct AlarmLog;
class QAction;
class QBuffer;
class QLabel;
class QMenu;
class QMovie;
class ImageData;
class ScadaComponentData;
struct AlarmLog;

namespace station {

class Comm;
class ExpressionEvaluator;
class NoticeIconLabel;
class ScaMacro;
class ScadaScene;

// One component symbol on a live page: it reads its bound tags from the
// station's tag table on every refresh of the page engine and shows the image
// its image tag selects, its label, geometry, mask, status overlays, tooltip
// and the notice of an active alarm. A missing component shows the loader's
// downloading animation in a small box until it arrives.
class ScadaObject : public QGraphicsProxyWidget, public RootItem
{
    Q_OBJECT
public:
    static constexpr int SlotCount = 18;
    // Slots of the image index and of the label value.
    static constexpr int ImageSlot = 1;
    static constexpr int LabelSlot = 2;
    static constexpr int PosXSlot = 3;
    static constexpr int PosYSlot = 4;
    static constexpr int WidthSlot = 5;
    static constexpr int HeightSlot = 6;
    static constexpr int RotationSlot = 7;
    static constexpr int MaskColorSlot = 9;
    static constexpr int MaskOpacitySlot = 10;
    // Longest label format, in bytes of the local encoding.
    static constexpr int MaxLabelBytes = 511;
    // Largest decoded image (ARGB) a component may show.
    static constexpr qint64 MaxImageBytes = qint64(64) << 20;
    // Side of the box a pending component is shown in, at most.
    static constexpr int PendingBoxSize = 50;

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
    // How often the image was built (decoded or a movie made).
    int imageBuildCount() const { return m_imageBuilds; }
    QString labelText() const { return m_labelText; }
    // The label showing the component's image; the text label lies on it.
    QLabel *imageLabel() const { return m_imageLabel; }
    QLabel *textLabel() const { return m_textLabel; }
    // The active alarm of one of the object's tags, or null.
    AlarmLog *getIsAlarmed() const;
    bool notReady() const { return m_notReady; }
    bool notAllowed() const { return m_notAllowed; }
    bool disconnected() const { return m_disconnected && m_stateNegative; }

    // The tooltip with "${id}" replaced by tag values and "#{expr}" by the
    // expression's value with two decimals.
    // complete: false when the page's pass ran out before the expressions.
    QString getTooltipString(const QString &text, bool *complete = nullptr);
    QString getTagValueString(int tagId) const;
    // The alarm notice's text for an alarm of this object's tags.
    static QString alarmTooltip(const AlarmLog &alarm);

    // Looks the component up again; true when it is loaded.
    bool updateComponentData();
    // Period of the pending component's poll; tests shorten it.
    static void setComponentPollInterval(int ms);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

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
    // Null until an alarm of the object's tags was shown.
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
    void checkComponentArrived();
    void scadaobj_event_Clicked();
    void scadaobj_KeyReleased() {}
    void goWebLink();
    void setRegisterValue();

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    // A schedule item's click; the schedule item edits its words.
    virtual void editSchedule() {}

    void readTagValues();
    void updateTooltip();
    int getImageIndex() const;
    void apply_tagValues();
    void updateObjectGeometry();
    void scadaobj_imageindex_update(int index);

private:
    void init(ScadaScene *scene);
    void initVars();
    void initItemGeometry();
    void initItemLabel();
    void placeTextLabel();
    void initOthers();
    void updateNotice();
    NoticeIconLabel *ensureNoticeIcon();
    // The notice icon is shown and holds the point (item coordinates).
    bool noticeIconAt(const QPointF &pos) const;
    void repaintWhenChanged();
    QSize displaySize() const;
    void showImage(const ImageData &image);
    void showMovie(const QByteArray &bytes);
    void dropMovie();
    void initEvents();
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
    QLabel *m_textLabel = nullptr;
    NoticeIconLabel *m_noticeIcon = nullptr;
    QMovie *m_movie = nullptr;
    QBuffer *m_buffer = nullptr;
    QTimer m_componentTimer;
    int m_maxWidth = -1;
    int m_maxHeight = -1;
    int m_roles = 0;
    ScadaItemType m_itemType = ITEM_SCADAOBJECT;
    int m_imageIndex = -1;
    int m_imageBuilds = 0;
    bool m_componentFound = false;
    bool m_imageListChanged = false;
    QString m_labelText;
    // The label's format, at most MaxLabelBytes in the local encoding.
    QString m_labelFormat;
    bool m_notReady = false;
    bool m_notAllowed = false;
    bool m_disconnected = false;
    bool m_stateNegative = false;
    // The tag whose alarm was found in the last pass (-1 for none): alarm
    // records are replaced with each list from the server, so the pointer is
    // looked up when needed.
    int m_alarmTag = -1;
    // Tooltip expressions, made on first use.
    std::unique_ptr<ExpressionEvaluator> m_evaluator;
    // The tag entries the tooltip showed last time: an unchanged table
    // leaves the tooltip as it is (the refresh runs every 500 ms).
    QByteArray m_tooltipTags;
    bool m_tooltipBuilt = false;
    bool m_tooltipDue = false; // evaluate again though no tag changed
    // The tag ids the tooltip names, found once: the text never changes.
    QVector<int> m_tooltipIds;
    // The label value last formatted.
    double m_labelValue = 0;
    bool m_labelBuilt = false;
    // What the alarm notice last showed: alarm id, state and times.
    QByteArray m_noticeKey;
    QAction *m_webLinkAction = nullptr;
    QAction *m_setValueAction = nullptr;
    bool m_valueSetMode = false;
    // The component may be unloaded or reloaded while the page is open.
    QPointer<ScadaComponentData> m_component;
    // The component's images, or the loader's downloading animation; not owned.
    QList<ImageData *> m_images;
    // Still pictures shown at the current size, by image index.
    QHash<int, QPixmap> m_pictures;
    // What paint() drew over the image last time.
    struct PaintState
    {
        double mask = 0;
        double opacity = 0;
        bool notReady = false;
        bool notAllowed = false;
        bool disconnected = false;
        bool operator==(const PaintState &o) const
        {
            return mask == o.mask && opacity == o.opacity && notReady == o.notReady && notAllowed == o.notAllowed
                && disconnected == o.disconnected;
        }
    };
    PaintState m_painted;
};

} // namespace station

#endif
