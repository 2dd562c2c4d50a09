/*
 * A page item that draws a rich-text label over an optional background fill and edits its settings
 * in a dialog on double click. Its load record holds all those settings. One constructor fills a
 * new record with defaults, and the other adopts a record read from the page data. Painting and
 * the dialog both read or write that same record.
 */
#include "dbquerytextitem.h"

#include "dbquerytextitemdialog.h"
#include "scadamainwidget.h"
#include "scadascene.h"
#include "tagchannelitemmodel.h"

#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStaticText>

namespace pagesmith {

DbQueryTextItem::DbQueryTextItem(ScadaScene *scene)
    : RootScadaItem(scene, nullptr)
    , m_record(freshRecord<DbQueryTextItemLoadData_t>(rootData(), ITEM_DBQTEXT, 160, 40))
{
    // A new item starts with a default name, its current z value and the defaults below.
    rootData()->name = QStringLiteral("DbqText");
    rootData()->zVal = static_cast<int>(zValue());
    DbQueryTextItemLoadData_t *r = m_record.get();
    r->bgColor = QStringLiteral("#FFF");
    r->txtColor = QStringLiteral("#000");
    r->txtPixelSize = 14;
    r->labelText = tr("Value is %.3f");
    r->labelStyleSheet = QStringLiteral("font: 22px \"Arial\";");
    r->lofx = 10;
    r->lofy = 5;
    r->reportUnit = 0;
    r->reportType = 0;
    r->timeFactor = 0;
    r->updateInterval = 10;
    r->reportTag = -1;
    r->showLegend = true;
    r->followLastVal = true;
    r->rescaleValAxis = true;
    calculateRotation();
}

DbQueryTextItem::DbQueryTextItem(ScadaScene *scene, DbQueryTextItemLoadData_t *record)
    : RootScadaItem(scene, placementOf(record))
    , m_record(record)
{
    // The item type is set here, whatever the record held.
    rootData()->itemType = ITEM_DBQTEXT;
}

QRectF DbQueryTextItem::boundingRect() const
{
    return QRectF(0, 0, scadaItemW(), scadaItemH());
}

// The shape is the full rectangle, so a click on an unfilled background still hits the item.
QPainterPath DbQueryTextItem::shape() const
{
    QPainterPath path;
    path.addRect(boundingRect());
    return path;
}

void DbQueryTextItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const DbQueryTextItemLoadData_t *r = m_record.get();
    const int W = scadaItemW();
    painter->save();
    if (r->bgColor != QLatin1String("-1"))
        painter->fillRect(QRect(0, 0, W, scadaItemH()), QColor(r->bgColor));
    painter->setPen(QColor(r->txtColor));
    // one substitution pass, so a "%" in the label stays as written
    QStaticText label(QStringLiteral("<p style=\"%1\">%2</p>").arg(r->labelStyleSheet, r->labelText));
    label.setTextFormat(Qt::RichText);
    // The label wraps at the item's width and is drawn at the record's label offset.
    label.setTextWidth(W);
    painter->drawStaticText(QPointF(r->lofx, r->lofy), label);
    painter->restore();

    drawHandleMarker(painter);
    if (isSelected())
        drawSelectionFrame(painter, W, scadaItemH());
}

void DbQueryTextItem::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    selectForMenu(this);
    // the menu's actions may delete this item: nothing after it
    showItemMenu(scadaScene(), event);
}

void DbQueryTextItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    event->accept();
    ScadaScene *scene = scadaScene();
    QPointer<ScadaMainWidget> widget = scene ? scene->getMainWidget() : nullptr;
    // exec runs a nested event loop in which the item or the main widget may be deleted. Both
    // guards are checked before the record is touched or the signal is sent.
    QPointer<DbQueryTextItem> self(this);
    TagChannelItemModel *tags = widget ? widget->getTgchModel() : nullptr;
    DbQueryTextItemDialog dialog(tags ? tags->getTagModel() : nullptr);
    dialog.setData(*m_record.get());
    if (dialog.exec() != QDialog::Accepted || !self)
        return;
    const DbQueryTextItemLoadData_t d = dialog.data();
    // Only these fields come from the dialog. The text colour, pixel size and chart flags in the
    // record stay as they were.
    DbQueryTextItemLoadData_t *r = m_record.get();
    r->bgColor = d.bgColor;
    r->reportTag = d.reportTag;
    r->reportType = d.reportType;
    r->reportUnit = d.reportUnit;
    r->timeFactor = d.timeFactor;
    r->labelText = d.labelText;
    r->updateInterval = d.updateInterval;
    r->labelStyleSheet = d.labelStyleSheet;
    r->lofx = d.lofx;
    r->lofy = d.lofy;
    update();
    // a change the page must save; no undo step for dialog edits
    if (widget)
        emit widget->modified();
}

} // namespace pagesmith
