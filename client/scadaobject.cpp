#include "scadaobject.h"

#include "comm.h"
#include "alarmhandler.h"
#include "ackalarmdialog.h"
#include "noticeiconlabel.h"
#include "valuesetdialog.h"
#include "componentloader.h"
#include "imagedata.h"
#include "scadacomponentdata.h"
#include "scadascene.h"
#include "scamacro.h"

#include <QAction>
#include <QBuffer>
#include <QDebug>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QMessageBox>
#include <QUrl>
#include <QLabel>
#include <QMovie>
#include <QPixmap>
#include <QPixmapCache>
#include <QVariant>

namespace station {

namespace {

bool mayBeAnimated(const ImageData &image)
{
    const QString suffix = image.suffix.toLower();
    return suffix == QLatin1String("gif") || suffix == QLatin1String("mng") || suffix.isEmpty();
}

// Keyed by the bytes' hash and size: a reloaded component with other
// pictures gets other keys.
QPixmap sharedPixmap(const QByteArray &bytes)
{
    const QString key = QStringLiteral("scadaobject/%1/%2").arg(qHash(bytes)).arg(bytes.size());
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    if (picture.loadFromData(bytes))
        QPixmapCache::insert(key, picture);
    return picture;
}

} // namespace

ScadaObject::ScadaObject(ScadaScene *scene, ScadaObjectLoadData_t *record, ScadaItemType type)
    : RootItem(record->rootData)
    , m_record(record)
    , m_itemType(type)
{
    init(scene);
}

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

ScadaObject::~ScadaObject() = default;

void ScadaObject::init(ScadaScene *scene)
{
    m_scene = scene;
    initVars();
    setAcceptHoverEvents(true);
    m_component = ComponentLoader::instance()->componentWithUid(m_record->componentUid);
    m_componentFound = !m_component.isNull();
    initEvents();
    initItemGeometry();
    initNoticeIcon();
    m_macro.reset(new ScaMacro(this));
}

void ScadaObject::initVars()
{
    const ScadaObjectLoadData_t &r = *m_record;
    m_tagIds = {r.tagID_eventTarget, r.tagID_image,    r.tagID_label,     r.tagID_posx,      r.tagID_posy,
                r.tagID_width,       r.tagID_height,   r.tagID_rotAng,    r.tagID_txtColor,  r.tagID_maskColor,
                r.tagID_maskOpac,    r.tagID_cusProp1, r.tagID_cusProp2,  r.tagID_cusProp3,  r.tagID_cusProp4,
                r.tagID_cusProp5,    r.tagID_cusProp6, r.tagID_cusProp7};
    m_inputValues.fill(0);
    m_outputValues.fill(0);
}

void ScadaObject::initItemGeometry()
{
    setZValue(scadaItemZVal());
    flipHorizontal(scadaItemHFlipped());
    flipVertical(scadaItemVFlipped());
    m_imageLabel = new QLabel;
    m_imageLabel->setObjectName(QStringLiteral("m_widgetLabel"));
    // Transparent without a style sheet of its own: one per label made page
    // creation several times slower.
    m_imageLabel->setScaledContents(true);
    m_imageLabel->setAttribute(Qt::WA_TranslucentBackground);
    m_imageLabel->setGeometry(0, 0, qMax(1, scadaItemW()), qMax(1, scadaItemH()));
    setWidget(m_imageLabel);
    setGeometry(QRectF(0, 0, qMax(1, scadaItemW()), qMax(1, scadaItemH())));
    calculateRotation();
    rotateItem(scadaItemRotation());
    scadaobj_imageindex_update(0);
}

void ScadaObject::setCommInterface(Comm *comm)
{
    m_comm = comm;
}

void ScadaObject::flipHorizontal(bool on)
{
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
            for (int id : qAsConst(m_scheduleRecord->scheduleTags)) {
                QVariant value;
                if (TagIdCheck::isValidTagId(id))
                    m_comm->bus_read_etiket_value(&value, ulong(id));
            }
        }
        return;
    }
    readTagValues();
    executeMacro();
    const int index = getImageIndex();
    setPos(scadaItemX() + xOffset(), scadaItemY() + yOffset());
    scadaobj_imageindex_update(index);
}

void ScadaObject::readTagValues()
{
    for (int slot = 0; slot < SlotCount; ++slot) {
        const qint64 id = m_tagIds[size_t(slot)];
        if (!TagIdCheck::isValidTagId(id) || !m_comm) {
            m_inputValues[size_t(slot)] = 0;
            continue;
        }
        QVariant value;
        m_comm->bus_read_etiket_value(&value, ulong(id));
        // the last bound slot decides
        m_stateNegative = qint32(m_comm->tagEntry(id)->Type) < 0;
        m_inputValues[size_t(slot)] = m_outputValues[size_t(slot)] = value.toDouble();
    }
}

double *ScadaObject::macroBank(char kind, int slot)
{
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
    const int count = m_component ? m_component->images().size() : 0;
    const int index = int(m_outputValues[ImageSlot]);
    if (index < 0 || count == 0)
        return 0;
    return qMin(index, count - 1);
}

void ScadaObject::scadaobj_imageindex_update(int index)
{
    if (!m_component || index == m_imageIndex)
        return;
    const QList<ImageData *> images = m_component->images();
    if (index < 0 || index >= images.size() || !images.at(index) || !images.at(index)->data)
        return;
    m_imageIndex = index;
    const ImageData &image = *images.at(index);
    delete m_movie;
    delete m_buffer;
    m_movie = nullptr;
    m_buffer = nullptr;
    // Still pictures are decoded once for all objects showing them; only
    // animations get a movie of their own.
    if (!mayBeAnimated(image)) {
        const QPixmap picture = sharedPixmap(*image.data);
        if (!picture.isNull()) {
            m_imageLabel->setPixmap(picture);
            return;
        }
    }
    // The movie reads from the buffer while it plays: both live with it.
    m_buffer = new QBuffer(this);
    m_buffer->setData(*image.data);
    m_buffer->open(QIODevice::ReadOnly);
    m_movie = new QMovie(m_buffer, QByteArray(), this);
    m_imageLabel->setMovie(m_movie);
    m_movie->start();
}

// ---- operator events and actions ----

void ScadaObject::initEvents()
{
    const ScadaObjectLoadData_t &r = *m_record;
    if (r.weblinkActive) {
        m_webLinkAction = new QAction(QIcon(QStringLiteral(":/images/web-icon.png")), tr("Go to weblink"), this);
        connect(m_webLinkAction, &QAction::triggered, this, &ScadaObject::goWebLink);
    }
    m_valueSetMode = TagIdCheck::isValidTagId(r.tagID_eventTarget) && r.eventAction == ActionLoadValue;
    if (m_valueSetMode) {
        m_setValueAction = new QAction(QIcon(QStringLiteral(":/images/keyboard-icon.png")), tr("Set value"), this);
        connect(m_setValueAction, &QAction::triggered, this, &ScadaObject::setRegisterValue);
    }
    if (m_itemType == ITEM_SCHEDULER || r.eventType == 0)
        connect(this, &ScadaObject::MousePressed, this, &ScadaObject::scadaobj_event_Clicked);
    else if (r.eventType == 1)
        connect(this, &ScadaObject::MouseReleased, this, &ScadaObject::scadaobj_event_Clicked);
    else if (r.eventType == 2)
        connect(this, &ScadaObject::KeyEntered, this, &ScadaObject::scadaobj_KeyReleased);
}

void ScadaObject::initNoticeIcon()
{
    m_noticeIcon = new NoticeIconLabel(m_imageLabel);
    m_noticeIcon->setParentObject(this);
    m_noticeIcon->setNoticeIcon(QLatin1String(":/images/imageNotFound.png"));
    m_noticeIcon->setScaledContents(true);
    m_noticeIcon->setGeometry(16, 0, 16, 16);
    m_noticeIcon->hide();
}

bool ScadaObject::isGuest() const
{
    return m_comm && (m_comm->getRoles() & USER_ROLE_GUEST);
}

bool ScadaObject::reactsToPress() const
{
    return m_itemType == ITEM_SCHEDULER || TagIdCheck::isValidTagId(m_record->tagID_eventTarget)
        || m_record->eventAction == ActionGoPage || m_record->eventAction == ActionGoLink;
}

void ScadaObject::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    qDebug() << "mousePressEvent";
    if (event->button() != Qt::LeftButton) {
        // the notice icon's menu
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
    if (m_noticeIcon && m_noticeIcon->isVisible()
        && m_noticeIcon->geometry().contains(event->pos().toPoint())) {
        QGraphicsProxyWidget::contextMenuEvent(event);
        return;
    }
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
    if (isGuest() && action != ActionGoPage && action != ActionGoLink)
        return;
    switch (action) {
    case ActionSet:
    case ActionClear:
    case ActionToggle: {
        if (!TagIdCheck::isValidTagId(m_record->tagID_eventTarget))
            return;
        const bool on = action == ActionSet || (action == ActionToggle && m_inputValues[0] == 0);
        QPointer<ScadaObject> self(this);
        writeEventValue(on ? 1 : 0);
        if (self) // the warning's event loop may have closed the page
            scadaobj_sense_clicked();
        break;
    }
    case ActionGoPage:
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
    QPointer<ScadaObject> self(this);
    ValueSetDialog dialog;
    if (m_record->limitsActive)
        dialog.setLimits(m_record->lowLimit, m_record->highLimit);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (!self || !accepted)
        return;
    writeEventValue(dialog.value());
}

} // namespace station
