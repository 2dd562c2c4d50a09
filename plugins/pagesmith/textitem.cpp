#include "textitem.h"

#include "rootscadaitem.h"
#include "scadascene.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

namespace pagesmith {

namespace {
const char *const placeholderText = "Double click and type your note here..";
}

TextItem::TextItem(ScadaScene *scene)
    : RootItem()
    , m_record(freshRecord<TextItemLoadData_t>(rootData(), ITEM_TEXT, 200, 50))
    , m_scene(scene)
    , m_bgBrush(Qt::white)
{
    TextItemLoadData_t *record = m_record.get();
    record->itemText = QString::fromLatin1(placeholderText);
    record->txtColor = QColor(Qt::black).name();
    record->bgColor = QColor(Qt::white).name();
    record->family = QStringLiteral("Arial");
    record->txtPixelSize = 14;
    record->textAlign = Qt::AlignLeft;
    init();
}

TextItem::TextItem(TextItemLoadData_t *record, ScadaScene *scene)
    : RootItem(placementOf(record))
    , m_record(record)
    , m_scene(scene)
    , m_bgBrush(QColor(record->bgColor))
{
    init();
}

TextItem::TextItem(TextItem *source, ScadaScene *scene)
    : RootItem(*source)
    , m_record(copiedRecord(*source->tLoadData(), rootData()))
    , m_scene(scene)
    , m_bgBrush(source->m_bgBrush)
{
    init();
}

void TextItem::init()
{
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges | ItemIsFocusable);
    setAcceptHoverEvents(true);
    const TextItemLoadData_t *record = m_record.get();
    QFont font(record->family);
    if (record->txtPixelSize > 0)
        font.setPixelSize(record->txtPixelSize);
    font.setBold(record->isBold);
    font.setItalic(record->isItalic);
    font.setUnderline(record->isUnderlined);
    document()->setDefaultFont(font);
    if (!record->txtColor.isEmpty())
        setDefaultTextColor(QColor(record->txtColor));
    setPlainText(record->itemText);
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(record->textAlign);
    document()->setDefaultTextOption(option);
    setZValue(rootData()->zVal);
    applyQuarterTurns();
}

void TextItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    if (m_record.get()->drawPaper)
        painter->fillRect(boundingRect(), m_bgBrush);
    QGraphicsTextItem::paint(painter, option, widget);
    drawItemFrame(painter, boundingRect(), isSelected());
}

void TextItem::setNoteText(const QString &text)
{
    setPlainText(text);
    m_record.get()->itemText = text;
}

QFont TextItem::noteFont() const
{
    return document()->defaultFont();
}

void TextItem::setNoteFont(const QFont &font)
{
    document()->setDefaultFont(font);
    update();
}

QColor TextItem::noteTextColor() const
{
    return defaultTextColor();
}

void TextItem::setNoteTextColor(const QColor &color)
{
    setDefaultTextColor(color);
    m_record.get()->txtColor = color.name();
    update();
}

void TextItem::setAlignment(Qt::Alignment alignment)
{
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(alignment);
    document()->setDefaultTextOption(option);
    adjustSize();
    m_record.get()->textAlign = alignment;
}

void TextItem::setBgColor(const QBrush &brush)
{
    m_bgBrush = brush;
    m_record.get()->drawPaper = true;
    m_record.get()->bgColor = brush.color().name();
    update();
}

void TextItem::drawPaper(bool on)
{
    m_record.get()->drawPaper = on;
    update();
}

void TextItem::itemChanged()
{
    const QFont f = font();
    TextItemLoadData_t *record = m_record.get();
    record->isBold = f.weight() > 57;
    record->isItalic = f.style() != QFont::StyleNormal;
    record->family = f.family();
    record->isUnderlined = f.underline();
    record->txtPixelSize = f.pixelSize();
}

void TextItem::onRotateClockWise()
{
    ++rootData()->rotation;
    applyQuarterTurns();
}

void TextItem::onRotateCounterClockWise()
{
    --rootData()->rotation;
    applyQuarterTurns();
}

void TextItem::applyQuarterTurns()
{
    double angle = rootData()->rotation * 90.0;
    while (angle <= -360)
        angle += 360;
    while (angle >= 360)
        angle -= 360;
    setRotation(angle);
}

QVariant TextItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionHasChanged)
        recordPosition(this, value, 0, 0);
    else if (change == ItemZValueChange)
        recordZValue(this, value);
    else if (change == ItemSelectedChange && !value.toBool() && textInteractionFlags() != Qt::NoTextInteraction)
        setEditing(false);
    return QGraphicsTextItem::itemChange(change, value);
}

void TextItem::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    showItemMenu(m_scene, event);
}

void TextItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    if (textInteractionFlags() == Qt::NoTextInteraction)
        setEditing(true);
    QGraphicsTextItem::mouseDoubleClickEvent(event);
}

void TextItem::focusOutEvent(QFocusEvent *event)
{
    QGraphicsTextItem::focusOutEvent(event);
    if (textInteractionFlags() != Qt::NoTextInteraction)
        setEditing(false);
}

void TextItem::setEditing(bool on)
{
    setTextInteractionFlags(on ? Qt::TextEditorInteraction : Qt::NoTextInteraction);
    if (on) {
        setFocus(Qt::MouseFocusReason);
    } else {
        m_record.get()->itemText = toPlainText();
        QTextCursor cursor = textCursor();
        cursor.clearSelection();
        setTextCursor(cursor);
    }
    if (m_scene)
        m_scene->setTextEditingState(on);
}

} // namespace pagesmith
