/*
 * Tests a TableItem, a graphics item that embeds a table widget (TableItem_p) in a ScadaScene, by
 * sending synthetic scene events and then checking both the widget and the TableItemLoadData_t
 * record it edits together with that record's RootScadaData. The anonymous-namespace helpers do
 * the setup: they build a Page fixture, send mouse events straight to the scene, measure the
 * application's override-cursor stack without changing it, render scene areas to images, and
 * round-trip a record through ScaFileProcessor. Test functions each build their own page, so no
 * state passes between them except the override-cursor stack. cleanup() requires that stack to be
 * empty, so any test that hovers a handle or border ends by hovering far from the table or by
 * deleting it.
 */
#include "scadamainwidget.h"
#include "scadascene.h"
#include "tableitem.h"
#include "tableitem_p.h"

#include "projectdata.h"
#include "scafileprocessor.h"

#include <QAction>
#include <QApplication>
#include <QGraphicsRectItem>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace pagesmith;

namespace {

// The colour that handles and the dashed frame are checked for; it is compared on RGB only, and
// its name is #2196f3, the string look() checks.
const QRgb kBlue = qRgb(0x21, 0x96, 0xF3);

// A page editing widget with its scene holding one table at (100, 100); the
// document's record outlives the item, as the page's table list holds it.
struct Page
{
    // The defaults give a record with no cells and no widths on a 300 x 90 table. Root and record
    // are filled before the TableItem is constructed from them, and the record is seen later
    // holding what the item wrote into it.
    explicit Page(const QList<QStringList> &cells = {}, const QList<int> &widths = {}, int w = 300, int h = 90)
    {
        root.w = w;
        root.h = h;
        record.rootData = &root;
        record.tableData = cells;
        record.columnData.colsizes = widths;
        // The scene rect of 1000 x 800 keeps the far hovers at (900, 700) and (950, 750) inside
        // the scene but well clear of the table, which sits at (100, 100) and grows to about 400
        // units in the resize tests.
        scene = widget.scene();
        scene->setSceneRect(0, 0, 1000, 800);
        // The item holds a pointer to the record; root and record are members declared before the
        // widget, so both outlive the item.
        table = new TableItem(scene, &record);
        scene->addItem(table);
        table->setPos(100, 100);
    }
    // Runs before the members are destroyed, so the item leaves while its scene and record still
    // exist; table may be null after a test deletes it, and deleting null does nothing.
    ~Page() { delete table; }

    TableItem_p *grid() const { return table->tableWidget(); }
    // Item coordinates of a point in the widget's viewport.
    QPointF fromViewport(QPoint p) const { return QPointF(p + grid()->viewport()->pos()); }
    // Depends on the item's current position: with the item at (100, 100), item point (5, 5)
    // becomes scene point (105, 105).
    QPointF scenePoint(QPointF itemPos) const { return table->mapToScene(itemPos); }

    RootScadaData root;
    TableItemLoadData_t record;
    ScadaMainWidget widget;
    ScadaScene *scene;
    TableItem *table;
};

// Builds one event whose scene, last and button-down positions are all `at`, so the event carries
// no movement delta. `buttons` is the set held after the event: callers pass LeftButton on press
// and move, and NoButton on release. sendEvent is synchronous, so every effect is visible when
// this returns.
void sceneMouse(QGraphicsScene *scene, QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton,
                Qt::MouseButtons buttons = Qt::NoButton)
{
    QGraphicsSceneMouseEvent e(type);
    e.setScenePos(at);
    e.setScreenPos(at.toPoint());
    e.setLastScenePos(at);
    e.setButton(button);
    e.setButtons(buttons);
    e.setButtonDownScenePos(button, at);
    QApplication::sendEvent(scene, &e);
}

// A hover over the scene: no button held, no grabber.
void hover(QGraphicsScene *scene, QPointF at)
{
    // With no button down this reaches the scene's hover handling, which is where the table
    // chooses its cursor.
    sceneMouse(scene, QEvent::GraphicsSceneMouseMove, at, Qt::NoButton, Qt::NoButton);
}

// Press, one move and release at the same button. The scene mode and the item's movable flag are
// sampled between move and release, while the drag is still in progress. modeDuring assumes the
// scene is a ScadaScene.
void drag(QGraphicsScene *scene, QPointF from, QPointF by, int *modeDuring = nullptr, bool *movableDuring = nullptr,
          QGraphicsItem *item = nullptr)
{
    sceneMouse(scene, QEvent::GraphicsSceneMousePress, from, Qt::LeftButton, Qt::LeftButton);
    sceneMouse(scene, QEvent::GraphicsSceneMouseMove, from + by, Qt::NoButton, Qt::LeftButton);
    if (modeDuring)
        *modeDuring = static_cast<ScadaScene *>(scene)->sceneMode();
    if (movableDuring && item)
        *movableDuring = item->flags() & QGraphicsItem::ItemIsMovable;
    sceneMouse(scene, QEvent::GraphicsSceneMouseRelease, from + by, Qt::LeftButton, Qt::NoButton);
}

// Override cursors on the application's stack; the stack is left as found.
int overrideCursorDepth()
{
    // Pops every override cursor and prepends each shape, so the list ends up in push order. It
    // then pushes them back in that order and returns the count. Example: stack Arrow under SplitH
    // pops SplitH, then Arrow, giving [Arrow, SplitH], which is pushed back as Arrow then SplitH.
    QList<Qt::CursorShape> popped;
    while (QApplication::overrideCursor()) {
        popped.prepend(QApplication::overrideCursor()->shape());
        QApplication::restoreOverrideCursor();
    }
    for (Qt::CursorShape shape : popped)
        QApplication::setOverrideCursor(QCursor(shape));
    return popped.size();
}

Qt::CursorShape overrideShape()
{
    // ArrowCursor stands for an empty stack, which is why the tests pair Arrow with depth 0.
    return QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
}

// Counts what reaches the embedded widget's viewport.
struct EventCounter : QObject
{
    // Keyed by event type; the filter returns false, so every event still reaches the viewport and
    // is only counted.
    QHash<int, int> seen;
    bool eventFilter(QObject *, QEvent *e) override
    {
        ++seen[e->type()];
        return false;
    }
};

// Renders the area at 1:1 onto a white background, so image pixel (x, y) is scene point
// area.topLeft() + (x, y).
QImage render(QGraphicsScene *scene, QRectF area)
{
    QImage image(area.size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene->render(&painter, QRectF(QPointF(), area.size()), area);
    return image;
}

int countColour(const QImage &image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

// Cell texts are prefix, row and column; for example grid(2, 4) puts "r1c3" at row 1, column 3.
QList<QStringList> grid(int rows, int columns, const QString &prefix = QStringLiteral("r"))
{
    QList<QStringList> cells;
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row << QStringLiteral("%1%2c%3").arg(prefix).arg(r).arg(c);
        cells << row;
    }
    return cells;
}

// The record written by the page file writer and read back, on a new page.
std::unique_ptr<Page> reloaded(TableItemLoadData_t &record)
{
    // The temporary directory is removed when the function returns, after the file has been read
    // back. Any failure returns nullptr, which the callers' QVERIFY turns into a test failure.
    // Only the caller's record is written, under a fixed page name.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.sca"));
    ScaFileData written;
    written.sceneData.pageName = QStringLiteral("Tanks");
    written.tableItems << &record;
    if (!dir.isValid() || !ScaFileProcessor::saveFileData(&written, path))
        return nullptr;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    std::unique_ptr<ScaFileData> read(ScaFileProcessor::loadFileData(file.readAll(), path));
    if (!read || read->tableItems.size() != 1)
        return nullptr;
    // The loaded record and its root are held here, so they are deleted once the new Page has
    // copied the values it needs.
    std::unique_ptr<TableItemLoadData_t> table(read->tableItems.first());
    std::unique_ptr<RootScadaData> root(table->rootData);
    // Only cells, widths and size carry over; the new page places the table at (100, 100) again,
    // whatever the record's position was.
    return std::make_unique<Page>(table->tableData, table->columnData.colsizes, root->w, root->h);
}

} // namespace

class tst_EditorTable : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after every test function, including data-driven rows.
    void cleanup();
    void defaultContent();
    void storedWidthsShown();
    void rowsAndColumnsStayRectangular();
    void rowTypedAfterEmptyingSurvivesReload();
    void columnWithoutWidthAfterReload();
    void handles_data();
    void handles();
    void cursorFollowsPointer();
    void trackingMatchesCells_data();
    void trackingMatchesCells();
    void columnBorder_data();
    void columnBorder();
    void lockedPressesMoveTheItem();
    void cellEditingReachesRecord();
    void focusLossCommitsAndLocks();
    void look();
    void contextMenu();
    void copyCarriesContent();
};

void tst_EditorTable::cleanup()
{
    // No test may leave a cursor behind for the next one.
    QCOMPARE(overrideCursorDepth(), 0);
}

// Sizes worked: the stored width 40 plus two default columns of 100 gives 240, so the stretched
// third column keeps exactly 100. A height of 150 over three rows gives 50 per row. The stored 40
// stays first and three defaults follow it, so colsizes has four entries for three columns.
void tst_EditorTable::defaultContent()
{
    // A record with an empty table but one stored width keeps it in front;
    // exactly so large that the stretched last column and the rows sharing
    // the height keep their defaults.
    TableItem_p probe;
    // probe is a standalone widget, used only to read the frame width that the item's widget also
    // has.
    Page page({}, { 40 }, 240 + 2 * probe.frameWidth(), 150 + 2 * probe.frameWidth());
    const TableItemLoadData_t &r = page.record;
    // Default cells hold a single space rather than an empty string.
    const QStringList blank{ " ", " ", " " };
    QCOMPARE(r.tableData, QList<QStringList>({ blank, blank, blank }));
    QCOMPARE(r.columnData.colnames, QStringList({ "1", "2", "3" }));
    QCOMPARE(r.columnData.colsizes, QList<int>({ 40, 100, 100, 100 }));
    QCOMPARE(r.rowData.rownames, QStringList({ "1", "2", "3" }));
    QCOMPARE(r.rowData.rowsizes, QList<int>({ 50, 50, 50 }));
    QCOMPARE(page.grid()->rowCount(), 3);
    QCOMPARE(page.grid()->columnCount(), 3);
    QCOMPARE(page.grid()->item(2, 2)->text(), QStringLiteral(" "));
    QCOMPARE(page.grid()->columnWidth(0), 40);
    QCOMPARE(page.grid()->columnWidth(1), 100);
    QCOMPARE(r.rootData->itemType, ITEM_TABLE);
}

void tst_EditorTable::storedWidthsShown()
{
    const QList<int> widths{ 50, 60, 70, 80 };
    TableItem_p probe;
    // frame covers both sides of the border.
    const int frame = 2 * probe.frameWidth();
    // Exactly wide enough that the stretched last column keeps its width.
    Page page(grid(2, 4), widths, 260 + frame, 120);
    // Lets pending events run before widths and heights are read.
    QCoreApplication::processEvents();
    for (int c = 0; c < 4; ++c)
        QCOMPARE(page.grid()->columnWidth(c), widths.at(c));
    QCOMPARE(page.record.columnData.colsizes, widths);
    QCOMPARE(page.grid()->item(1, 3)->text(), QStringLiteral("r1c3"));
    // The rows share the height whatever the record says.
    QCOMPARE(page.grid()->rowHeight(0), page.grid()->rowHeight(1));
    // Two rows share 120 minus the frame; one unit of slack allows for integer division.
    QVERIFY(page.grid()->rowHeight(0) >= (120 - frame) / 2 - 1);

    // A damaged page with a short row: padded, nothing read past its end.
    Page ragged({ { "a", "b", "c" }, { "d" } });
    QCOMPARE(ragged.record.tableData.at(1), QStringList({ "d", " ", " " }));
    QCOMPARE(ragged.grid()->item(1, 2)->text(), QStringLiteral(" "));
}

// Follows the table's four commands through growing, shrinking and emptying, checking that record
// and widget stay rectangular and that a modified signal comes only from a command that changed
// something.
void tst_EditorTable::rowsAndColumnsStayRectangular()
{
    Page page(grid(2, 3));
    QSignalSpy modified(&page.widget, &ScadaMainWidget::modified);
    // the table's own four commands come after the scene's item menu
    const QList<QAction *> all = page.table->contextMenu()->actions();
    QVERIFY(all.size() >= 4);
    const QList<QAction *> actions = all.mid(all.size() - 4);
    auto command = [&](int i) { actions.at(i)->trigger(); };
    // True when every row is as long as the first and the widget has as many rows as the record;
    // the column count is compared only when the record has rows.
    auto rectangular = [&] {
        for (const QStringList &row : page.record.tableData)
            if (row.size() != page.record.tableData.first().size())
                return false;
        return page.grid()->rowCount() == page.record.tableData.size()
               && (page.record.tableData.isEmpty()
                   || page.grid()->columnCount() == page.record.tableData.first().size());
    };

    // Trace: 2 x 3 becomes 2 x 4, then 3 x 4, where the new row and the new last column are
    // blanks. Removing the last column and row returns to the original 2 x 3.
    command(1);   // Append Column
    command(0);   // Append Row
    QVERIFY(rectangular());
    QCOMPARE(page.record.tableData.size(), 3);
    QCOMPARE(page.record.tableData.at(2), QStringList({ " ", " ", " ", " " }));
    QCOMPARE(page.record.tableData.at(0).last(), QStringLiteral(" "));
    command(3);   // Remove Last Column
    QCOMPARE(page.record.tableData.at(0), QStringList({ "r0c0", "r0c1", "r0c2" }));
    command(2);   // Remove Last Row
    QVERIFY(rectangular());
    // One signal for each of the four commands.
    QCOMPARE(modified.count(), 4);
    // Widths and names keep their length.
    QCOMPARE(page.record.columnData.colsizes.size(), 0);

    // Rows without cells, then no rows: removing further does nothing.
    for (int i = 0; i < 3; ++i)
        command(3);
    QCOMPARE(page.record.tableData, QList<QStringList>({ {}, {} }));
    const int before = modified.count();
    command(3);
    QCOMPARE(modified.count(), before);
    command(2);
    command(2);
    QVERIFY(page.record.tableData.isEmpty());
    command(2);
    command(3);
    QVERIFY(page.record.tableData.isEmpty());
    QCOMPARE(page.grid()->rowCount(), 0);
}

// A default page starts with three blank rows of three columns; after all rows are removed, addRow
// still gives a row three cells wide.
void tst_EditorTable::rowTypedAfterEmptyingSurvivesReload()
{
    Page page;
    for (int i = 0; i < 3; ++i)
        page.table->removeRow();
    QVERIFY(page.record.tableData.isEmpty());
    page.table->addRow();
    QCOMPARE(page.record.tableData, QList<QStringList>({ { " ", " ", " " } }));
    // What the cell editor does on commit.
    page.grid()->setItem(0, 1, new QTableWidgetItem(QStringLiteral("Pump 3")));
    QCOMPARE(page.record.tableData.at(0).at(1), QStringLiteral("Pump 3"));

    const std::unique_ptr<Page> again = reloaded(page.record);
    QVERIFY(again);
    QCOMPARE(again->grid()->rowCount(), 1);
    QCOMPARE(again->grid()->item(0, 1)->text(), QStringLiteral("Pump 3"));
}

void tst_EditorTable::columnWithoutWidthAfterReload()
{
    // 600 units wide, so the three stored widths of 100 leave room for two further columns.
    Page page(grid(2, 3), { 100, 100, 100 }, 600);
    page.table->addColumn();
    page.table->addColumn();
    // Added columns get cells in every row but no stored width.
    QCOMPARE(page.record.columnData.colsizes.size(), 3);
    QCOMPARE(page.record.tableData.at(1).size(), 5);

    const std::unique_ptr<Page> again = reloaded(page.record);
    QVERIFY(again);
    QCOMPARE(again->record.columnData.colsizes, QList<int>({ 100, 100, 100 }));
    QCoreApplication::processEvents();
    TableItem_p *w = again->grid();
    QCOMPARE(w->columnCount(), 5);
    // After reload, a column without a stored width takes the header's default size, and the last
    // one stretches. Example: 300 for the stored columns plus column 3's default; column 4 gets
    // the rest of the viewport.
    QCOMPARE(w->columnWidth(3), w->horizontalHeader()->defaultSectionSize());
    const int used = 300 + w->columnWidth(3);
    QCOMPARE(w->columnWidth(4), w->viewport()->width() - used);
}

void tst_EditorTable::handles_data()
{
    // Each row gives a press point on a handle in item coordinates, a drag step, the cursor the
    // hover must show, and the record rectangle after the drag.
    QTest::addColumn<QPointF>("at");      // item coordinates on a 300 x 90 table
    QTest::addColumn<QPointF>("step");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QRect>("expected");  // x, y, w, h of the record after the step
    // Worked: x 100 + 7.5 = 107.5 is stored as 108, and width 300 - 7.5 = 292.5 is stored as 293.
    QTest::newRow("top-left +7.5 in x") << QPointF(5, 5) << QPointF(7.5, 0) << int(Qt::SizeFDiagCursor)
                                        << QRect(108, 100, 293, 90);
    QTest::newRow("left -2.5") << QPointF(5, 40) << QPointF(-2.5, 0) << int(Qt::SizeHorCursor)
                               << QRect(98, 100, 302, 90);
    QTest::newRow("bottom-right (+12, +7)") << QPointF(295, 85) << QPointF(12, 7) << int(Qt::SizeFDiagCursor)
                                            << QRect(100, 100, 312, 97);
    QTest::newRow("top +6.5: y cut, h rounded") << QPointF(145, 5) << QPointF(0, 6.5) << int(Qt::SizeVerCursor)
                                                << QRect(100, 106, 300, 83);
    QTest::newRow("bottom-left (-3.5, 2.5)") << QPointF(5, 85) << QPointF(-3.5, 2.5) << int(Qt::SizeBDiagCursor)
                                             << QRect(97, 100, 303, 93);
    // The "to nothing" rows show the size stopping at 5 wide and 3 high instead of reaching zero
    // or going negative. Here y moves down the full 200 to 300, while height stops at 3. In the
    // last row, 90 - 88 = 2 is kept as 3.
    QTest::newRow("top-right to nothing") << QPointF(295, 5) << QPointF(-400, 200) << int(Qt::SizeBDiagCursor)
                                          << QRect(100, 300, 5, 3);
    QTest::newRow("right to nothing") << QPointF(295, 40) << QPointF(-295, 0) << int(Qt::SizeHorCursor)
                                      << QRect(100, 100, 5, 90);
    QTest::newRow("bottom to nothing") << QPointF(145, 85) << QPointF(0, -88) << int(Qt::SizeVerCursor)
                                       << QRect(100, 100, 300, 3);
}

void tst_EditorTable::handles()
{
    QFETCH(QPointF, at);
    QFETCH(QPointF, step);
    QFETCH(int, cursor);
    QFETCH(QRect, expected);

    // The table must be selected, or hovering a handle sets no cursor (see cursorFollowsPointer).
    Page page;
    page.table->setSelected(true);
    const QPointF from = page.scenePoint(at);
    hover(page.scene, from);
    // Hovering a handle must push exactly one override cursor with that handle's shape.
    QCOMPARE(int(overrideShape()), cursor);
    QCOMPARE(overrideCursorDepth(), 1);

    int mode = -1;
    bool movable = true;
    drag(page.scene, from, step, &mode, &movable, page.table);
    // While the drag is in progress the scene mode reads 8 and the item is not movable, so only
    // the handle resizes it. After release the mode reads 6 and the item is movable again.
    QCOMPARE(mode, 8);
    QVERIFY(!movable);
    QCOMPARE(page.scene->sceneMode(), 6);
    QVERIFY(page.table->flags() & QGraphicsItem::ItemIsMovable);

    const RootScadaData &r = page.root;
    QCOMPARE(QRect(r.x, r.y, r.w, r.h), expected);
    // The item and its widget follow the record.
    QCOMPARE(page.table->pos(), QPointF(expected.topLeft()));
    QCOMPARE(page.table->size(), QSizeF(expected.size()));
    QCOMPARE(page.table->boundingRect(), QRectF(QPointF(), QSizeF(expected.size())));

    // Leaving the table pops the cursor, so cleanup() finds the stack empty.
    hover(page.scene, QPointF(900, 700));
    QCOMPARE(overrideCursorDepth(), 0);
}

void tst_EditorTable::cursorFollowsPointer()
{
    Page page(grid(2, 3), { 100, 100, 100 });
    // Not selected: no cursor at all.
    hover(page.scene, page.scenePoint(QPointF(5, 5)));
    QCOMPARE(overrideCursorDepth(), 0);

    page.table->setSelected(true);
    // The top-left corner of cell (0, 1) in viewport coordinates, that is, the border between
    // columns 0 and 1.
    const QPoint border = page.grid()->visualRect(page.grid()->model()->index(0, 1)).topLeft();
    // Each step gives a point in item coordinates and the expected shape and stack depth. Moving
    // from one handle to another keeps the depth at 1, so the cursor is replaced rather than
    // stacked. One and two units right of the border give SplitH; thirty units right gives no
    // cursor.
    const struct {
        QPointF at;
        Qt::CursorShape shape;
        int depth;
    } path[] = {
        { QPointF(5, 5), Qt::SizeFDiagCursor, 1 },
        { QPointF(295, 5), Qt::SizeBDiagCursor, 1 },
        { QPointF(145, 85), Qt::SizeVerCursor, 1 },
        { page.fromViewport(border + QPoint(1, 30)), Qt::SplitHCursor, 1 },
        { page.fromViewport(border + QPoint(30, 30)), Qt::ArrowCursor, 0 },
        { page.fromViewport(border + QPoint(2, 30)), Qt::SplitHCursor, 1 },
    };
    for (const auto &step : path) {
        hover(page.scene, page.scenePoint(step.at));
        QCOMPARE(overrideShape(), step.shape);
        QCOMPARE(overrideCursorDepth(), step.depth);
    }
    // Leaving from a column border takes its cursor along.
    hover(page.scene, QPointF(950, 750));
    QCOMPARE(overrideCursorDepth(), 0);

    // A table deleted under the pointer leaves no cursor either.
    hover(page.scene, page.scenePoint(QPointF(5, 5)));
    QCOMPARE(overrideCursorDepth(), 1);
    // Deleting the item while a handle cursor is shown must pop that cursor as part of the
    // deletion.
    delete page.table;
    page.table = nullptr;
    QCOMPARE(overrideCursorDepth(), 0);
}

void tst_EditorTable::trackingMatchesCells_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<qreal>>("ys");
    // Handle rows, the middle handles' row and a row of cells only; a column
    // of 0 and one narrower than the border slack.
    QTest::newRow("page table") << 4 << QList<int>{ 100, 0, 3, 50 } << QSize(300, 90)
                                << QList<qreal>{ 0, 4.5, 10, 10.5, 35, 40, 45.5, 60, 80, 89.5 };
    // Squares overlap: the first direction in order wins.
    QTest::newRow("tiny, squares overlap") << 2 << QList<int>{ 5, 5 } << QSize(14, 9)
                                           << QList<qreal>{ 0, 0.5, 1, 2.5, 4, 4.5, 5, 7, 8.5 };
}

// Every point of a path gets the cursor the handle squares and the widget's
// own cells give it: handles first in direction order, then the left edge of
// the cell under the pointer.
void tst_EditorTable::trackingMatchesCells()
{
    QFETCH(int, columns);
    QFETCH(QList<int>, widths);
    QFETCH(QSize, size);
    QFETCH(QList<qreal>, ys);

    Page page(grid(3, columns), widths, size.width(), size.height());
    QCoreApplication::processEvents();
    page.table->setSelected(true);
    // Indexed by handle direction 0 to 7; the shapes repeat after four directions.
    const Qt::CursorShape handleCursors[] = {
        Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
        Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
    };
    const QRectF box(0, 0, size.width(), size.height());
    // Reproduces the rule independently: the first direction whose square contains the point gives
    // its cursor. Otherwise the point is rounded to whole units, moved into viewport coordinates
    // and looked up as a cell; it is a border if it lies within 2 of that cell's left edge and the
    // cell is not in column 0.
    const auto expected = [&](QPointF p) {
        for (int d = 0; d < 8; ++d)
            if (TableItem_p::resizeRect(box, d).contains(p))
                return handleCursors[d];
        // floor(v + 0.5) rounds halves upward: 4.5 becomes 5, and 0.5 becomes 1.
        const QPoint at = QPoint(int(std::floor(p.x() + 0.5)), int(std::floor(p.y() + 0.5))) - page.grid()->viewport()->pos();
        const QModelIndex cell = page.grid()->indexAt(at);
        // A point over no cell gives column -1, so it can never be a border.
        const int left = cell.isValid() ? page.grid()->visualRect(cell).left() : 0;
        const int column = cell.isValid() ? cell.column() : -1;
        return std::abs(at.x() - left) <= 2 && column >= 1 ? Qt::SplitHCursor : Qt::ArrowCursor;
    };
    for (qreal y : ys) {
        // Scans the whole width in half-unit steps on each chosen row, so both integer and half
        // positions are checked. The first mismatch fails with its coordinates and both cursor
        // shapes.
        for (qreal x = 0; x < size.width(); x += 0.5) {
            const QPointF p(x, y);
            hover(page.scene, page.scenePoint(p));
            const Qt::CursorShape want = expected(p);
            if (overrideShape() != want || overrideCursorDepth() != (want == Qt::ArrowCursor ? 0 : 1))
                QFAIL(qPrintable(QStringLiteral("at (%1, %2): cursor %3, expected %4")
                                     .arg(x).arg(y).arg(overrideShape()).arg(want)));
        }
    }
    // Clears the cursor for cleanup().
    hover(page.scene, QPointF(950, 750));
}

void tst_EditorTable::columnBorder_data()
{
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<int>("by");
    QTest::addColumn<QList<int>>("after");
    // A border drag moves width between the two neighbouring columns and keeps their sum: 100 +
    // 100 becomes 120 + 80 after +20.
    QTest::newRow("+20") << QList<int>{ 100, 100, 100 } << 20 << QList<int>{ 120, 80 };
    QTest::newRow("-30") << QList<int>{ 100, 100, 100 } << -30 << QList<int>{ 70, 130 };
    // Widths stop at 0, so +150 gives 200 and 0 instead of 250 and -50.
    QTest::newRow("past the right column stops at 0") << QList<int>{ 100, 100, 100 } << 150
                                                      << QList<int>{ 200, 0 };
    QTest::newRow("past the left column stops at 0") << QList<int>{ 100, 100, 100 } << -170
                                                     << QList<int>{ 0, 200 };
    // With only column 0 stored there is no right width to take from, so the drag leaves the
    // stored width and the shown width unchanged.
    QTest::newRow("right column without a stored width") << QList<int>{ 100 } << 20 << QList<int>{ 100 };
}

void tst_EditorTable::columnBorder()
{
    QFETCH(QList<int>, widths);
    QFETCH(int, by);
    QFETCH(QList<int>, after);

    Page page(grid(2, 3), widths);
    QCoreApplication::processEvents();
    page.table->setSelected(true);
    const QPoint border = page.grid()->visualRect(page.grid()->model()->index(0, 1)).topLeft();
    // Starts exactly on the border, 30 units down in the viewport.
    const QPointF from = page.scenePoint(page.fromViewport(border + QPoint(0, 30)));
    hover(page.scene, from);
    QCOMPARE(overrideShape(), Qt::SplitHCursor);

    const int shownBefore = page.grid()->columnWidth(0);
    int mode = -1;
    drag(page.scene, from, QPointF(by, 0), &mode);
    QCOMPARE(mode, 8);
    // Only the first two stored widths are compared; after has one entry when nothing should
    // change.
    QCOMPARE(page.record.columnData.colsizes.mid(0, 2), after);
    // Dragging a border must resize columns without moving the item.
    QCOMPARE(page.root.x, 100);   // the item did not move
    if (after.size() == 2) {
        QCOMPARE(page.grid()->columnWidth(0), after.at(0));
        QCOMPARE(page.grid()->columnWidth(1), after.at(1));
    } else {
        QCOMPARE(page.grid()->columnWidth(0), shownBefore);
    }
    hover(page.scene, QPointF(950, 750));
}

void tst_EditorTable::lockedPressesMoveTheItem()
{
    // Checks that a press on a cell of a locked table selects and moves the whole item, and that
    // the cell never sees the press.
    Page page(grid(3, 3));
    auto *other = page.scene->addRect(600, 600, 20, 20);
    other->setFlag(QGraphicsItem::ItemIsSelectable);
    // Another item is selected first, so the test can see that the press on the table clears it.
    other->setSelected(true);
    EventCounter counter;
    page.grid()->viewport()->installEventFilter(&counter);

    const QPointF inCell = page.scenePoint(QPointF(150, 45));
    sceneMouse(page.scene, QEvent::GraphicsSceneMousePress, inCell, Qt::LeftButton, Qt::LeftButton);
    QVERIFY(page.table->isSelected());
    QVERIFY(!other->isSelected());
    sceneMouse(page.scene, QEvent::GraphicsSceneMouseMove, inCell + QPointF(40, 30), Qt::NoButton, Qt::LeftButton);
    sceneMouse(page.scene, QEvent::GraphicsSceneMouseRelease, inCell + QPointF(40, 30), Qt::LeftButton);
    // The press at item point (150, 45) plus a (40, 30) drag takes the item from (100, 100) to
    // (140, 130), and the record follows.
    QCOMPARE(page.table->pos(), QPointF(140, 130));
    QCOMPARE(page.root.x, 140);
    QCOMPARE(page.root.y, 130);
    // Counts from the viewport filter: no press or release reached the cells, so no cell was
    // selected or edited.
    QCOMPARE(counter.seen.value(QEvent::MouseButtonPress), 0);
    QCOMPARE(counter.seen.value(QEvent::MouseButtonRelease), 0);
    QVERIFY(page.grid()->selectedItems().isEmpty());
    QVERIFY(page.table->isEditingLocked());
}

void tst_EditorTable::cellEditingReachesRecord()
{
    Page page(grid(3, 3));
    QSignalSpy modified(&page.widget, &ScadaMainWidget::modified);
    EventCounter counter;
    page.grid()->viewport()->installEventFilter(&counter);
    // The centre of cell (1, 1), converted from viewport coordinates to item coordinates and then
    // to scene coordinates.
    const QModelIndex cell = page.grid()->model()->index(1, 1);
    const QPointF at = page.scenePoint(page.fromViewport(page.grid()->visualRect(cell).center()));

    // A press, release and double-click on a cell unlock editing and open an editor; the filter
    // shows that no release reached the viewport.
    sceneMouse(page.scene, QEvent::GraphicsSceneMousePress, at, Qt::LeftButton, Qt::LeftButton);
    sceneMouse(page.scene, QEvent::GraphicsSceneMouseRelease, at, Qt::LeftButton);
    sceneMouse(page.scene, QEvent::GraphicsSceneMouseDoubleClick, at, Qt::LeftButton, Qt::LeftButton);
    sceneMouse(page.scene, QEvent::GraphicsSceneMouseRelease, at, Qt::LeftButton);
    QVERIFY(!page.table->isEditingLocked());
    QCOMPARE(page.grid()->editTriggers(), QAbstractItemView::AllEditTriggers);
    QCOMPARE(counter.seen.value(QEvent::MouseButtonRelease), 0);
    modified.clear(); // the scene marks the page on a press on an item; the cell edit counts here

    // The open cell editor is a QLineEdit child of the widget.
    auto *editor = page.grid()->findChild<QLineEdit *>();
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Tank 4 level"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();   // the view commits on Return from its queue
    QCOMPARE(page.record.tableData.at(1).at(1), QStringLiteral("Tank 4 level"));
    QCOMPARE(modified.count(), 1);

    // Indexes the record does not hold are ignored.
    const QList<QStringList> before = page.record.tableData;
    // Row 3, column 3 and row -1 all lie outside a 3 x 3 record; the call must leave the record
    // unchanged and emit nothing.
    page.table->onCellChanged(3, 0);
    page.table->onCellChanged(0, 3);
    page.table->onCellChanged(-1, 0);
    QCOMPARE(page.record.tableData, before);
    QCOMPARE(modified.count(), 1);
}

void tst_EditorTable::focusLossCommitsAndLocks()
{
    Page page(grid(3, 3));
    // The scene is activated first so that item focus changes below take effect and the table can
    // lose focus.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(page.scene, &activate);
    QVERIFY(page.scene->isActive());
    auto *other = page.scene->addRect(600, 600, 20, 20);
    // A focusable item elsewhere in the scene, given focus below to take focus away from the
    // table.
    other->setFlag(QGraphicsItem::ItemIsFocusable);

    const QModelIndex cell = page.grid()->model()->index(0, 2);
    const QPointF at = page.scenePoint(page.fromViewport(page.grid()->visualRect(cell).center()));
    sceneMouse(page.scene, QEvent::GraphicsSceneMousePress, at, Qt::LeftButton, Qt::LeftButton);
    sceneMouse(page.scene, QEvent::GraphicsSceneMouseRelease, at, Qt::LeftButton);
    sceneMouse(page.scene, QEvent::GraphicsSceneMouseDoubleClick, at, Qt::LeftButton, Qt::LeftButton);
    QVERIFY(page.table->hasFocus());
    auto *editor = page.grid()->findChild<QLineEdit *>();
    QVERIFY(editor);
    // setText without Return leaves the edit uncommitted until focus moves.
    editor->setText(QStringLiteral("Valve V7"));

    // Clicking elsewhere without Return keeps what was typed.
    other->setFocus();
    QVERIFY(page.table->isEditingLocked());
    QCOMPARE(page.grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(page.record.tableData.at(0).at(2), QStringLiteral("Valve V7"));
}

void tst_EditorTable::look()
{
    // Thirty rows in a 90-unit table, far more than fit, for the scroll-bar checks below.
    Page page(grid(30, 3));
    QCoreApplication::processEvents();
    // The render area equals the table's scene rectangle, so image pixels line up with item
    // coordinates.
    const QRectF area(100, 100, 300, 90);
    QCOMPARE(countColour(render(page.scene, area), kBlue), 0);

    page.table->setSelected(true);
    const QImage selected = render(page.scene, area);
    const QRectF box(page.grid()->viewport()->rect());
    const QPointF origin = page.grid()->viewport()->pos();
    // The handle squares are computed on the viewport rect and shifted by the viewport position;
    // the centre of each must be the selection colour.
    for (int d = 0; d < 8; ++d) {
        const QPoint centre = (TableItem_p::resizeRect(box, d).center() + origin).toPoint();
        QCOMPARE(QColor(selected.pixel(centre)).name(), QStringLiteral("#2196f3"));
    }
    // The dashed frame runs along the top edge between the handles.
    int frame = 0;
    // Samples 100 pixels along the viewport's top edge. More than 20 and fewer than 100 blue
    // pixels means the frame is drawn but broken, as a dashed line would be.
    for (int x = 20; x < 120; ++x)
        frame += (selected.pixel(x + int(origin.x()), int(origin.y())) & 0xFFFFFF) == (kBlue & 0xFFFFFF);
    QVERIFY2(frame > 20 && frame < 100, qPrintable(QString::number(frame)));

    // Sets a current cell and a selected cell, then deselects the table. The checks below show
    // that both are cleared along with the handles.
    page.grid()->setCurrentCell(2, 1);
    page.grid()->item(2, 2)->setSelected(true);
    page.table->setSelected(false);
    QCOMPARE(countColour(render(page.scene, area), kBlue), 0);
    QCOMPARE(page.grid()->currentRow(), -1);
    QVERIFY(page.grid()->selectedItems().isEmpty());

    // Thirty rows in 90 units: cut off, never scrolled.
    QVERIFY(!page.grid()->verticalScrollBar()->isVisible());
    QVERIFY(!page.grid()->horizontalScrollBar()->isVisible());
    QVERIFY(!page.grid()->horizontalHeader()->isVisible());
    QVERIFY(!page.grid()->verticalHeader()->isVisible());
    QCOMPARE(page.grid()->styleSheet(),
             QStringLiteral("QTableView{ alternate-background-color: #CFD8DC;background-color: #FFFFFF;}"
                            "QTableView::item { border-left: 1px solid black; border-top:  1px solid black; }"));
}

void tst_EditorTable::contextMenu()
{
    // The shared item menu as the editing widget builds it.
    ScadaMainWidget widget;
    ScadaScene *scene = widget.scene();
    QMenu *shared = scene->getItemMenu();
    // Sixteen positions with separators at 4, 7, 12 and 15, followed by the group commands. The
    // shown list expected below starts with the last separator and the group commands, then the
    // table's four commands.
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 7 || i == 12 || i == 15)
            shared->addSeparator();
        else
            shared->addAction(QStringLiteral("entry %1").arg(i));
    }
    shared->addAction(QStringLiteral("Group Items"));
    shared->addAction(QStringLiteral("Ungroup Items"));

    // No record is passed, so the item creates its own; the checks at the end read its defaults of
    // 300 x 90, name Table and three rows.
    auto *table = new TableItem(scene);
    scene->addItem(table);
    table->setPos(200, 200);
    auto *other = scene->addRect(600, 600, 20, 20);
    other->setFlag(QGraphicsItem::ItemIsSelectable);
    other->setSelected(true);

    QStringList shown;
    QTimer closer;
    // Every 10 ms, reads and closes whichever popup is active, recording "-" for each separator,
    // so the test runs without user input.
    connect(&closer, &QTimer::timeout, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *a : menu->actions())
                shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
            menu->close();
        }
    });
    closer.start(10);
    QGraphicsSceneContextMenuEvent e(QEvent::GraphicsSceneContextMenu);
    // (250, 240) lies inside the table, which spans (200, 200) to (500, 290).
    e.setScenePos(QPointF(250, 240));
    e.setScreenPos(QPoint(250, 240));
    QApplication::sendEvent(scene, &e);
    closer.stop();

    // The right-click selects the table and clears the earlier selection.
    QVERIFY(table->isSelected());
    QVERIFY(!other->isSelected());
    QCOMPARE(shown, QStringList({ "-", "Group Items", "Ungroup Items", "Append Row", "Append Column",
                                  "Remove Last Row", "Remove Last Column" }));
    // A new table: the record the item made itself.
    QCOMPARE(table->scadaItemW(), 300);
    QCOMPARE(table->scadaItemH(), 90);
    QCOMPARE(table->scadaItemName(), QStringLiteral("Table"));
    QCOMPARE(table->tabledata()->tableData.size(), 3);
    delete table;
}

void tst_EditorTable::copyCarriesContent()
{
    ScadaScene scene;
    // A new item comes with a 3 x 3 blank table, so tableData[1][2] exists.
    TableItem source(&scene);
    TableItemLoadData_t *s = source.tabledata();
    s->tableData[1][2] = QStringLiteral("Flow 12 m3/h");
    s->columnData.colsizes = { 80, 120, 100 };
    s->rowData.rownames = QStringList{ "A", "B", "C" };
    source.rootData()->groupId = 9;

    // The copy must get its own record and root, with the content, widths, row names and group id
    // carried over.
    TableItem copy(&source, &scene);
    TableItemLoadData_t *c = copy.tabledata();
    QVERIFY(c != s);
    QCOMPARE(c->rootData, copy.rootData());
    QVERIFY(copy.rootData() != source.rootData());
    QCOMPARE(c->tableData, s->tableData);
    QCOMPARE(c->columnData.colsizes, s->columnData.colsizes);
    QCOMPARE(c->rowData.rownames, s->rowData.rownames);
    QCOMPARE(copy.rootData()->groupId, quint64(9));
    // The copy's widget is filled from the copied record, including the stored widths.
    QCOMPARE(copy.tableWidget()->item(1, 2)->text(), QStringLiteral("Flow 12 m3/h"));
    QCOMPARE(copy.tableWidget()->columnWidth(0), 80);
}

// Supplies main() with an application object, which the widgets and override cursors used here
// need.
QTEST_MAIN(tst_EditorTable)
#include "tst_editortable.moc"
