/*
 * Shows a page's text, built from its load record: the font, colour, alignment, background paper
 * and rotation all come from that record. The setters change the document and write the same value
 * back into the record, so the record follows the item. The context-menu actions are created the
 * first time the menu is asked for. SetTextInteraction switches editing on and off, and losing
 * selection ends editing. On a live page the mouse, hover and context-menu handlers ignore their
 * events, so the items underneath receive them.
 */
#include "textitem.h"

#include "scadascene.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QGraphicsSceneEvent>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

namespace station {

TextItem::TextItem(TextItemLoadData_t *record, ScadaScene *scene)
    : QGraphicsTextItem(nullptr)
    , RootItem(record->rootData)
    , m_record(record)
    , m_scene(scene)
{
    // With the scene as its QObject parent, the item is deleted when the scene object is.
    setParent(scene);
    m_note.scene = scene;

    QFont font = QApplication::font();
    font.setStyleHint(QFont::Decorative);
    // A size of zero or less in the record falls back to DefaultPixelSize.
    font.setPixelSize(record->txtPixelSize > 0 ? record->txtPixelSize : DefaultPixelSize);
    // Weights 75 and 50 stand for bold and normal; the bold action uses the same pair.
    font.setWeight(record->isBold ? 75 : 50);
    font.setItalic(record->isItalic);
    font.setUnderline(record->isUnderlined);
    if (!record->family.isEmpty())
        font.setFamily(record->family);
    document()->setDefaultFont(font);

    document()->setPlainText(record->itemText);
    setDefaultTextColor(QColor(record->txtColor));
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(record->textAlign);
    document()->setDefaultTextOption(option);
    // A text width of -1 turns off wrapping, so the item is as wide as its longest line.
    setTextWidth(-1);
    connect(document(), &QTextDocument::contentsChanged, this, &TextItem::noteTextChanged);

    m_bgBrush = QBrush(QColor(record->bgColor), Qt::SolidPattern);
    setAcceptHoverEvents(true);
    setTextInteractionFlags(Qt::NoTextInteraction);

    setZValue(scadaItemZVal());
    // A text's record counts quarter turns.
    setRotation(correctAngle(scadaItemRotation() * 90.0));
}

TextItem::~TextItem() = default;

QMenu *TextItem::contextMenu()
{
    // The actions come with the menu: the runtime shows none, and a page
    // makes hundreds of texts.
    if (!m_menu) {
        m_boldAction = new QAction(tr("Bold"), this);
        m_boldAction->setCheckable(true);
        m_boldAction->setChecked(m_record->isBold);
        connect(m_boldAction, &QAction::triggered, this, &TextItem::on_boldActionTriggered);
        m_largerAction = new QAction(QIcon(QStringLiteral(":/images/font-size-more.png")), tr("Larger"), this);
        connect(m_largerAction, &QAction::triggered, this, &TextItem::on_actionIncreaseSize);
        m_smallerAction = new QAction(QIcon(QStringLiteral(":/images/font-size-less.png")), tr("Smaller"), this);
        connect(m_smallerAction, &QAction::triggered, this, &TextItem::on_actionDecreaseSize);
        m_drawPaperAction = new QAction(tr("Draw Paper"), this);
        m_drawPaperAction->setCheckable(true);
        m_drawPaperAction->setChecked(m_record->drawPaper);
        connect(m_drawPaperAction, &QAction::triggered, this, &TextItem::on_actionDrawPaperTriggered);
        m_menu.reset(new QMenu);
        m_menu->addAction(m_drawPaperAction);
        // The scene's item-menu actions are appended as they are, shared with the scene's own
        // menu.
        if (m_scene && m_scene->itemMenu())
            m_menu->addActions(m_scene->itemMenu()->actions());
    }
    return m_menu.get();
}

void TextItem::setNoteText(const QString &text)
{
    document()->setPlainText(text);
    // The record keeps the same text as the document, so saving the page stores what is shown.
    m_record->itemText = text;
}

QString TextItem::noteText()
{
    // The record is refreshed from the document each time the text is read, so edits made in place
    // reach it.
    m_record->itemText = document()->toPlainText();
    return m_record->itemText;
}

void TextItem::setNoteTextColor(const QColor &color)
{
    setDefaultTextColor(color);
    // name() gives #RRGGBB, so the colour's alpha is not kept in the record.
    m_record->txtColor = color.name();
}

QColor TextItem::noteTextColor() const
{
    return QColor(m_record->txtColor);
}

void TextItem::setNoteFont(const QFont &font)
{
    document()->setDefaultFont(font);
}

QFont TextItem::noteFont() const
{
    return document()->defaultFont();
}

void TextItem::setBgColor(const QBrush &brush)
{
    m_bgBrush = brush;
    m_record->bgColor = brush.color().name();
    // Giving the paper a colour also turns the paper on.
    m_record->drawPaper = true;
    update();
}

void TextItem::setAlignment(Qt::Alignment alignment)
{
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(alignment);
    document()->setDefaultTextOption(option);
    m_record->textAlign = alignment;
    // adjustSize runs after the alignment changes, so the document's size follows the new layout.
    document()->adjustSize();
}

void TextItem::drawPaper(bool on)
{
    m_record->drawPaper = on;
    update();
}

void TextItem::updatePosData()
{
    setScadaItemX(int(pos().x()));
    setScadaItemY(int(pos().y()));
}

void TextItem::setPixelSize(int pixelSize)
{
    // Sizes of zero or less are ignored. Shrinking from 2 px asks for 0, and the font stays at 2.
    if (pixelSize <= 0)
        return;
    QFont font = document()->defaultFont();
    font.setPixelSize(pixelSize);
    document()->setDefaultFont(font);
    m_record->txtPixelSize = pixelSize;
}

void TextItem::on_boldActionTriggered(bool on)
{
    QFont font = document()->defaultFont();
    font.setWeight(on ? 75 : 50);
    document()->setDefaultFont(font);
    m_record->isBold = on;
}

void TextItem::on_actionIncreaseSize()
{
    setPixelSize(document()->defaultFont().pixelSize() + 2);
}

void TextItem::on_actionDecreaseSize()
{
    setPixelSize(document()->defaultFont().pixelSize() - 2);
}

void TextItem::on_actionFontSize(int pixelSize)
{
    setPixelSize(pixelSize);
}

void TextItem::on_actionDrawPaperTriggered(bool on)
{
    drawPaper(on);
}

void TextItem::textChanged()
{
    m_record->itemText = document()->toPlainText();
}

void TextItem::SetTextInteraction(bool on, bool selectAll)
{
    // Each branch runs only from the opposite state, so turning editing on twice does not reset
    // the cursor or selection.
    if (on && textInteractionFlags() == Qt::NoTextInteraction) {
        setTextInteractionFlags(Qt::TextEditorInteraction);
        setFocus(Qt::MouseFocusReason);
        setSelected(true);
        if (selectAll) {
            QTextCursor cursor = textCursor();
            // With selectAll the whole text is selected, so typing replaces it.
            cursor.select(QTextCursor::Document);
            setTextCursor(cursor);
        }
    } else if (!on && textInteractionFlags() == Qt::TextEditorInteraction) {
        setTextInteractionFlags(Qt::NoTextInteraction);
        // Clearing the selection before dropping focus keeps an old highlight from staying on the
        // shown text.
        QTextCursor cursor = textCursor();
        cursor.clearSelection();
        setTextCursor(cursor);
        clearFocus();
    }
}

void TextItem::confirmAndDeleteSelf()
{
    const auto answer = QMessageBox::question(nullptr, tr("Delete Note Confirmation"),
                                              tr("Are you sure you want to delete this note?"),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // The item does not delete itself; the deleteMe signal hands that to whoever is connected.
    if (answer == QMessageBox::Yes)
        emit deleteMe(this);
}

void TextItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // The paper needs both a brush with a style and the record's drawPaper flag. It fills the
    // whole bounding rectangle beneath the text.
    if (m_bgBrush.style() != Qt::NoBrush && m_record->drawPaper) {
        painter->setPen(QPen(m_bgBrush.color()));
        painter->setBrush(m_bgBrush);
        painter->fillRect(boundingRect(), m_bgBrush);
    }
    QGraphicsTextItem::paint(painter, option, widget);
}

QVariant TextItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemSelectedHasChanged) {
        qDebug("itemChange '%s', selected=%s", qUtf8Printable(toPlainText()),
               value.toBool() ? "true" : "false");
        // Deselecting an item that is being edited ends the editing.
        if (textInteractionFlags() != Qt::NoTextInteraction && !value.toBool())
            SetTextInteraction(false);
    } else if (change == ItemZValueHasChanged && scene()) {
        // The record takes the new z value only while the item is in a scene.
        setScadaItemZVal(int(zValue()));
    }
    return QGraphicsTextItem::itemChange(change, value);
}

// A live page's text takes no part in the pointer's moves and clicks beyond
// the standard press: the page under it gets them.
void TextItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    event->ignore();
}

void TextItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    event->ignore();
}

void TextItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    event->ignore();
}

void TextItem::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    event->ignore();
}

void TextItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    event->ignore();
}

void TextItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    event->ignore();
}

void TextItem::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    // This handler passes the event on, so it never opens the menu that contextMenu builds.
    event->ignore();
}

} // namespace station
