/*
 * A graphics-scene item that embeds a table widget through a proxy and keeps it in step with a
 * table record of cell texts and row and column names and sizes. The record is new, taken from a
 * loaded page, or built from another table. init builds the menu and the widget from it and fills
 * an empty record with default content. Cell edits, header resizes and the menu's row and column
 * commands write into the record and report the page modified. On a selected item, hovering shows
 * resize cursors on the frame handles and on column borders. Drags then resize the item, or move
 * width between two neighbouring columns, instead of reaching the table. A double click unlocks
 * cell editing, and losing focus locks it again.
 */
#include "tableitem.h"

#include "scadamainwidget.h"
#include "scadascene.h"
#include "tableitem_p.h"

#include <QAction>
#include <QApplication>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QHeaderView>
#include <QMenu>

#include <cmath>

namespace pagesmith {

namespace {
// Scene modes the item switches between (the editing surface's numbering).
constexpr int kSceneMoveMode = 6;
constexpr int kSceneResizeMode = 8;
// One entry per resize handle; kHandleCursors is indexed by the number that handleAt returns.
constexpr int kDirections = 8;
// Pixels on either side of a column's left edge that still count as its border.
constexpr int kBorderSlack = 2;
// New cells hold a single space, not an empty string.
const QString kBlankCell = QStringLiteral(" ");

// Nearest integer, halves upward.
int nearest(double d)
{
    // For example, 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
    return static_cast<int>(std::floor(d + 0.5));
}

// Indexed by handleAt's result, so the order must follow that numbering. Handles four entries
// apart share a shape.
const Qt::CursorShape kHandleCursors[kDirections] = {
    Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
    Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
};
} // namespace

TableItem::TableItem(ScadaScene *scene)
    : RootItem()
    , m_record(freshRecord<TableItemLoadData_t>(rootData(), ITEM_TABLE, 300, 90))
    , m_data(m_record.get())
    , m_scene(scene)
{
    rootData()->name = QStringLiteral("Table");
    // Stores the item's current z value in the shared data.
    rootData()->zVal = static_cast<int>(zValue());
    init();
}

TableItem::TableItem(ScadaScene *scene, TableItemLoadData_t *record)
    : RootItem(placementOf(record))
    , m_record(record)
    , m_data(record)
    , m_scene(scene)
{
    init();
}

TableItem::TableItem(TableItem *source, ScadaScene *scene)
    : RootItem(*source)
    , m_record(copiedRecord(*source->tabledata(), rootData()))
    , m_data(m_record.get())
    , m_scene(scene)
{
    init();
}

TableItem::~TableItem()
{
    // A table deleted under the pointer must not leave its cursor behind.
    removeCursor();
    // The proxy deletes the widget after this part is gone: no more calls here.
    m_table->disconnect(this);
    m_table->horizontalHeader()->disconnect(this);
    m_table->verticalHeader()->disconnect(this);
}

void TableItem::init()
{
    rootData()->itemType = ITEM_TABLE;
    setFlag(ItemIsMovable);
    setFlag(ItemIsSelectable);
    setFlag(ItemIsFocusable);
    setFlag(ItemSendsGeometryChanges);
    setFlag(ItemSendsScenePositionChanges);
    setAcceptHoverEvents(true);

    m_menu = std::make_unique<QMenu>();
    if (m_scene) {
        // Separator, "Group Items" and "Ungroup Items" of the shared item menu.
        const QList<QAction *> shared = m_scene->getItemMenu()->actions();
        for (int i = 15; i <= 17 && i < shared.size(); ++i)
            m_menu->addAction(shared.at(i));
    }
    const struct {
        const char *text;
        void (TableItem::*slot)();
    } commands[] = {
        { QT_TR_NOOP("Append Row"), &TableItem::addRow },
        { QT_TR_NOOP("Append Column"), &TableItem::addColumn },
        { QT_TR_NOOP("Remove Last Row"), &TableItem::removeRow },
        { QT_TR_NOOP("Remove Last Column"), &TableItem::removeColumn },
    };
    for (const auto &command : commands) {
        auto *action = new QAction(tr(command.text), this);
        connect(action, &QAction::triggered, this, command.slot);
        m_menu->addAction(action);
    }

    // Created without a parent; setWidget hands it to the proxy, which owns and deletes it.
    m_table = new TableItem_p;
    m_table->setGeometry(0, 0, scadaItemW(), scadaItemH());
    // The widget's size hints must not stop a table from being drawn small.
    m_table->setMinimumSize(0, 0);
    setWidget(m_table);
    setMinimumSize(0, 0);
    setGeometry(m_table->geometry());

    // A record with no cells gets a 3 by 3 grid of blanks, names "1" to "3", column widths of 100
    // and row heights of 50.
    if (m_data->tableData.isEmpty())
        appendDefaultContent();
    fillWidget();

    setEditingLocked(true);
    // Connected only after fillWidget, so the setItem calls that load the record do not write back
    // into it or mark the page modified.
    connect(m_table, &QTableWidget::cellChanged, this, &TableItem::onCellChanged);
}

void TableItem::appendDefaultContent()
{
    for (int i = 0; i < 3; ++i) {
        m_data->tableData.append(QStringList{ kBlankCell, kBlankCell, kBlankCell });
        m_data->columnData.colnames.append(QString::number(i + 1));
        m_data->columnData.colsizes.append(100);
        m_data->rowData.rownames.append(QString::number(i + 1));
        m_data->rowData.rowsizes.append(50);
    }
}

void TableItem::fillWidget()
{
    QList<QStringList> &rows = m_data->tableData;
    // first() needs a non-empty list. init calls this only after appendDefaultContent has filled
    // an empty record.
    const int columns = rows.first().size();
    // A damaged page may hold short rows; pad them so every row is as long
    // as the first and each cell has its place in the record.
    for (QStringList &row : rows)
        while (row.size() < columns)
            row.append(kBlankCell);

    m_table->setColumnCount(columns);
    for (int c = 0; c < columns; ++c)
        m_table->setHorizontalHeaderItem(c, new QTableWidgetItem);
    m_table->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        m_table->setVerticalHeaderItem(r, new QTableWidgetItem);
        for (int c = 0; c < columns; ++c)
            m_table->setItem(r, c, new QTableWidgetItem(rows.at(r).at(c)));
    }

    QHeaderView *hHeader = m_table->horizontalHeader();
    QHeaderView *vHeader = m_table->verticalHeader();
    // Connected before the stored sizes are applied. setRowHeight and setColumnWidth below
    // therefore also pass through the resize slots, which write the same values back.
    connect(hHeader, &QHeaderView::sectionResized, this, &TableItem::onColumnsResized);
    connect(vHeader, &QHeaderView::sectionResized, this, &TableItem::onRowsResized);

    const TableRowData &rowData = m_data->rowData;
    // Names and sizes are applied only at indexes that both the record list and the widget have,
    // so a list shorter or longer than the table is never read out of range.
    for (int i = 0; i < rowData.rownames.size() && i < rows.size(); ++i)
        m_table->verticalHeaderItem(i)->setText(rowData.rownames.at(i));
    for (int i = 0; i < rowData.rowsizes.size() && i < rows.size(); ++i)
        m_table->setRowHeight(i, rowData.rowsizes.at(i));
    const QList<int> &widths = m_data->columnData.colsizes;
    for (int i = 0; i < widths.size() && i < columns; ++i)
        m_table->setColumnWidth(i, widths.at(i));

    // A border drag may take a column down to 0; the view must show what the
    // record holds.
    hHeader->setMinimumSectionSize(0);
    m_table->setAlternatingRowColors(true);
    m_table->setShowGrid(true);
    // The last column stretches to fill the width, so its shown width may differ from its stored
    // one.
    hHeader->setStretchLastSection(true);
    vHeader->setCascadingSectionResizes(false);
    vHeader->setProperty("showSortIndicator", false);
    vHeader->setStretchLastSection(true);
    // The rows share the height; the stored row heights do not decide the look.
    vHeader->setSectionResizeMode(QHeaderView::Stretch);
    updateStyles();
}

void TableItem::updateStyles()
{
    m_table->setStyleSheet(QStringLiteral(
        "QTableView{ alternate-background-color: #CFD8DC;background-color: #FFFFFF;}"
        "QTableView::item { border-left: 1px solid black; border-top:  1px solid black; }"));
}

QRectF TableItem::boundingRect() const
{
    return QRectF(0, 0, scadaItemW(), scadaItemH());
}

QRectF TableItem::resizeRect(const QRectF &rect, ResizeDirections direction) const
{
    return TableItem_p::resizeRect(rect, direction);
}

ScadaScene *TableItem::currentScene() const
{
    return qobject_cast<ScadaScene *>(scene());
}

void TableItem::markModified()
{
    // Prefers the scene the item is in and falls back to the one given at construction. With
    // neither, nothing is reported.
    ScadaScene *s = currentScene() ? currentScene() : m_scene;
    if (ScadaMainWidget *widget = s ? s->getMainWidget() : nullptr)
        emit widget->modified();
}

void TableItem::setEditingLocked(bool locked)
{
    m_editLocked = locked;
    m_table->setTableDisabled(locked);
    m_table->setEditTriggers(locked ? QAbstractItemView::NoEditTriggers : QAbstractItemView::AllEditTriggers);
}

void TableItem::addRow()
{
    QList<QStringList> &rows = m_data->tableData;
    if (rows.isEmpty()) {
        // Every row was removed: the new row goes into the record as well,
        // or text typed there would be lost on saving.
        if (m_table->columnCount() == 0)
            m_table->setColumnCount(1);
        rows.append(QVector<QString>(m_table->columnCount(), kBlankCell).toList());
    } else {
        // New rows take the first row's length, so every record row keeps the same length. For
        // example, a 4-column record gains a row of four blanks.
        rows.append(QVector<QString>(rows.first().size(), kBlankCell).toList());
    }
    m_table->insertRow(m_table->rowCount());
    markModified();
}

void TableItem::addColumn()
{
    // The widget column comes first, then a blank cell is appended to every record row. Column
    // names and sizes keep their length.
    m_table->insertColumn(m_table->columnCount());
    for (QStringList &row : m_data->tableData)
        row.append(kBlankCell);
    markModified();
}

void TableItem::removeRow()
{
    // Returns only when both the widget and the record are empty. Otherwise each side drops its
    // last row if it has one, so the two counts need not match.
    if (m_data->tableData.isEmpty() && m_table->rowCount() == 0)
        return;
    if (m_table->rowCount() > 0)
        m_table->removeRow(m_table->rowCount() - 1);
    if (!m_data->tableData.isEmpty())
        m_data->tableData.removeLast();
    markModified();
}

void TableItem::removeColumn()
{
    QList<QStringList> &rows = m_data->tableData;
    // True when the record has at least one cell in its first row.
    const bool cells = !rows.isEmpty() && !rows.first().isEmpty();
    if (!cells && m_table->columnCount() == 0)
        return;
    if (m_table->columnCount() > 0)
        m_table->removeColumn(m_table->columnCount() - 1);
    for (QStringList &row : rows)
        if (!row.isEmpty())
            row.removeLast();
    markModified();
}

void TableItem::onCellChanged(int row, int col)
{
    QList<QStringList> &rows = m_data->tableData;
    // Edits outside the record are ignored, for example in a cell whose row exists in the widget
    // but not in the record.
    if (row < 0 || row >= rows.size() || col < 0 || col >= rows.at(row).size())
        return;
    QTableWidgetItem *cell = m_table->item(row, col);
    if (!cell)
        return;
    rows[row][col] = cell->text();
    markModified();
}

void TableItem::onRowsResized(int logindex, int, int newsize)
{
    QList<int> &sizes = m_data->rowData.rowsizes;
    // Only indexes the record already holds are updated; the old size is not used.
    if (logindex >= 0 && logindex < sizes.size())
        sizes[logindex] = newsize;
}

void TableItem::onColumnsResized(int logindex, int, int newsize)
{
    QList<int> &sizes = m_data->columnData.colsizes;
    if (logindex >= 0 && logindex < sizes.size())
        sizes[logindex] = newsize;
}

void TableItem::showCursor(Qt::CursorShape shape)
{
    // An unchanged shape does nothing, so each shape change pushes one override and removeCursor
    // pops exactly one.
    if (m_cursorShape == shape)
        return;
    removeCursor();
    QApplication::setOverrideCursor(QCursor(shape));
    m_cursorShape = shape;
}

void TableItem::removeCursor()
{
    // 0 marks that no override is pushed, so restore runs once for each push and never on an empty
    // stack.
    if (m_cursorShape != 0)
        QApplication::restoreOverrideCursor();
    m_cursorShape = 0;
}

void TableItem::updateCursor(QGraphicsSceneHoverEvent *event)
{
    // The shape is settled first and set once: a pointer running along a
    // border must not pop and push the application's cursor on every move.
    const QPointF p = event->pos();
    // A handle hit wins over a column border.
    const int handle = TableItem_p::handleAt(boundingRect(), p);
    if (handle >= 0) {
        m_hoveredHandle = handle;
        showCursor(kHandleCursors[handle]);
        return;
    }
    m_hoveredHandle = -1;

    // Column borders only: the rows share the height, so theirs never move.
    // The cell's left edge is where its column starts: no model index or
    // visual rectangle is built for that on every move.
    const QPoint at = QPoint(nearest(p.x()), nearest(p.y())) - m_table->viewport()->pos();
    const int row = m_table->rowAt(at.y());
    // A point below the last row has no row, so it finds no border either.
    const int column = row >= 0 ? m_table->columnAt(at.x()) : -1;
    const int left = column >= 0 ? m_table->columnViewportPosition(column) : 0;
    // Within 2 pixels of column c's left edge, the border belongs between c-1 and c and is stored
    // as c-1. For example, with column 2 starting at 200, x 201 gives 1. Column 0's left edge
    // gives -1, which is the outer frame and is not draggable.
    m_borderColumn = std::abs(at.x() - left) <= kBorderSlack ? column - 1 : -1;
    if (m_borderColumn >= 0)
        showCursor(Qt::SplitHCursor);
    else
        removeCursor();
}

void TableItem::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    QGraphicsProxyWidget::hoverEnterEvent(event);
    m_table->setHovering(true);
    // Runs the move handler at once, so the cursor is right on entry without waiting for the first
    // move.
    hoverMoveEvent(event);
    update();
}

void TableItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    // Cursors, and with them the resize and border drags, appear only on a selected item.
    if (isSelected())
        updateCursor(event);
    QGraphicsProxyWidget::hoverMoveEvent(event);
}

void TableItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    // Whatever cursor the item set (handle or column border) goes with the pointer.
    const bool onHandle = m_hoveredHandle >= 0;
    removeCursor();
    m_hoveredHandle = -1;
    m_borderColumn = -1;
    m_table->setHovering(false);
    if (onHandle)
        update();
    QGraphicsProxyWidget::hoverLeaveEvent(event);
}

void TableItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // A left press while an item cursor shows starts a drag. The scene enters resize mode and the
    // item stops moving itself, so only mouseMoveEvent changes the geometry.
    if (event->button() == Qt::LeftButton && m_cursorShape != 0) {
        if (ScadaScene *s = currentScene())
            s->setSceneMode(kSceneResizeMode);
        setFlag(ItemIsMovable, false);
        m_pressPoint = event->scenePos();
        event->accept();
        return;
    }
    // While locked, the plain item handler selects and moves the item. While unlocked, the proxy
    // forwards the press to the table.
    if (m_editLocked)
        QGraphicsItem::mousePressEvent(event);
    else
        QGraphicsProxyWidget::mousePressEvent(event);
}

void TableItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // Deltas are incremental: m_pressPoint moves to the current point after every step. For
    // example, dragging the Left handle by -10 gives W +10 and X -10, so the left edge moves out
    // while the right edge stays.
    if (m_hoveredHandle >= 0) {
        const double dx = event->scenePos().x() - m_pressPoint.x();
        const double dy = event->scenePos().y() - m_pressPoint.y();
        prepareGeometryChange();
        int W = 0, H = 0, X = 0, Y = 0;
        switch (m_hoveredHandle) {
        case BottomRight: W = nearest(dx); H = nearest(dy); break;
        case Bottom: H = nearest(dy); break;
        case BottomLeft: W = -nearest(dx); H = nearest(dy); X = static_cast<int>(dx); break;
        case Left: W = -nearest(dx); X = static_cast<int>(dx); break;
        case TopLeft:
            W = static_cast<int>(-dx); H = static_cast<int>(-dy);
            X = nearest(dx); Y = nearest(dy);
            break;
        case Top: H = -nearest(dy); Y = static_cast<int>(dy); break;
        case TopRight: W = nearest(dx); H = -nearest(dy); Y = static_cast<int>(dy); break;
        case Right: W = nearest(dx); break;
        }
        RootScadaData *r = rootData();
        r->x += X;
        r->y += Y;
        // The width floors at 5 and the height at 3. For example, w 20 with W -18 gives 2, which
        // is not above 4, so 5 is used.
        setScadaItemW(r->w + W > 4 ? r->w + W : 5);
        setScadaItemH(r->h + H > 2 ? r->h + H : 3);
        m_table->setGeometry(r->x, r->y, r->w, r->h);
        m_pressPoint = event->scenePos();
        return;
    }
    if (m_borderColumn >= 0) {
        QList<int> &widths = m_data->columnData.colsizes;
        const int c = m_borderColumn;
        // A border drag needs a stored width on both sides of the border.
        if (c + 1 < widths.size()) {
            // Neither column goes below 0; the two keep their sum.
            const int delta = static_cast<int>(event->scenePos().x() - m_pressPoint.x());
            // The delta is clamped to the range from minus the left width to the right width. For
            // example, widths 100 and 50 with a 70-pixel drag to the right move only 50, giving
            // 150 and 0.
            const int step = qMax(-widths.at(c), qMin(widths.at(c + 1), delta));
            widths[c] += step;
            widths[c + 1] -= step;
            const int left = widths.at(c), right = widths.at(c + 1);
            m_table->horizontalHeader()->resizeSection(c, left);
            m_table->horizontalHeader()->resizeSection(c + 1, right);
        }
        m_pressPoint = event->scenePos();
        return;
    }
    if (m_editLocked)
        QGraphicsItem::mouseMoveEvent(event);
    else
        QGraphicsProxyWidget::mouseMoveEvent(event);
}

void TableItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // Any release ends a handle drag and restores move mode and movability.
    m_hoveredHandle = -1;
    if (ScadaScene *s = currentScene())
        s->setSceneMode(kSceneMoveMode);
    setFlag(ItemIsMovable, true);
    QGraphicsItem::mouseReleaseEvent(event);
}

void TableItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    // Unlocks before the proxy forwards the double click, so the table receives it with its edit
    // triggers already on.
    setEditingLocked(false);
    QGraphicsProxyWidget::mouseDoubleClickEvent(event);
}

void TableItem::focusOutEvent(QFocusEvent *event)
{
    setEditingLocked(true);
    // The proxy takes the focus from the open cell editor, which commits its text.
    QGraphicsProxyWidget::focusOutEvent(event);
}

void TableItem::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    // A right click on an unselected table makes it the only selection, so the shared group
    // actions act on it.
    if (!isSelected()) {
        if (scene())
            scene()->clearSelection();
        setSelected(true);
    }
    event->accept();
    m_menu->exec(event->screenPos());
}

QVariant TableItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    QVariant passed = value;
    if (change == ItemPositionHasChanged && scene()) {
        // A resize step records its own position.
        if (m_hoveredHandle < 0) {
            recordPosition(this, value, 0, 0);
            passed = pos();
        }
    } else if (change == ItemZValueChange) {
        recordZValue(this, value);
    } else if (change == ItemSelectedHasChanged) {
        // Passes the new selection state on to the embedded table.
        m_table->setSelected(value.toBool());
    }
    // The proxy keeps the embedded widget's place in step with the item.
    return QGraphicsProxyWidget::itemChange(change, passed);
}

} // namespace pagesmith
