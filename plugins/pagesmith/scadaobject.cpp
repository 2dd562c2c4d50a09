/*
 * Holds one component object on a page: a picture taken from a component found by uid in the
 * scene's component loader, plus an HTML label drawn by the text-item base. Each of the three
 * constructors (from a page record, from a component uid, or as a copy of another object) calls
 * init(). init() takes the component's images, category, default size and name, and then
 * restorePlacement() puts back the record's own size, name, z, rotation and flips. paint() draws
 * the picture about the box centre and queues a label rebuild when the record's label fields have
 * changed. A double click can open another page's editor.
 */
#include "scadaobject.h"

#include "scadafile.h"
#include "scadascene.h"

#include "componentloader.h"
#include "core/editormanager.h"
#include "imagedata.h"
#include "labelformat.h"
#include "projectdata.h"
#include "scadacomponentdata.h"

#include <QBuffer>
#include <QDateTime>
#include <QDebug>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QImageReader>
#include <QMenu>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace pagesmith {

namespace {

const char NotFoundPicture[] = ":/images/imageNotFound.png";
// A component image that would decode past this (ARGB bytes) is refused: the
// component file is outside input.
constexpr qint64 MaxPictureBytes = qint64(64) << 20;
// Larger boxes are drawn from the picture itself rather than a stretched copy.
constexpr qint64 MaxScaledPixels = qint64(4096) * 4096;

// Reads only the image header first, so an oversized picture is refused before any pixel is
// decoded. For example, 5000x4000 needs 5000*4000*4 = 80,000,000 bytes, which is more than 64<<20
// = 67,108,864, so it returns a null pixmap and loadPicture() falls back to the not-found picture.
QPixmap decodePicture(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // When the reader cannot tell the size from the header, the image is decoded without the
    // check.
    if (size.isValid() && qint64(size.width()) * size.height() * 4 > MaxPictureBytes) {
        qWarning() << "Component image refused:" << size.width() << "x" << size.height() << "would decode past"
                   << MaxPictureBytes << "bytes";
        return QPixmap();
    }
    return QPixmap::fromImage(reader.read());
}

} // namespace

ScadaObject::ScadaObject(ScadaScene *scene, ScadaObjectLoadData_t *record)
    : RootScadaItem(scene, placementOf(record))
    , m_record(record)
{
    // The page file's size and name win over the component's defaults.
    const int w = scadaItemW();
    const int h = scadaItemH();
    const QString name = scadaItemName();
    init();
    restorePlacement(w, h, name);
    initItemLabel();
}

ScadaObject::ScadaObject(ScadaScene *scene, const QString &componentUid)
    : RootScadaItem(scene, nullptr)
    , m_record(freshRecord<ScadaObjectLoadData_t>(rootData(), ITEM_SCADAOBJECT, 0, 0))
{
    ScadaObjectLoadData_t *r = m_record.get();
    r->componentUid = componentUid;
    init();
    // A new object starts from the record's defaults, with these few set.
    r->category.clear();
    // Takes the width init() has just set: the component's default, or 100 when no component
    // matched.
    r->userConst2 = scadaItemW();
    r->highLimit = 100;
    RootScadaData *root = rootData();
    root->rotation = 0;
    root->hFlipped = false;
    root->vFlipped = false;
    root->zVal = static_cast<int>(zValue());
    root->groupId = 0;
    root->x = 0;
    root->y = 0;
    calculateRotation();
    initItemLabel();
}

ScadaObject::ScadaObject(ScadaObject *source, ScadaScene *scene)
    : RootScadaItem(scene, *source)
    , m_record(copiedRecord(*source->bLoadData(), rootData()))
{
    ScadaObjectLoadData_t *r = m_record.get();
    // Cleared so init() refills the images from the component; with no matching component the list
    // stays empty and the not-found picture is shown.
    r->imageFileList.clear();
    setScadaItemRotation(scadaItemRotation());
    const int w = scadaItemW();
    const int h = scadaItemH();
    const QString name = scadaItemName();
    init();
    // Everything but the images is the source's, the category included.
    r->category = source->bLoadData()->category;
    restorePlacement(w, h, name);
    setPos(scadaItemX(), scadaItemY());
    initItemLabel();
}

// After init(): the record's own size and name win over the component's.
void ScadaObject::restorePlacement(int w, int h, const QString &name)
{
    // A zero or negative size in the record becomes 1.
    setScadaItemW(std::max(1, w));
    setScadaItemH(std::max(1, h));
    setScadaItemName(name);
    setZValue(scadaItemZVal());
    rotateItem(scadaItemRotation());
    flipHorizontal(scadaItemHFlipped());
    flipVertical(scadaItemVFlipped());
}

void ScadaObject::init()
{
    ScadaObjectLoadData_t *r = m_record.get();
    setScadaItemType(ITEM_SCADAOBJECT);
    ScadaScene *scene = scadaScene();
    // Without a scene there is no item menu, so contextMenuEvent() then only selects the item.
    m_itemMenu = scene ? scene->getItemMenu() : nullptr;
    m_compData = nullptr;
    ProjectDeck::ComponentLoader *loader = scene ? scene->componentLoader() : nullptr;
    if (loader) {
        const QList<ScadaComponentData *> components = loader->componentsData();
        for (ScadaComponentData *c : components) {
            // The first component with a matching uid wins; any later duplicate is ignored.
            if (c && c->uid() == r->componentUid) {
                m_compData = c;
                break;
            }
        }
    }
    if (m_compData) {
        r->imageFileList = m_compData->images();
        r->category = m_compData->category();
        setScadaItemW(m_compData->defaultSize().width());
        setScadaItemH(m_compData->defaultSize().height());
        setScadaItemName(m_compData->name());
        m_objectAdded = true;
    } else {
        setScadaItemW(100);
        setScadaItemH(100);
        setScadaItemName(QStringLiteral("Unknown"));
        r->category = QStringLiteral("Unknown");
    }
    loadPicture();
    setToolTip(r->tooltip);
    // UniqueConnection keeps a repeated init() from connecting the resize handler twice.
    connect(this, &RootScadaItem::isResized, this, &ScadaObject::onItemResized, Qt::UniqueConnection);
}

void ScadaObject::loadPicture()
{
    // Both pixmaps are dropped so that a scaled copy of the old picture is never reused.
    m_pixmap = QPixmap();
    m_scaled = QPixmap();
    const QList<ImageData *> &images = m_record.get()->imageFileList;
    if (!images.isEmpty() && images.first() && images.first()->data)
        m_pixmap = decodePicture(*images.first()->data);
    // Damaged bytes show as a missing picture, not as nothing.
    if (m_pixmap.isNull())
        m_pixmap = QPixmap(QString::fromLatin1(NotFoundPicture));
}

void ScadaObject::updateZValue(int z)
{
    setZValue(z);
    setScadaItemZVal(z);
}

void ScadaObject::onItemResized(int, int)
{
}

QString ScadaObject::labelPreviewText(const QString &labelText)
{
    // Text without the marker goes to LabelFormat::apply with 0.0. Otherwise the result is only
    // the fixed preview time formatted with what lies between the marker and the first ')':
    // "%dt(hh:mm)" gives the format "hh:mm". If the first ')' comes before the marker, the rest of
    // the text is used as the format.
    const QString marker = QStringLiteral("%dt(");
    const int at = labelText.indexOf(marker);
    if (at < 0)
        return LabelFormat::apply(labelText, 0.0);
    const int from = at + marker.size();
    const int close = labelText.indexOf(QLatin1Char(')'));
    const QString format = close < from ? labelText.mid(from) : labelText.mid(from, close - from);
    return QDateTime::fromSecsSinceEpoch(LabelPreviewTime).toLocalTime().toString(format);
}

ScadaObject::LabelKey ScadaObject::currentLabelKey() const
{
    const ScadaObjectLoadData_t *r = m_record.get();
    LabelKey key;
    key.tagId = r->tagID_label;
    key.lofx = r->lofx;
    key.lofy = r->lofy;
    key.text = r->labelText;
    key.styleSheet = r->labelStyleSheet;
    return key;
}

void ScadaObject::initItemLabel()
{
    if (!m_labelDoc)
        m_labelDoc = new QTextDocument(this);
    m_labelDoc->setDefaultStyleSheet(m_record.get()->labelStyleSheet);
    setDocument(m_labelDoc);
    m_labelBuilt = false;
    updateItemLabel();
}

// Built here and never in paint(): a document change schedules a repaint.
void ScadaObject::updateItemLabel()
{
    // Cleared first so that paint() can queue the next refresh.
    m_labelRefreshQueued = false;
    if (!m_labelDoc)
        return;
    const LabelKey key = currentLabelKey();
    // An unchanged key skips the rebuild; initItemLabel() resets m_labelBuilt so that the first
    // call always builds.
    if (m_labelBuilt && key == m_labelKey)
        return;
    m_labelKey = key;
    m_labelBuilt = true;
    // A tag id of -1 leaves the label document empty.
    if (key.tagId == -1) {
        if (!m_labelDoc->isEmpty())
            m_labelDoc->clear();
        return;
    }
    const QString text = labelPreviewText(key.text);
    // As the station's label shows it: rich text when it looks like it.
    const QString body = Qt::mightBeRichText(text) ? text : text.toHtmlEscaped();
    // The record's style sheet is wrapped in a table rule so it styles the table that holds the
    // label, and the offsets become that table's margins.
    m_labelDoc->setDefaultStyleSheet(QStringLiteral("table{") + key.styleSheet + QStringLiteral("}"));
    m_labelDoc->setHtml(QStringLiteral("<table style='margin-left: %1; margin-top: %2;' ><tbody><tr><td>")
                            .arg(key.lofx)
                            .arg(key.lofy)
                        + body + QStringLiteral("</td></tr></tbody></table>"));
}

const QPixmap &ScadaObject::scaledPixmap(const QSize &size) const
{
    // The picture itself is returned when it already has the right size, when the box is empty, or
    // when the box exceeds 4096*4096 = 16,777,216 pixels. A 5000x4000 box (20,000,000 pixels) is
    // therefore left for the painter to stretch.
    if (m_pixmap.size() == size || qint64(size.width()) * size.height() > MaxScaledPixels || size.isEmpty())
        return m_pixmap;
    // Only one scaled copy is cached, and it is remade only when the target size changes.
    if (m_scaled.size() != size)
        m_scaled = m_pixmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // If scaling produced nothing, the unscaled picture is drawn instead.
    return m_scaled.isNull() ? m_pixmap : m_scaled;
}

void ScadaObject::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const int rw = rotatedWidth();
    const int rh = rotatedHeight();
    const int w = scadaItemW();
    const int h = scadaItemH();
    // The picture box is centred in the rotated bounds: with rw 141 and w 100, x = 70 - 50 = 20.
    const QRect target(rw / 2 - w / 2, rh / 2 - h / 2, w, h);
    // Zoomed in, the stretched copy would lose detail the picture has.
    const QTransform &t = painter->deviceTransform();
    // Each column's length is the device scale along that axis, and rotation alone keeps it at 1.
    // The 0.001 margin keeps rounding from counting as zoom.
    const bool zoomedIn = std::hypot(t.m11(), t.m12()) > 1.001 || std::hypot(t.m21(), t.m22()) > 1.001;
    painter->save();
    // Moving to the centre first makes the flip and the rotation turn about the box centre, not
    // about its corner.
    painter->translate(rw / 2, rh / 2);
    painter->scale(scadaItemHFlipped() ? -1 : 1, scadaItemVFlipped() ? -1 : 1);
    painter->rotate(scadaItemRotation());
    painter->translate(-(rw / 2), -(rh / 2));
    painter->drawPixmap(target, zoomedIn ? m_pixmap : scaledPixmap(target.size()));
    painter->restore();
    drawHandleMarker(painter);
    // A label field written straight into the record (property panel) is
    // picked up once, after this paint.
    if (m_labelBuilt && !m_labelRefreshQueued && !(currentLabelKey() == m_labelKey)) {
        m_labelRefreshQueued = true;
        QMetaObject::invokeMethod(this, [this] { updateItemLabel(); }, Qt::QueuedConnection);
    }
    // The base text item draws the label document over the picture.
    QGraphicsTextItem::paint(painter, option, widget);
}

void ScadaObject::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    const ScadaObjectLoadData_t *r = m_record.get();
    // A non-negative userConst1 is taken as the target page id when the action is GoPageAction.
    if (r->userConst1 >= 0 && r->eventAction == GoPageAction) {
        ScadaFile *page = scadaScene() ? scadaScene()->file() : nullptr;
        ProjectDataTree *tree = page ? page->projectTree() : nullptr;
        const QString fileName = tree ? tree->getFileNameWithPageId(r->userConst1) : QString();
        qDebug().noquote() << "Go to page :" << fileName;
        // Only a non-null file name opens an editor; a missing tree or page gives a null string.
        if (!fileName.isNull()) {
            // Opening an editor may close this page and its items.
            QPointer<ScadaObject> self(this);
            Core::EditorManager::openEditor(fileName);
            if (!self)
                return;
        }
    }
    QGraphicsItem::mouseDoubleClickEvent(event);
}

void ScadaObject::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    // Right-clicking an unselected object makes it the only selected one, so the menu's actions
    // apply to it.
    if (!isSelected()) {
        if (scene())
            scene()->clearSelection();
        setSelected(true);
    }
    // The menu's actions may delete this object: nothing after it.
    if (m_itemMenu)
        m_itemMenu->exec(event->screenPos());
}

} // namespace pagesmith
