/*
 * Shows one page item: a component image with an optional tag-formatted text label, drawn through
 * a graphics proxy whose label widget is rendered by paint() instead of being embedded. Each pass
 * of scadaobj_update reads the bound tags through Comm into the input and output banks, runs the
 * object's macro over them, formats the label, applies position, size and rotation from the
 * outputs, refreshes the alarm notice icon and then picks the image, repainting only what changed.
 * Still images are decoded once per display size and shared through QPixmapCache, while possibly
 * animated ones play through a QMovie reading a QBuffer. Operator presses, releases or keys write
 * values to the event target tag, or store a page or web link request in m_pendingPage or
 * m_pendingWebLink. An object whose component is not loaded yet polls the loader on a timer and
 * shows the loader's placeholder meanwhile.
 */
#include "scadaobject.h"

#include "alarmhandler.h"
#include "comm.h"
#include "alarmhandler.h"
#include "ackalarmdialog.h"
#include "noticeiconlabel.h"
#include "valuesetdialog.h"
#include "componentloader.h"
#include "coreapp.h"
#include "expressionevaluator.h"
#include "imagedata.h"
#include "labelformat.h"
#include "projectsettings.h"
#include "scadacomponentdata.h"
#include "scadascene.h"
#include "tagchannelitemmodel.h"
#include "scamacro.h"

#include <QAction>
#include <QBuffer>
#include <QDataStream>
#include <QDateTime>
#include <QDebug>
#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <QImageReader>
#include <QMenu>
#include <QMessageBox>
#include <QUrl>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QRegularExpression>
#include <QScreen>
#include <QTextCodec>
#include <QToolTip>
#include <QVariant>

#include <cmath>

namespace station {

namespace {

// Poll period in ms for objects whose component is missing; initOthers reads it once when an
// object is built, so setComponentPollInterval affects only objects made afterward.
int g_componentPollMs = 1000;

// GIF, MNG and images with no suffix are treated as possibly animated and go to QMovie instead of
// the shared still-picture cache; the suffix is compared in lower case.
bool mayBeAnimated(const ImageData &image)
{
    const QString suffix = image.suffix.toLower();
    return suffix == QLatin1String("gif") || suffix == QLatin1String("mng") || suffix.isEmpty();
}

// False (with one log line) for an image that would decode past the limit.
bool decodableSize(const QByteArray &bytes)
{
    // Only the header is read for the size, so nothing is decoded. A 10000 x 10000 image counts as
    // 400,000,000 bytes at 4 bytes per pixel; qint64 keeps the product from overflowing. An
    // unreadable size is invalid and passes.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QSize size = QImageReader(&buffer).size();
    if (size.isValid() && qint64(size.width()) * size.height() * 4 > ScadaObject::MaxImageBytes) {
        qWarning() << "Component image refused:" << size.width() << "x" << size.height()
                   << "would decode past" << ScadaObject::MaxImageBytes << "bytes";
        return false;
    }
    return true;
}

// Still pictures are decoded once per size for all objects showing them.
// Keyed by the bytes' hash and size: a reloaded component with other
// pictures gets other keys.
QString pixmapKey(const QByteArray &bytes, const QSize &size)
{
    // Both the byte count and the display size enter the key, so the same picture shown at 64x48
    // and at 32x32 is decoded and cached twice under different keys.
    return QStringLiteral("scadaobject/%1/%2/%3x%4")
        .arg(qHash(bytes))
        .arg(bytes.size())
        .arg(size.width())
        .arg(size.height());
}

// Decodes the picture at the size and keeps it under the key.
QPixmap decodeShared(const QByteArray &bytes, const QSize &size, const QString &key)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // With a usable size the decoder scales while reading, so the cached pixmap already has the
    // label's size; an empty or invalid size decodes at natural size.
    if (size.isValid() && !size.isEmpty())
        reader.setScaledSize(size);
    const QPixmap picture = QPixmap::fromImage(reader.read());
    // A failed decode gives a null pixmap that is neither cached nor usable; showImage then falls
    // back to showMovie.
    if (!picture.isNull())
        QPixmapCache::insert(key, picture);
    return picture;
}

// The text cut to at most maxBytes in the local encoding, at a character
// boundary.
QString cutToLocalBytes(const QString &text, int maxBytes)
{
    QTextCodec *codec = QTextCodec::codecForLocale();
    // Fast path when the whole text already fits. Otherwise the loop adds one character at a time,
    // keeping a surrogate pair together so it is never split. For a UTF-8 locale and maxBytes 5,
    // "aé€" keeps "a" (1) and "é" (2); "€" needs 3 more bytes, 6 > 5, so the result is "aé".
    if (codec->fromUnicode(text).size() <= maxBytes)
        return text;
    QString out;
    int bytes = 0;
    for (int i = 0; i < text.size();) {
        const int n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const int size = codec->fromUnicode(text.mid(i, n)).size();
        if (bytes + size > maxBytes)
            break;
        out += text.mid(i, n);
        bytes += size;
        i += n;
    }
    return out;
}

} // namespace

void ScadaObject::setComponentPollInterval(int ms)
{
    // Only objects built after this call pick up the new period, through initOthers.
    g_componentPollMs = ms;
}

// The object reads the engine's record in place and does not own it.
ScadaObject::ScadaObject(ScadaScene *scene, ScadaObjectLoadData_t *record, ScadaItemType type)
    : RootItem(record->rootData)
    , m_record(record)
    , m_itemType(type)
{
    init(scene);
}

// A schedule record carries no object fields of its own, so the object builds a private
// ScadaObjectLoadData_t from its root data, with a default "%.3f" label format and font.
// m_ownRecord owns it, and m_record points at it so the rest of the code reads a single record
// type; m_scheduleRecord keeps the schedule tags.
ScadaObject::ScadaObject(ScadaScene *scene, ScheduleItemLoadData_t *record, ScadaItemType type)
    : RootItem(record->rootData)
    , m_ownRecord(new ScadaObjectLoadData_t)
    , m_scheduleRecord(record)
    , m_itemType(type)
{
    m_ownRecord->rootData = record->rootData;
    m_ownRecord->labelText = QStringLiteral("%.3f");
    m_ownRecord->labelStyleSheet = QStringLiteral("font: 22px \"Arial\";");
    m_record = m_ownRecord.get();
    init(scene);
}

ScadaObject::~ScadaObject()
{
    // The image label is created without a parent and never embedded, so the object deletes it
    // here; the text label and notice icon are its children and go with it.
    delete m_imageLabel;
}

void ScadaObject::init(ScadaScene *scene)
{
    m_scene = scene;
    // The order matters: initVars fills m_tagIds before initEvents and initItemLabel test them,
    // m_componentFound must be set before initItemGeometry calls displaySize, and the macro is
    // made last so it sees a complete object.
    initVars();
    setAcceptHoverEvents(true);
    // A schedule item draws its own icon: nothing to look up or wait for.
    m_componentFound = m_itemType == ITEM_SCHEDULER || updateComponentData();
    initEvents();
    initItemGeometry();
    initOthers();
    m_macro.reset(new ScaMacro(this));
    // Shows the first image; updateComponentData set m_imageListChanged, so an image that the
    // loader returned is shown even if m_imageIndex already equals 0.
    scadaobj_imageindex_update(0);
}

void ScadaObject::initVars()
{
    const ScadaObjectLoadData_t &r = *m_record;
    // Each position is one slot: the slot constants used elsewhere (ImageSlot, LabelSlot, PosXSlot
    // and the others) index this list, so the order here and those constants must stay aligned.
    m_tagIds = {r.tagID_eventTarget, r.tagID_image,    r.tagID_label,     r.tagID_posx,      r.tagID_posy,
                r.tagID_width,       r.tagID_height,   r.tagID_rotAng,    r.tagID_txtColor,  r.tagID_maskColor,
                r.tagID_maskOpac,    r.tagID_cusProp1, r.tagID_cusProp2,  r.tagID_cusProp3,  r.tagID_cusProp4,
                r.tagID_cusProp5,    r.tagID_cusProp6, r.tagID_cusProp7};
    // Before the first pass every slot reads 0, so the first image index is 0 and the label shows
    // 0 formatted.
    m_inputValues.fill(0);
    m_outputValues.fill(0);
}

bool ScadaObject::updateComponentData()
{
    ComponentLoader *loader = ComponentLoader::instance();
    // Gives null while the component is not loaded. Setting m_imageListChanged makes the next
    // image update drop cached pictures and redraw even at an unchanged index. On a miss the
    // loader's error image, when there is one, is the only image.
    m_component = loader->componentWithUid(m_record->componentUid);
    m_imageListChanged = true;
    if (m_component) {
        m_images = m_component->images();
        return true;
    }
    m_images.clear();
    if (ImageData *pending = loader->loadErrorImage())
        m_images << pending;
    return false;
}

void ScadaObject::initItemGeometry()
{
    setZValue(scadaItemZVal());
    // flipHorizontal builds its transform from the stored vertical flag and flipVertical from the
    // horizontal one, so after both calls the transform carries both flips.
    flipHorizontal(scadaItemHFlipped());
    flipVertical(scadaItemVFlipped());
    m_imageLabel = new QLabel;
    m_imageLabel->setObjectName(QStringLiteral("m_widgetLabel"));
    // Transparent without a style sheet of its own: one per label made page
    // creation several times slower.
    m_imageLabel->setScaledContents(true);
    m_imageLabel->setAttribute(Qt::WA_TranslucentBackground);
    // Without a screen 1920x1080 is assumed; items are capped at three screens, e.g. 5760 x 3240,
    // here and again in every pass by updateObjectGeometry.
    const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize(1920, 1080);
    m_maxWidth = qRound(3.0 * screen.width());
    m_maxHeight = qRound(3.0 * screen.height());
    setScadaItemW(qMin(scadaItemW(), m_maxWidth));
    setScadaItemH(qMin(scadaItemH(), m_maxHeight));
    const QSize size = displaySize();
    m_imageLabel->setGeometry(0, 0, size.width(), size.height());
    initItemLabel();
    // Not embedded: an embedded widget is a window of its own with its own
    // backing store, which made a page of thousands of objects take many
    // seconds to come up. paint() renders the label, and the object gives
    // the notice icon its tooltip and menu.
    setGeometry(QRectF(QPointF(0, 0), size));
    calculateRotation();
    rotateItem(scadaItemRotation());
}

void ScadaObject::initItemLabel()
{
    // Without a valid label tag or a label text no text label is made: m_textLabel stays null and
    // every later label step checks for that.
    if (!TagIdCheck::isValidTagId(m_tagIds[LabelSlot]) || m_record->labelText.isEmpty())
        return;
    m_labelFormat = cutToLocalBytes(m_record->labelText, MaxLabelBytes);
    m_textLabel = new QLabel(m_imageLabel);
    placeTextLabel();
    m_textLabel->setStyleSheet(m_record->labelStyleSheet);
    m_textLabel->setFocusPolicy(Qt::NoFocus);
    m_textLabel->setAlignment(Qt::AlignTop);
    m_textLabel->raise();
    setFocusPolicy(Qt::ClickFocus);
    // m_labelBuilt is still false, so the first pass formats the real value even if it is 0.
    m_labelText = LabelFormat::apply(m_labelFormat, 0.0);
    m_textLabel->setText(m_labelText);
}

void ScadaObject::placeTextLabel()
{
    // A fixed size: a new text then asks no layout of its parent, which
    // would post one event per object and pass, each searching the queue.
    m_textLabel->setFixedSize(qMax(0, scadaItemW()), qMax(0, scadaItemH() - m_record->lofy));
    m_textLabel->move(m_record->lofx, m_record->lofy);
}

void ScadaObject::initOthers()
{
    setToolTip(m_record->tooltip);
    // The timer runs only while the component is missing; checkComponentArrived stops it once
    // found and scadaobj_update restarts it if the component disappears.
    m_componentTimer.setInterval(g_componentPollMs);
    connect(&m_componentTimer, &QTimer::timeout, this, &ScadaObject::checkComponentArrived);
    if (!m_componentFound)
        m_componentTimer.start();
}

NoticeIconLabel *ScadaObject::ensureNoticeIcon()
{
    // Made with the first alarm: a page of thousands of objects rarely has
    // more than a few alarmed, and each icon is a widget to build.
    if (!m_noticeIcon) {
        // Parented to the image label so paint() renders it with the label and it is deleted with
        // it. It sits at x 16, leaving the top-left 16 x 16 corner to the status marks drawn by
        // paint(). The "icon" property holds the current resource path so updateNotice swaps the
        // pixmap only when it changes.
        m_noticeIcon = new NoticeIconLabel(m_imageLabel);
        m_noticeIcon->setParentObject(this);
        m_noticeIcon->setObjectName(QStringLiteral("noticeIcon"));
        m_noticeIcon->setPixmap(QPixmap(QStringLiteral(":/images/imageNotFound.png")));
        m_noticeIcon->setProperty("icon", QStringLiteral(":/images/imageNotFound.png"));
        m_noticeIcon->setScaledContents(true);
        m_noticeIcon->setGeometry(16, 0, 16, 16);
        m_noticeIcon->hide();
    }
    return m_noticeIcon;
}

bool ScadaObject::noticeIconAt(const QPointF &pos) const
{
    // The label sits at the item's origin, so the icon's geometry in label coordinates is also its
    // rectangle in item coordinates.
    return m_noticeIcon && !m_noticeIcon->isHidden() && m_noticeIcon->geometry().contains(pos.toPoint());
}

bool ScadaObject::event(QEvent *event)
{
    // The scene offers a proxy its help event first.
    if (event->type() == QEvent::GraphicsSceneHelp) {
        auto *help = static_cast<QGraphicsSceneHelpEvent *>(event);
        // The icon is not a live widget in the scene and gets no help event of its own; the object
        // shows its tooltip when the point is over it, and otherwise the base class shows the
        // object's own tooltip.
        if (noticeIconAt(mapFromScene(help->scenePos()))) {
            QToolTip::showText(help->screenPos(), m_noticeIcon->toolTip(), help->widget());
            help->accept();
            return true;
        }
    }
    return QGraphicsProxyWidget::event(event);
}

void ScadaObject::checkComponentArrived()
{
    // Each timer tick retries the lookup and then runs a full pass, so tags keep refreshing while
    // the placeholder shows.
    m_componentFound = updateComponentData();
    if (m_componentFound)
        m_componentTimer.stop();
    scadaobj_update();
}

void ScadaObject::setCommInterface(Comm *comm)
{
    m_comm = comm;
    // The roles are captured once here; isGuest asks Comm again on each call.
    m_roles = comm ? comm->getRoles() : 0;
}

void ScadaObject::flipHorizontal(bool on)
{
    // Scale -1 mirrors about the item's origin, the top-left corner, not its centre.
    setTransform(QTransform::fromScale(on ? -1 : 1, scadaItemVFlipped() ? -1 : 1));
    setScadaItemHFlipped(on);
}

void ScadaObject::flipVertical(bool on)
{
    setTransform(QTransform::fromScale(scadaItemHFlipped() ? -1 : 1, on ? -1 : 1));
    setScadaItemVFlipped(on);
}

void ScadaObject::scadaobj_update()
{
    if (m_itemType == ITEM_SCHEDULER) {
        // Schedule items only keep their tags requested.
        if (m_comm && m_scheduleRecord) {
            // The value read is discarded; only the read itself matters for these tags.
            for (int id : qAsConst(m_scheduleRecord->scheduleTags)) {
                QVariant value;
                if (TagIdCheck::isValidTagId(id))
                    m_comm->bus_read_etiket_value(&value, ulong(id));
            }
        }
        update(); // the clock moves with the page, though nothing else repaints
        return;
    }
    // A reloaded component folder drops the component under the object.
    if (m_componentFound && !m_component) {
        // A new lookup; if the component is still absent the placeholder replaces its images and
        // polling starts again.
        m_componentFound = updateComponentData();
        if (!m_componentFound)
            m_componentTimer.start();
    }
    // The order matters: the banks are filled, the macro may rewrite outputs, the image index and
    // geometry are taken from those outputs, and the image is shown last, after a size change has
    // set m_imageListChanged.
    readTagValues();
    // A value the user may not read is not shown (set here, not in paint:
    // a change of visibility asks for another paint).
    if (m_textLabel && m_textLabel->isHidden() != m_notAllowed) {
        m_textLabel->setVisible(!m_notAllowed);
        update();
    }
    updateTooltip();
    executeMacro();
    const int index = getImageIndex();
    apply_tagValues();
    updateObjectGeometry();
    setPos(scadaItemX() + xOffset(), scadaItemY() + yOffset());
    updateNotice();
    scadaobj_imageindex_update(index);
    repaintWhenChanged();
}

void ScadaObject::repaintWhenChanged()
{
    // The image and the label repaint themselves when they change; what
    // paint() adds on top (mask, status mark) asks for a repaint only when
    // it changed: a pass over an unchanged page paints nothing.
    const bool disconnectedMark = m_stateNegative && m_disconnected && ProjectSettings::instance()->drawConnectFailOverlay();
    // Mask colour, mask opacity and the three status flags are compared as a whole; any
    // difference, e.g. a new mask value, causes exactly one repaint.
    const PaintState now{m_outputValues[MaskColorSlot], m_outputValues[MaskOpacitySlot], m_notReady, m_notAllowed,
                         disconnectedMark};
    if (now == m_painted)
        return;
    m_painted = now;
    update();
}

void ScadaObject::readTagValues()
{
    // The notice follows the first bound slot, in slot order, whose tag is alarmed; -1 means none.
    int alarmTag = -1;
    for (int slot = 0; slot < SlotCount; ++slot) {
        const qint64 id = m_tagIds[size_t(slot)];
        if (!TagIdCheck::isValidTagId(id) || !m_comm) {
            // Only the input bank is reset for an unbound slot: a value a macro wrote into the
            // output bank stays there.
            m_inputValues[size_t(slot)] = 0;
            continue;
        }
        QVariant value;
        const quint32 state = m_comm->bus_read_etiket_value(&value, ulong(id));
        if (alarmTag < 0 && AlarmHandler::instance()->isTagAlarmed(int(id)))
            alarmTag = int(id);
        // These flags are overwritten per slot, so after the loop they describe the last bound
        // slot read. NotYetReceived means not ready; quint32(-1) means not allowed.
        m_notReady = state == Comm::NotYetReceived;
        m_notAllowed = !m_notReady && state == quint32(-1);
        const pEtiketItem_t *entry = m_comm->tagEntry(int(id));
        // A negative entry type marks the tag as failed; m_disconnected, once set, stays set until
        // a slot's entry leaves the negative state.
        if (entry && qint32(entry->Type) < 0) {
            if (m_comm->check_etiket_disconnected(ulong(id)))
                m_disconnected = true;
            m_stateNegative = true;
        } else {
            if (m_stateNegative)
                m_disconnected = false;
            m_stateNegative = false;
        }
        // Inputs keep what the server sent; outputs start from it and the macro may change them.
        m_inputValues[size_t(slot)] = m_outputValues[size_t(slot)] = value.toDouble();
    }
    m_alarmTag = alarmTag;
}

void ScadaObject::updateTooltip()
{
    // Text without any ${...} reference never changes, so nothing is rebuilt.
    if (!m_record->tooltip.contains(QLatin1String("${")))
        return;
    // The tags the text names, read as the evaluation would (which keeps
    // them requested); their entries decide whether anything changed.
    if (!m_tooltipBuilt) {
        // The ids are collected once; a reference such as "1.5" fails toInt and is kept as 0.
        static const QRegularExpression tagRef(QStringLiteral("\\$\\{([0-9.,]+)\\}"));
        QRegularExpressionMatchIterator it = tagRef.globalMatch(m_record->tooltip);
        while (it.hasNext()) {
            bool ok = false;
            const int id = it.next().captured(1).toInt(&ok);
            m_tooltipIds << (ok ? id : 0);
        }
    }
    QByteArray entries;
    if (m_comm) {
        entries.reserve(m_tooltipIds.size() * int(sizeof(pEtiketItem_t)));
        for (int id : qAsConst(m_tooltipIds)) {
            if (const pEtiketItem_t *entry = m_comm->tagEntry(id)) {
                QVariant value;
                m_comm->bus_read_etiket_value(&value, ulong(id));
                // The raw entries of the referenced tags form a snapshot; an identical snapshot
                // and no unfinished expression from the last pass mean the tooltip cannot have
                // changed.
                entries.append(reinterpret_cast<const char *>(entry), sizeof *entry);
            }
        }
    }
    if (m_tooltipBuilt && !m_tooltipDue && entries == m_tooltipTags)
        return;
    m_tooltipTags = entries;
    m_tooltipBuilt = true;
    bool complete = true;
    const QString text = getTooltipString(m_record->tooltip, &complete);
    // The page's pass ran out before its expressions: the last text stays
    // until a later pass.
    m_tooltipDue = !complete;
    // An incomplete evaluation keeps the previous tooltip; m_tooltipDue forces a rebuild on the
    // next pass.
    if (complete && text != toolTip())
        setToolTip(text);
}

QString ScadaObject::getTooltipString(const QString &text, bool *complete)
{
    static const QRegularExpression tagRef(QStringLiteral("\\$\\{([0-9.,]+)\\}"));
    QString out = text;
    QRegularExpressionMatchIterator it = tagRef.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        bool ok = false;
        int id = m.captured(1).toInt(&ok);
        if (!ok)
            id = 0;
        if (!TagIdCheck::isValidTagId(id))
            continue; // not a tag: stays as written
        // replace() changes every occurrence of this same reference at once, so a later match of
        // it finds nothing left to replace.
        out.replace(m.captured(0), getTagValueString(id));
    }
    if (!out.contains(QLatin1String("#{")))
        return out;
    // Made on first use: most tooltips hold no expression.
    if (!m_evaluator) {
        m_evaluator = std::make_unique<ExpressionEvaluator>();
        // The budget comes from the scene, so a page's objects draw on it together; without a
        // scene there is no budget.
        m_evaluator->setBudget(m_scene ? m_scene->expressionBudget() : nullptr);
    }
    const std::optional<QString> result
        = m_evaluator->replaceExpressions(out, ExpressionEvaluator::expressionKeys(text));
    if (complete)
        *complete = result.has_value();
    return result.value_or(out);
}

QString ScadaObject::getTagValueString(int tagId) const
{
    // The states are checked in order: loading, not allowed, disconnected (negative entry type),
    // then the value as text.
    if (!m_comm || !TagIdCheck::isValidTagId(tagId))
        return tr("Loading..");
    QVariant value;
    const quint32 state = m_comm->bus_read_etiket_value(&value, ulong(tagId));
    if (state == Comm::NotYetReceived)
        return tr("Loading..");
    if (state == quint32(-1))
        return tr("Not Allowed");
    const pEtiketItem_t *entry = m_comm->tagEntry(tagId);
    if (entry && qint32(entry->Type) < 0)
        return tr("Disconnected");
    return value.toString();
}

double *ScadaObject::macroBank(char kind, int slot)
{
    // Out-of-range slots and unknown bank letters give null instead of a pointer.
    if (slot < 0 || slot >= SlotCount)
        return nullptr;
    switch (kind) {
    case 'i': return &m_inputValues[size_t(slot)];
    case 'o': return &m_outputValues[size_t(slot)];
    case 's': return &m_eventValues[size_t(slot)];
    case 'w': return &m_writeValues[size_t(slot)];
    default: return nullptr;
    }
}

void ScadaObject::executeMacro()
{
    if (m_macro && !m_record->macro.isEmpty())
        m_macro->execute_macro();
}

int ScadaObject::getImageIndex() const
{
    const int count = m_images.size();
    const double value = m_outputValues[ImageSlot];
    // The value is truncated and clamped: with 3 images, 1.7 gives 1, 5 gives 2, and -1 or NaN
    // gives 0.
    if (!(value > 0) || count == 0) // NaN too
        return 0;
    if (value >= count)
        return count - 1;
    return int(value);
}

void ScadaObject::apply_tagValues()
{
    const double labelValue = m_outputValues[LabelSlot];
    // Formatting is the costly part of a pass: only a new value is formatted.
    const bool sameLabel = m_labelBuilt && (labelValue == m_labelValue || (labelValue != labelValue && m_labelValue != m_labelValue));
    if (TagIdCheck::isValidTagId(m_tagIds[LabelSlot]) && !sameLabel) {
        m_labelBuilt = true;
        m_labelValue = labelValue;
        const double value = labelValue;
        // A "%dt(...)" format shows the value as seconds since the epoch, clamped to plus or minus
        // 1e12, using the text between "%dt(" and ")" as the date format; text around it is
        // dropped, and 0 shows "No connection".
        const int at = m_labelFormat.indexOf(QLatin1String("%dt("));
        const int close = at < 0 ? -1 : m_labelFormat.indexOf(QLatin1Char(')'), at + 4);
        QString text;
        if (at >= 0 && close >= 0) {
            text = value == 0 ? tr("No connection")
                              : QDateTime::fromSecsSinceEpoch(qint64(qBound(-1e12, value, 1e12))).toString(m_labelFormat.mid(at + 4, close - at - 4));
        } else {
            text = LabelFormat::apply(m_labelFormat, value);
        }
        if (text != m_labelText) {
            m_labelText = text;
            if (m_textLabel) {
                m_textLabel->setText(text);
                update();
            }
        }
    }
    const auto bound = [this](int slot) { return TagIdCheck::isValidTagId(m_tagIds[size_t(slot)]); };
    // Infinite or NaN values give 0; others are bounded to plus or minus 1e9 before truncation, so
    // the int conversion cannot overflow.
    const auto clampInt = [](double v) { return std::isfinite(v) ? int(qBound(-1e9, v, 1e9)) : 0; };
    if (bound(PosXSlot))
        setScadaItemX(clampInt(m_outputValues[PosXSlot]));
    if (bound(PosYSlot))
        setScadaItemY(clampInt(m_outputValues[PosYSlot]));
    // Only a new size needs the image built again.
    if (bound(WidthSlot) && clampInt(m_outputValues[WidthSlot]) != scadaItemW()) {
        setScadaItemW(clampInt(m_outputValues[WidthSlot]));
        m_imageListChanged = true;
    }
    if (bound(HeightSlot) && clampInt(m_outputValues[HeightSlot]) != scadaItemH()) {
        setScadaItemH(clampInt(m_outputValues[HeightSlot]));
        m_imageListChanged = true;
    }
    if (bound(RotationSlot)) {
        // The tag adds to the stored base rotation modulo 360: base 90 and tag 450 give 180, and
        // tag -30 gives 60, since % keeps the sign.
        const double angle = scadaItemRotation() + clampInt(m_outputValues[RotationSlot]) % 360;
        if (angle != rotation())
            rotateItem(angle);
    }
}

QSize ScadaObject::displaySize() const
{
    // Each side stays at least 1 and at most the screen cap; while the component is missing the
    // box is further limited to PendingBoxSize.
    const int w = qBound(1, scadaItemW(), qMax(1, m_maxWidth));
    const int h = qBound(1, scadaItemH(), qMax(1, m_maxHeight));
    if (m_componentFound)
        return QSize(w, h);
    return QSize(qMin(w, PendingBoxSize), qMin(h, PendingBoxSize));
}

void ScadaObject::updateObjectGeometry()
{
    // A cap of 0 means initItemGeometry has not set it yet, so nothing is clamped.
    if (m_maxWidth > 0 && scadaItemW() > m_maxWidth)
        setScadaItemW(m_maxWidth);
    if (m_maxHeight > 0 && scadaItemH() > m_maxHeight)
        setScadaItemH(m_maxHeight);
    // resize(), not setGeometry(): the item stays where setPos() put it.
    const QSizeF target(displaySize());
    if (size() != target) {
        // boundingRect depends on displaySize, so the scene is told before the size changes; the
        // text label is placed again because its fixed size follows the item's size.
        prepareGeometryChange();
        resize(target);
        m_imageLabel->resize(target.toSize());
        if (m_textLabel)
            placeTextLabel();
    }
}

QRectF ScadaObject::boundingRect() const
{
    return QRectF(QPointF(0, 0), displaySize());
}

AlarmLog *ScadaObject::getIsAlarmed() const
{
    // The alarm record is looked up again on each call, so its state and times are current.
    return m_alarmTag < 0 ? nullptr : AlarmHandler::instance()->isTagAlarmed(m_alarmTag);
}

void ScadaObject::updateNotice()
{
    const AlarmLog *alarm = getIsAlarmed();
    if (!alarm) {
        if (m_noticeIcon && !m_noticeIcon->isHidden()) {
            m_noticeKey.clear();
            m_noticeIcon->hide();
            // A hidden icon no longer takes mouse events.
            m_noticeIcon->setAttribute(Qt::WA_TransparentForMouseEvents, true);
            update();
        }
        return;
    }
    ensureNoticeIcon();
    QByteArray key;
    // The key covers the alarm id, state, trigger time and ack time; a change in any of them
    // rebuilds the icon and tooltip, and an unchanged key with a visible icon does nothing.
    QDataStream(&key, QIODevice::WriteOnly) << alarm->alarm_id << int(alarm->currentState) << alarm->trigertime
                                            << alarm->acktime;
    if (key == m_noticeKey && !m_noticeIcon->isHidden())
        return;
    m_noticeKey = key;
    const QString icon = alarm->currentState == ALRM_STATE_ACKNOWLEDGED ? QStringLiteral(":/images/imageNotFound.png")
                                                                       : QStringLiteral(":/images/alarm2.png");
    if (m_noticeIcon->property("icon").toString() != icon) {
        m_noticeIcon->setPixmap(QPixmap(icon));
        m_noticeIcon->setProperty("icon", icon);
    }
    const QString tip = alarmTooltip(*alarm);
    if (m_noticeIcon->toolTip() != tip)
        m_noticeIcon->setToolTip(tip);
    m_noticeIcon->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_noticeIcon->show();
    update();
}

QString ScadaObject::alarmTooltip(const AlarmLog &alarm)
{
    const pAlarmItem_t *definition = AlarmHandler::instance()->alarmWithID(alarm.alarm_id);
    // An alarm without a definition still tells what is known of it.
    const pAlarmItem_t none;
    // Without a definition the default-constructed record stands in, giving empty names and
    // descriptions in the text.
    const pAlarmItem_t &d = definition ? *definition : none;
    const bool known = definition != nullptr;
    QString tagName;
    if (known) {
        CoreApp *core = AlarmHandler::instance()->coreApp();
        if (core && core->getTagChannelItemModel())
            tagName = core->getTagChannelItemModel()->getTagNameWithID(d.tagID);
    }
    const QString className = known ? d.alarm_class : QString();
    QString condition;
    if (known) {
        // Comparison types 0 to 4 map to equal, greater, smaller, between and out of range; any
        // other type leaves the condition empty.
        switch (d.comp_type) {
        case 0: condition = tr(" equal to %1").arg(QString::number(d.limitVal)); break;
        case 1: condition = tr(" greater than %1").arg(QString::number(d.limitVal)); break;
        case 2: condition = tr(" smaller than %1").arg(QString::number(d.limitVal)); break;
        case 3: condition = tr(" between  %1 and %2").arg(QString::number(d.checkVal1), QString::number(d.checkVal2)); break;
        case 4:
            condition = tr(" out of  %1 and %2 range").arg(QString::number(d.checkVal1), QString::number(d.checkVal2));
            break;
        default: break;
        }
    }
    // A trigger time of -1 falls back to the acknowledge time; both are read as ms since the
    // epoch.
    const qint64 time = alarm.trigertime == -1 ? alarm.acktime : alarm.trigertime;
    const QString blueLine = QStringLiteral("</span></strong></p>\r\n<p>%1<br /><br /><strong><span style=\"color: #0000ff;\">");
    QString text;
    text += QStringLiteral("<h1> <span style=\"color: #ff0000;\"> Warning! </span></h1>\r\n");
    text += QStringLiteral("<h3><span style=\"color: #ff0000;\"><strong><span style=\"color: #000000;\">");
    text += tr("Alarm %1 / %2 has occured.").arg(className, known ? d.alarm_name : QString());
    text += QStringLiteral("</span></strong></span></h3>\r\n<p><strong><span style=\"color: #0000ff;\">");
    text += tr("Description:");
    text += blueLine.arg(known ? d.alarm_desc : QString());
    text += tr("Event Time:");
    text += blueLine.arg(QDateTime::fromMSecsSinceEpoch(time).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    text += tr("Alarm Reason:");
    text += QStringLiteral("</span><span style=\"color: #0000ff;\"></span></strong></p>\r\n<p>");
    text += tr("Tag '%1' with tagID ' %2 ' is %3").arg(tagName, QString::number(d.tagID), condition);
    text += QStringLiteral("</p>");
    return text;
}

void ScadaObject::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF rect(QPointF(0, 0), displaySize());
    // as a proxy paints its widget
    const QRect exposed = (option->exposedRect & rect).toAlignedRect();
    if (!exposed.isEmpty())
        m_imageLabel->render(painter, exposed.topLeft(), exposed);
    const double mask = m_outputValues[MaskColorSlot];
    // The mask value's hex digits form the colour: 16711680 becomes "#ff0000". The upper bound
    // keeps it within 32 bits. Opacity between 0 and 255 is truncated and used, anything else
    // gives alpha 128.
    if (mask > 0 && mask < 4294967296.0) {
        QColor colour(QLatin1Char('#') + QString::number(quint32(mask), 16));
        // "#ff" and the like name no colour: nothing is drawn for them.
        if (colour.isValid()) {
            const double opacity = m_outputValues[MaskOpacitySlot];
            colour.setAlpha(opacity > 0 && opacity < 255 ? int(opacity) : 128);
            painter->fillRect(rect, colour);
        }
    }
    const QRectF corner(0, 0, 16, 16);
    // Only one corner mark is drawn: not ready wins over not allowed, which wins over
    // disconnected.
    if (m_notReady)
        painter->drawPixmap(corner, QPixmap(QStringLiteral(":/images/refresh.png")), QRectF());
    else if (m_notAllowed)
        painter->drawPixmap(corner, QPixmap(QStringLiteral(":/images/no-access.png")), QRectF());
    else if (m_stateNegative && m_disconnected && ProjectSettings::instance()->drawConnectFailOverlay())
        painter->drawPixmap(corner, QPixmap(QStringLiteral(":/images/refresh.png")), QRectF());
}

void ScadaObject::scadaobj_imageindex_update(int index)
{
    // Nothing is done for the same index with unchanged images; changed images or size drop every
    // decoded picture this object holds.
    if (index == m_imageIndex && !m_imageListChanged)
        return;
    if (m_imageListChanged)
        m_pictures.clear(); // other images or another size
    m_imageIndex = index;
    m_imageListChanged = false;
    // An out-of-range index is still recorded, and the label keeps its previous content.
    if (index < 0 || index >= m_images.size())
        return;
    const ImageData *image = nullptr;
    // Images are matched by their own index field, not by position in the list.
    for (const ImageData *candidate : qAsConst(m_images))
        if (candidate && candidate->index == index) {
            image = candidate;
            break;
        }
    if (!image || !image->data)
        return;
    showImage(*image);
    update(); // the label is not embedded: it cannot ask for it
}

void ScadaObject::showImage(const ImageData &image)
{
    const bool still = !mayBeAnimated(image);
    // While a movie plays, a cached still cannot simply be set: the long path below drops the
    // movie first.
    if (still && !m_movie) {
        // A picture this object showed before at this size: no decoding,
        // no cache key to build.
        const auto known = m_pictures.constFind(image.index);
        if (known != m_pictures.constEnd()) {
            m_imageLabel->setPixmap(*known);
            return;
        }
    }
    ++m_imageBuilds;
    dropMovie();
    // Decoded for another object already, so not too large: the size check
    // reads the picture's header, which costs a page of thousands dearly.
    QPixmap picture;
    // A still found in the shared cache skips the size check; only still images get a key.
    const QString key = still ? pixmapKey(*image.data, displaySize()) : QString();
    const bool shared = still && QPixmapCache::find(key, &picture);
    if (!shared && !decodableSize(*image.data)) {
        // The placeholder instead; it is small and our own.
        ImageData *pending = ComponentLoader::instance()->loadErrorImage();
        // The refused image is replaced by the loader's placeholder, played through showMovie
        // whatever its format; without one the label is emptied.
        if (pending && pending->data)
            showMovie(*pending->data);
        else
            m_imageLabel->clear();
        return;
    }
    if (still) {
        if (!shared)
            picture = decodeShared(*image.data, displaySize(), key);
        if (!picture.isNull()) {
            // Decoded at the label's size: scaling it again at each change
            // would only copy it twice.
            m_imageLabel->setScaledContents(picture.size() != m_imageLabel->size());
            m_imageLabel->setPixmap(picture);
            m_pictures.insert(image.index, picture);
            return;
        }
    }
    // Animated images, and stills that failed to decode, end up here.
    showMovie(*image.data);
}

void ScadaObject::dropMovie()
{
    if (!m_movie)
        return;
    // The label lets go of the movie before it is deleted; deleteLater leaves both objects alive
    // until control returns to the event loop.
    m_imageLabel->setMovie(nullptr);
    m_movie->deleteLater();
    m_buffer->deleteLater();
    m_movie = nullptr;
    m_buffer = nullptr;
}

void ScadaObject::showMovie(const QByteArray &bytes)
{
    // The movie reads from the buffer while it plays: both live with it.
    m_buffer = new QBuffer(this);
    m_buffer->setData(bytes);
    m_buffer->open(QIODevice::ReadOnly);
    m_movie = new QMovie(m_buffer, QByteArray(), this);
    if (!m_movie->isValid()) {
        m_imageLabel->clear();
        return;
    }
    // Frames are scaled to the item's display size; each frame change asks for a repaint, since
    // the label is not embedded and cannot ask for one itself.
    m_movie->setScaledSize(displaySize());
    m_imageLabel->setScaledContents(true);
    m_imageLabel->setMovie(m_movie);
    connect(m_movie, &QMovie::frameChanged, this, [this] { update(); });
    m_movie->start();
}

// ---- operator events and actions ----

void ScadaObject::initEvents()
{
    const ScadaObjectLoadData_t &r = *m_record;
    // Menu actions are made only for what the record enables and are parented to the object;
    // value-set mode needs a valid event target and the load-value action.
    if (r.weblinkActive) {
        m_webLinkAction = new QAction(QIcon(QStringLiteral(":/images/web-icon.png")), tr("Go to weblink"), this);
        connect(m_webLinkAction, &QAction::triggered, this, &ScadaObject::goWebLink);
    }
    m_valueSetMode = TagIdCheck::isValidTagId(r.tagID_eventTarget) && r.eventAction == ActionLoadValue;
    if (m_valueSetMode) {
        m_setValueAction = new QAction(QIcon(QStringLiteral(":/images/keyboard-icon.png")), tr("Set value"), this);
        connect(m_setValueAction, &QAction::triggered, this, &ScadaObject::setRegisterValue);
    }
    // Event type 0 clicks on press, 1 on release and 2 on a key; schedule items always use press.
    // Any other type connects nothing.
    if (m_itemType == ITEM_SCHEDULER || r.eventType == 0)
        connect(this, &ScadaObject::MousePressed, this, &ScadaObject::scadaobj_event_Clicked);
    else if (r.eventType == 1)
        connect(this, &ScadaObject::MouseReleased, this, &ScadaObject::scadaobj_event_Clicked);
    else if (r.eventType == 2)
        connect(this, &ScadaObject::KeyEntered, this, &ScadaObject::scadaobj_KeyReleased);
}

bool ScadaObject::isGuest() const
{
    return m_comm && (m_comm->getRoles() & USER_ROLE_GUEST);
}

bool ScadaObject::reactsToPress() const
{
    // A press matters for schedule items, for a bound event target, and for page or link actions;
    // other presses are ignored so the scene can pass them on.
    return m_itemType == ITEM_SCHEDULER || TagIdCheck::isValidTagId(m_record->tagID_eventTarget)
        || m_record->eventAction == ActionGoPage || m_record->eventAction == ActionGoLink;
}

void ScadaObject::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    qDebug() << "mousePressEvent";
    // A right-click on the notice icon opens the icon's own menu; contextMenuEvent then accepts
    // without showing the object's menu.
    if (event->button() == Qt::RightButton && noticeIconAt(event->pos())) {
        m_noticeIcon->rightClicked(event->screenPos());
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QGraphicsProxyWidget::mousePressEvent(event);
        return;
    }
    if (!reactsToPress()) {
        event->ignore();
        return;
    }
    event->accept(); // the release comes here too
    emit MousePressed();
}

void ScadaObject::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    qDebug() << "mouseDoubleClickEvent";
    // A double-click emits MousePressed again, so handlers connected to the press run once more
    // for it.
    if (event->button() != Qt::LeftButton || !reactsToPress()) {
        event->ignore();
        return;
    }
    event->accept();
    emit MousePressed();
}

void ScadaObject::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // An unbound GOLINK object does not react to a release.
    if (event->button() == Qt::LeftButton
        && (TagIdCheck::isValidTagId(m_record->tagID_eventTarget) || m_record->eventAction == ActionGoPage))
        emit MouseReleased();
}

void ScadaObject::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    if (noticeIconAt(event->pos())) {
        event->accept(); // the press opened the icon's menu
        return;
    }
    // Without a web link or value-set mode no menu is built; a menu left empty, e.g. for a guest
    // with only value-set mode, is not shown.
    if (!m_record->weblinkActive && !m_valueSetMode)
        return;
    std::unique_ptr<QMenu> menu(createPopupMenu());
    if (!menu->isEmpty())
        menu->exec(event->screenPos());
}

QMenu *ScadaObject::createPopupMenu()
{
    auto *menu = new QMenu;
    if (m_valueSetMode && !isGuest())
        menu->addAction(m_setValueAction);
    if (m_record->weblinkActive)
        menu->addAction(m_webLinkAction);
    return menu;
}

bool ScadaObject::isOpenableWebLink(const QString &link)
{
    if (link.startsWith(QLatin1Char('{')))
        return true;
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"));
}

void ScadaObject::goWebLink()
{
    // Page files come from the server: only web and mail links leave here.
    if (!isOpenableWebLink(m_record->weblink)) {
        qDebug() << "Web link refused:" << m_record->weblink;
        return;
    }
    // The link is stored in m_pendingWebLink, not opened here.
    m_pendingWebLink = m_record->weblink;
}

void ScadaObject::connectWarning()
{
    QMessageBox box(QMessageBox::Warning, tr("Zentriplex Client"), tr("Device connection error. Write failed.."),
                    QMessageBox::Ok);
    box.exec();
}

void ScadaObject::writeEventValue(double value)
{
    // The value goes to slot 0 of the event and write banks; the macro may change the write value,
    // and that is what goes to the event target tag. A tag in a negative state gets a warning box
    // and no write.
    m_eventValues[0] = m_writeValues[0] = value;
    executeMacro();
    QVariant written(m_writeValues[0]);
    if (m_stateNegative) {
        connectWarning();
        return;
    }
    if (m_comm)
        m_comm->bus_write_etiket_value(&written, ulong(m_record->tagID_eventTarget));
}

void ScadaObject::scadaobj_event_Clicked()
{
    if (m_itemType == ITEM_SCHEDULER) {
        editSchedule();
        return;
    }
    qDebug() << "scadaobj_event_Clicked";
    const int action = m_record->eventAction;
    // Guests may only change pages or follow links.
    if (isGuest() && action != ActionGoPage && action != ActionGoLink)
        return;
    switch (action) {
    case ActionSet:
    case ActionClear:
    case ActionToggle: {
        if (!TagIdCheck::isValidTagId(m_record->tagID_eventTarget))
            return;
        // Set writes 1 and Clear writes 0; Toggle writes 1 when input slot 0 reads 0, otherwise 0,
        // e.g. an input of 3 makes it write 0.
        const bool on = action == ActionSet || (action == ActionToggle && m_inputValues[0] == 0);
        QPointer<ScadaObject> self(this);
        writeEventValue(on ? 1 : 0);
        if (self) // the warning's event loop may have closed the page
            scadaobj_sense_clicked();
        break;
    }
    case ActionGoPage:
        // The request is stored in m_pendingPage rather than sent from here.
        m_pendingPage = m_record->userConst1 + 3;
        break;
    case ActionGoLink:
        goWebLink();
        break;
    default:
        break;
    }
}

void ScadaObject::scadaobj_sense_clicked()
{
    qDebug() << "Sense clicked..";
    // With two or more component images the picture flips between index 1 and 0 at once, following
    // the image slot, before the next pass shows what the server holds; otherwise the index is
    // recomputed from that slot.
    const int count = m_component ? m_component->images().size() : 0;
    if (count >= 2)
        scadaobj_imageindex_update(m_outputValues[ImageSlot] <= 0 ? 1 : 0);
    else
        scadaobj_imageindex_update(getImageIndex());
}

void ScadaObject::setRegisterValue()
{
    if (!m_valueSetMode || isGuest())
        return;
    // The dialog runs its own event loop, which may delete the object; the guard is checked after
    // it and again after the write, which can show a warning box.
    QPointer<ScadaObject> self(this);
    ValueSetDialog dialog;
    if (m_record->limitsActive)
        dialog.setLimits(m_record->lowLimit, m_record->highLimit);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (!self || !accepted)
        return;
    const double value = dialog.value();
    writeEventValue(value);
    // The typed value shows until the next pass formats what the server holds.
    if (self && m_textLabel && TagIdCheck::isValidTagId(m_tagIds[LabelSlot])) {
        // Up to 15 significant digits; clearing m_labelBuilt makes the next pass format the label
        // again even if the server's value equals the last one formatted.
        m_labelText = QString::number(value, 'g', 15);
        m_textLabel->setText(m_labelText);
        m_labelBuilt = false;
        update();
    }
}

} // namespace station
