#include "scadaobject.h"

#include "comm.h"
#include "componentloader.h"
#include "imagedata.h"
#include "scadacomponentdata.h"
#include "scadascene.h"

#include <QBuffer>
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
    initItemGeometry();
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
        m_inputValues[size_t(slot)] = m_outputValues[size_t(slot)] = value.toDouble();
    }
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

} // namespace station
