/*
 * A note on the page: a text item whose text, font, colours, alignment, paper flag, size and
 * rotation are kept in step with a TextItemLoadData_t record, which holds what is saved. The
 * constructors either fill a new record with defaults, adopt a loaded one, or take one from a
 * source note. init then applies the record to the text item and builds its menu. Editing starts
 * on a double click. It stops on deselection, and a press anywhere else in the program clears the
 * editing state through an application-wide event filter, telling the scene each time. Dragging
 * the bottom-right handle of a selected note changes the record's w and h, turned to match the
 * note's rotation.
 */
#include "textitem.h"

#include "scadamainwidget.h"
#include "scadascene.h"

#include <QAction>
#include <QApplication>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QFontInfo>
#include <QMessageBox>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

namespace pagesmith {

namespace {

// Kept as an int so it can be compared with m_handleCursor, where 0 means no cursor set by the
// note.
const int handleCursorShape = Qt::SizeFDiagCursor;
const int defaultPixelSize = 14;

// The bottom-right 10 x 10 square of a box: the resize handle.
QRectF handleRect(const QRectF &box)
{
    // Example: for a box at 0,0 that is 200 x 50, the square starts at 190,40.
    return QRectF(box.x() + box.width() - 10, box.y() + box.height() - 10, 10, 10);
}

} // namespace

TextItem::TextItem(ScadaScene *scene)
    : RootItem()
    , m_record(freshRecord<TextItemLoadData_t>(rootData(), ITEM_TEXT, 200, 50))
    , m_scene(scene)
{
    TextItemLoadData_t *record = m_record.get();
    record->itemText = tr("Double click and type your note here..");
    record->txtColor = QStringLiteral("#000000");
    record->bgColor = QStringLiteral("#ffffff");
    record->svgElement = QStringLiteral("green-notes");
    record->family = QStringLiteral("Arial");
    record->txtPixelSize = defaultPixelSize;
    record->textAlign = Qt::AlignLeft;
    init();
}

TextItem::TextItem(TextItemLoadData_t *record, ScadaScene *scene)
    : RootItem(placementOf(record))
    , m_record(record)
    , m_scene(scene)
{
    init();
}

TextItem::TextItem(TextItem *source, ScadaScene *scene)
    : RootItem(*source)
    , m_record(copiedRecord(*source->tLoadData(), rootData()))
    , m_scene(scene)
{
    init();
}

TextItem::~TextItem()
{
    // Removes the filter init installed. At shutdown there may be no application left to remove it
    // from.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void TextItem::init()
{
    // The scene is not the note's QObject parent: a note out of the scene
    // belongs to whoever removed it (an undo command), which deletes it once.
    TextItemLoadData_t *record = m_record.get();

    // As the stations build it: no family stored keeps the program's own.
    QFont font = QApplication::font();
    // An empty family keeps the application font's family.
    if (!record->family.isEmpty())
        font.setFamily(record->family);
    font.setStyleHint(QFont::Decorative, QFont::PreferDefault);
    // A stored size of 0 or less falls back to 14 pixels.
    font.setPixelSize(record->txtPixelSize > 0 ? record->txtPixelSize : defaultPixelSize);
    // Weights 75 and 50 are Qt 5's bold and normal. itemChanged reads any weight above 57 back as
    // bold.
    font.setWeight(record->isBold ? 75 : 50);
    font.setItalic(record->isItalic);
    font.setUnderline(record->isUnderlined);
    setNoteFont(font);

    // This runs before the contentsChanged connections below, so loading the text does not go
    // through textChanged.
    setNoteText(record->itemText);
    setNoteTextColor(QColor(record->txtColor));
    // Set after the text, so fitWidth measures the loaded text.
    setAlignment(record->textAlign);
    m_bgBrush = QBrush(QColor(record->bgColor), Qt::SolidPattern);

    m_editing = false;
    setAcceptHoverEvents(true);
    // No interaction first: switching it off drops the focusable flag.
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFlags(ItemIsMovable | ItemIsSelectable | ItemIsFocusable | ItemSendsScenePositionChanges);

    // Both slots follow every change to the document, whether it comes from typing or from
    // setNoteText.
    connect(document(), &QTextDocument::contentsChanged, this, &TextItem::noteTextChanged);
    connect(document(), &QTextDocument::contentsChanged, this, &TextItem::textChanged);

    m_boldAction = new QAction(tr("Bold"), this);
    m_boldAction->setCheckable(true);
    m_boldAction->setChecked(record->isBold);
    connect(m_boldAction, &QAction::triggered, this, &TextItem::on_boldActionTriggered);
    m_largerAction = new QAction(QIcon(QStringLiteral(":/images/font-size-more.png")), tr("Larger"), this);
    connect(m_largerAction, &QAction::triggered, this, &TextItem::on_actionIncreaseSize);
    m_smallerAction = new QAction(QIcon(QStringLiteral(":/images/font-size-less.png")), tr("Smaller"), this);
    connect(m_smallerAction, &QAction::triggered, this, &TextItem::on_actionDecreaseSize);
    m_drawPaperAction = new QAction(tr("Draw Background"), this);
    m_drawPaperAction->setCheckable(true);
    m_drawPaperAction->setChecked(record->drawPaper);
    connect(m_drawPaperAction, &QAction::triggered, this, &TextItem::on_actionDrawPaperTriggered);

    m_noteMenu.addAction(m_drawPaperAction);
    // QMenu::addActions adds the same QAction objects, so choosing one here acts as it would from
    // the scene's item menu.
    if (m_scene && m_scene->getItemMenu())
        m_noteMenu.addActions(m_scene->getItemMenu()->actions());

    setZValue(rootData()->zVal);
    // Rotation is stored in quarter turns and becomes an angle here.
    applyQuarterTurns();

    // A press anywhere else in the program ends the in-place editing.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);

    // Set for loaded and copied records too, so each record names its item as text.
    rootData()->itemType = ITEM_TEXT;
    setPos(rootData()->x, rootData()->y);
}

void TextItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // The paper as the stations paint it: the box filled, no outline.
    if (m_bgBrush.style() != Qt::NoBrush && m_record.get()->drawPaper)
        painter->fillRect(boundingRect(), m_bgBrush);
    QGraphicsTextItem::paint(painter, option, widget);
}

void TextItem::setNoteText(const QString &text)
{
    // The program's own text is no edit of the page.
    m_settingText = true;
    setPlainText(text);
    m_settingText = false;
    // Written after setPlainText, whose contentsChanged has already set the same text through
    // textChanged.
    m_record.get()->itemText = text;
    update();
}

QString TextItem::noteText() const
{
    // Refreshes the record from the document before answering, even though the method is const.
    m_record.get()->itemText = toPlainText();
    return m_record.get()->itemText;
}

QFont TextItem::noteFont() const
{
    return document()->defaultFont();
}

void TextItem::setNoteFont(const QFont &font)
{
    document()->setDefaultFont(font);
    // Glyph widths change with the font, so an aligned note needs its width measured again.
    fitWidth();
    update();
}

QColor TextItem::noteTextColor() const
{
    return QColor(m_record.get()->txtColor);
}

void TextItem::setNoteTextColor(const QColor &color)
{
    setDefaultTextColor(color);
    // An invalid colour names itself "#000000", which is what it draws as.
    m_record.get()->txtColor = color.name();
    update();
}

void TextItem::setAlignment(Qt::Alignment alignment)
{
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(alignment);
    document()->setDefaultTextOption(option);
    // Kept as a Qt alignment value; init applies it again on load.
    m_record.get()->textAlign = alignment;
    fitWidth();
}

// The note is as wide as its longest line. Lines only align inside a set text
// width, so an aligned note gets exactly that width, again after each change.
void TextItem::fitWidth()
{
    // Setting -1 first lets the document lay out at its natural width, so idealWidth measures the
    // longest line rather than the width set before.
    if (textWidth() >= 0)
        setTextWidth(-1);
    // Left-aligned notes keep width -1 and grow with their text. Right-aligned, centred and
    // justified notes are fixed to their ideal width.
    if (document()->defaultTextOption().alignment() & (Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify))
        setTextWidth(document()->idealWidth());
}

void TextItem::setBgColor(const QBrush &brush)
{
    m_bgBrush = brush;
    // Choosing a colour also turns the paper on and ticks the menu action.
    m_record.get()->drawPaper = true;
    // Only the colour is stored, and init rebuilds a solid brush from it on load.
    m_record.get()->bgColor = brush.color().name();
    m_drawPaperAction->setChecked(true);
    update();
}

void TextItem::drawPaper(bool on)
{
    m_record.get()->drawPaper = on;
    m_drawPaperAction->setChecked(on);
    update();
}

void TextItem::itemChanged()
{
    const QFont f = noteFont();
    TextItemLoadData_t *record = m_record.get();
    // Example: weight 75 gives true and 50 gives false.
    record->isBold = f.weight() > 57;
    // Both italic and oblique count as italic.
    record->isItalic = f.style() != QFont::StyleNormal;
    record->family = f.family();
    record->isUnderlined = f.underline();
    // Stored in pixels even when the font was given in points.
    record->txtPixelSize = currentPixelSize();
}

// A font given in points has no pixel size of its own; its real one counts.
int TextItem::currentPixelSize() const
{
    const QFont f = noteFont();
    // For a point-sized font, pixelSize() is -1, and QFontInfo gives the size actually used.
    return f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
}

void TextItem::setPixelSize(int pixelSize)
{
    // The font refuses sizes below 1 and keeps the one it has.
    if (pixelSize < 1)
        return;
    QFont f = noteFont();
    f.setPixelSize(pixelSize);
    setNoteFont(f);
}

void TextItem::on_actionIncreaseSize()
{
    // Example: 14 becomes 16. The record takes the size the font really has afterwards, so a
    // refused size leaves the stored value as it was.
    setPixelSize(currentPixelSize() + 2);
    m_record.get()->txtPixelSize = currentPixelSize();
    update();
}

void TextItem::on_actionDecreaseSize()
{
    // Example: at 2 the step asks for 0, which is refused, and the record keeps 2.
    setPixelSize(currentPixelSize() - 2);
    m_record.get()->txtPixelSize = currentPixelSize();
    update();
}

void TextItem::on_actionFontSize(int pixelSize)
{
    setPixelSize(pixelSize);
    // The record takes the requested value as given, not the one read back from the font.
    m_record.get()->txtPixelSize = pixelSize;
    update();
}

void TextItem::on_boldActionTriggered(bool checked)
{
    QFont f = noteFont();
    f.setWeight(checked ? 75 : 50);
    setNoteFont(f);
    // Keeps the menu's tick in step when this is called from code rather than from the action.
    m_boldAction->setChecked(checked);
    m_record.get()->isBold = checked;
}

void TextItem::on_actionDrawPaperTriggered(bool checked)
{
    m_record.get()->drawPaper = checked;
    m_drawPaperAction->setChecked(checked);
    update();
    // Turning the paper on or off from the menu is a change to the page.
    markPageModified();
}

void TextItem::textChanged()
{
    // Every content change refreshes the record and the width, so noteText and saving see the text
    // as typed.
    m_record.get()->itemText = toPlainText();
    fitWidth();
    // Only user edits mark the page. m_settingText excludes setNoteText, and TextEditable is set
    // only while the note is being edited.
    if (!m_settingText && (textInteractionFlags() & Qt::TextEditable))
        markPageModified();
}

void TextItem::markPageModified()
{
    if (!m_scene)
        return;
    if (ScadaMainWidget *widget = m_scene->getMainWidget())
        emit widget->modified();
}

void TextItem::SetTextInteraction(bool on, bool selectAll)
{
    if (on) {
        // Already editing: the text cursor and selection are left as they are.
        if (textInteractionFlags() != Qt::NoTextInteraction)
            return;
        setTextInteractionFlags(Qt::TextEditorInteraction);
        // Focus is needed so key presses reach the note instead of the scene.
        setFocus(Qt::MouseFocusReason);
        setSelected(true);
        if (selectAll) {
            QTextCursor cursor = textCursor();
            cursor.select(QTextCursor::Document);
            setTextCursor(cursor);
        }
        return;
    }
    if (textInteractionFlags() != Qt::TextEditorInteraction)
        return;
    setTextInteractionFlags(Qt::NoTextInteraction);
    // The selection is cleared so a highlight is not left showing on a note that is no longer
    // being edited.
    QTextCursor cursor = textCursor();
    cursor.clearSelection();
    setTextCursor(cursor);
    clearFocus();
    // The arrow keys move the selection again once this note stops editing.
    if (m_editing) {
        m_editing = false;
        if (m_scene)
            m_scene->setTextEditingState(false);
    }
}

void TextItem::onRotateClockWise()
{
    // The stored count is not wrapped here; applyQuarterTurns reduces the angle, and a resize drag
    // reduces the count.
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
    // Example: 5 quarter turns give 450, which becomes 90. -4 gives -360, which becomes 0. -5
    // gives -450, which becomes -90.
    double angle = rootData()->rotation * 90.0;
    while (angle <= -360)
        angle += 360;
    while (angle >= 360)
        angle -= 360;
    setRotation(angle);
}

void TextItem::confirmAndDeleteSelf()
{
    const QMessageBox::StandardButton answer =
        QMessageBox::question(nullptr, tr("Delete Note Confirmation"), tr("Are you sure you want to delete this note?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // Nothing after the emit touches the note.
    if (answer == QMessageBox::Yes)
        emit deleteMe(this); // the owner may delete the note here
}

bool TextItem::eventFilter(QObject *watched, QEvent *event)
{
    // Sees every event of the program: the type test comes first.
    if (event->type() == QEvent::MouseButtonPress && watched != document() && watched != this
        && watched->isWidgetType() && !isPressOnNote(static_cast<QWidget *>(watched), event)) {
        m_editing = false;
        if (m_scene)
            m_scene->setTextEditingState(false);
    }
    // Never consumes the event, so every widget still receives its press.
    return false;
}

// A press reaches the page view's viewport, never the note: one that lands on
// the note (placing the cursor, selecting a word) must not end its editing.
// Presses are judged at the widget they end at, not at the window on the way.
bool TextItem::isPressOnNote(QWidget *receiver, QEvent *event) const
{
    // A viewport's parent is its QGraphicsView. A receiver that is not the viewport of a view
    // showing this note's scene counts as off the note.
    auto *view = qobject_cast<QGraphicsView *>(receiver->parentWidget());
    if (!view || view->viewport() != receiver || !scene() || view->scene() != scene())
        return false;
    // The press is mapped from viewport coordinates to the scene, then to the note, and tested
    // against the note's shape.
    const QPointF at = view->mapToScene(static_cast<QMouseEvent *>(event)->pos());
    return contains(mapFromScene(at));
}

void TextItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    if (textInteractionFlags() & Qt::TextEditorInteraction) {
        QGraphicsTextItem::mouseDoubleClickEvent(event); // selects a word
        return;
    }
    // Editing is switched on first, so the base press below places the cursor instead of starting
    // a drag.
    SetTextInteraction(true);
    // A press at the click puts the text cursor there.
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setButton(event->button());
    press.setButtons(event->button());
    press.setPos(event->pos());
    press.setScenePos(event->scenePos());
    press.setScreenPos(event->screenPos());
    press.setModifiers(event->modifiers());
    press.setWidget(event->widget());
    QGraphicsTextItem::mousePressEvent(&press);
    if (m_scene)
        m_scene->setTextEditingState(true);
    m_editing = true;
}

void TextItem::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    QMenu *itemMenu = m_scene ? m_scene->getItemMenu() : nullptr;
    // With several items selected, the scene's item menu acts on the whole selection. Otherwise
    // the note's own menu shows its paper toggle followed by the item actions.
    if (itemMenu && m_scene->selectedItems().size() > 1)
        itemMenu->exec(event->screenPos());
    else
        m_noteMenu.exec(event->screenPos());
    // Accepted so no other menu opens for the same click.
    event->accept();
}

void TextItem::keyPressEvent(QKeyEvent *event)
{
    QGraphicsTextItem::keyPressEvent(event);
}

void TextItem::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    m_hovered = true;
    // Entering runs the move logic, so the handle cursor appears as soon as the pointer enters
    // over the handle.
    hoverMoveEvent(event);
    update();
}

void TextItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    // Only a selected note shows the handle cursor. m_handleCursor holds the current state, so the
    // cursor is changed only when the state changes, not on every move.
    if (isSelected()) {
        if (handleRect(boundingRect()).contains(event->pos())) {
            if (m_handleCursor != handleCursorShape) {
                setCursor(Qt::SizeFDiagCursor);
                m_handleCursor = handleCursorShape;
            }
        } else if (m_handleCursor != 0) {
            unsetCursor();
            m_handleCursor = 0;
        }
    }
    QGraphicsTextItem::hoverMoveEvent(event);
}

void TextItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    // A drag can leave the box. The resize cursor and state stay until the button is released.
    if (m_resizing) {
        m_hovered = false;
        return;
    }
    if (m_handleCursor != 0) {
        unsetCursor();
        m_handleCursor = 0;
    }
    m_hovered = false;
    update();
    QGraphicsTextItem::hoverLeaveEvent(event);
}

void TextItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // A press starts a resize only while hovering has put up the handle cursor, meaning the
    // pointer is on the handle of a selected note. Deselecting also ends any editing through
    // itemChange.
    if (event->button() == Qt::LeftButton && m_handleCursor == handleCursorShape) {
        m_resizing = true;
        setSelected(false);
        m_lastScenePos = event->scenePos();
        return;
    }
    QGraphicsTextItem::mousePressEvent(event);
}

void TextItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!m_resizing) {
        QGraphicsTextItem::mouseMoveEvent(event);
        return;
    }
    RootScadaData *root = rootData();
    // The step is measured from the last move, not from the press, so each move adds only its own
    // part.
    const QPointF step = event->scenePos() - m_lastScenePos;
    prepareGeometryChange();
    double dx = root->hFlipped ? -step.x() : step.x();
    double dy = root->vFlipped ? -step.y() : step.y();
    // C++'s % keeps the sign, so -1 becomes 3 after the adjustment below, and the reduced count is
    // stored back.
    int quarter = root->rotation % 4;
    if (quarter < 0)
        quarter += 4;
    root->rotation = quarter;
    // The drag is in scene terms; the box turns with the note.
    const double sx = dx, sy = dy;
    // Example: at quarter 1, a drag of 10 to the right in the scene (sx 10, sy 0) gives dx 0 and
    // dy -10 in the note's own axes.
    switch (quarter) {
    case 1:
        dx = sy;
        dy = -sx;
        break;
    case 2:
        dx = -sx;
        dy = -sy;
        break;
    case 3:
        dx = -sy;
        dy = sx;
        break;
    default:
        break;
    }
    // Truncation toward zero drops fractions on every move. Example: a step of 0.6 adds nothing to
    // a width of 200.
    root->w = static_cast<int>(root->w + dx);
    root->h = static_cast<int>(root->h + dy);
    // The box never gets smaller than 5 x 3.
    if (root->w <= 4)
        root->w = 5;
    if (root->h <= 2)
        root->h = 3;
    m_lastScenePos = event->scenePos();
}

void TextItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // Gives back the selection that the resize press took away.
    if (m_resizing)
        setSelected(true);
    m_resizing = false;
    QGraphicsTextItem::mouseReleaseEvent(event);
}

QVariant TextItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    switch (change) {
    case ItemSelectedChange:
        // Deselecting while editing ends the editing and clears the text selection.
        if (!value.toBool() && textInteractionFlags() != Qt::NoTextInteraction)
            SetTextInteraction(false);
        break;
    case ItemPositionHasChanged:
        // A note's box is not turned: it clamps as a point.
        recordPosition(this, value, 0, 0);
        break;
    case ItemZValueChange:
        // The new z is kept in the record so that init restores it with setZValue.
        recordZValue(this, value);
        break;
    default:
        break;
    }
    return QGraphicsTextItem::itemChange(change, value);
}

} // namespace pagesmith
