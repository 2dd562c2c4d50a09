// The list view of the report viewer and the station: row deletion, the
// column menu, column fitting and grid lines.
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

#include "mtreeview.h"

namespace {

// clear drops the old rows and columns; the long cell texts make the content much wider than the
// 60 px the width test starts from.
void fill(QStandardItemModel &m, int rows, int columns)
{
    m.clear();
    m.setColumnCount(columns);
    QStringList headers;
    for (int c = 0; c < columns; ++c)
        headers << QStringLiteral("Column %1").arg(c);
    m.setHorizontalHeaderLabels(headers);
    for (int r = 0; r < rows; ++r) {
        QList<QStandardItem *> items;
        for (int c = 0; c < columns; ++c)
            items << new QStandardItem(QStringLiteral("row %1 a rather long text in column %2").arg(r).arg(c));
        m.appendRow(items);
    }
}

} // namespace

class tst_MTreeView : public QObject {
    Q_OBJECT

private slots:
    void deleteRows();
    void headerMenu();
    void arrangeColumnWidths();
    void grids();
};

void tst_MTreeView::deleteRows()
{
    QStandardItemModel m;
    fill(m, 8, 3);
    MTreeView view;
    view.setModel(&m);
    // Selects columns 0 and 2 of each listed row, so each row appears as several selected cells
    // and must still be deleted only once.
    auto select = [&view, &m](QList<int> rows) {
        view.selectionModel()->clearSelection();
        for (int r : rows)
            for (int c : { 0, 2 }) // several cells of each row
                view.selectionModel()->select(m.index(r, c), QItemSelectionModel::Select);
    };
    select({ 2, 5, 3 });
    // Deletion is disabled until setDeleteEnabled(true).
    view.deleteAction()->trigger();
    QCOMPARE(m.rowCount(), 8); // deletion is off

    view.setDeleteEnabled(true);
    QSignalSpy removed(&m, &QAbstractItemModel::rowsRemoved);
    select({ 2, 5, 3 });
    view.deleteAction()->trigger();
    // Three rows give three rowsRemoved signals, since cells that share a row are merged.
    QCOMPARE(removed.count(), 3);
    QList<int> order;
    // rowsRemoved carries (parent, first, last); at(1) is the first removed row.
    for (const auto &args : removed)
        order << args.at(1).toInt();
    // Highest row first, so each removal leaves the indices of the rows still to go unchanged.
    QCOMPARE(order, (QList<int> { 5, 3, 2 }));
    // Removing rows 2, 3 and 5 from rows 0..7 leaves the original row 4 at index 2.
    QCOMPARE(m.item(2, 0)->text().left(5), QStringLiteral("row 4"));
}

void tst_MTreeView::headerMenu()
{
    QStandardItemModel m;
    fill(m, 2, 4);
    MTreeView view;
    view.setModel(&m);
    std::unique_ptr<QMenu> menu(view.createPopupMenu());
    // One checkable entry per column.
    QCOMPARE(menu->actions().size(), 4);
    menu->actions().at(2)->trigger(); // unticks it
    QVERIFY(view.isColumnHidden(2));

    // the menu keeps the columns of the model it was made from
    fill(m, 2, 6);
    menu.reset(view.createPopupMenu());
    QCOMPARE(menu->actions().size(), 4);
    // Column 2 is still hidden, so its entry is unticked; triggering it shows the column again.
    QVERIFY(!menu->actions().at(2)->isChecked());
    QCOMPARE(menu->actions().at(2)->text(), QStringLiteral("Column 2"));
    menu->actions().at(2)->trigger();
    QVERIFY(!view.isColumnHidden(2));
}

void tst_MTreeView::arrangeColumnWidths()
{
    QStandardItemModel m;
    fill(m, 3, 5);
    MTreeView view;
    view.setModel(&m);
    view.resize(400, 200);
    for (int c = 0; c < 5; ++c)
        view.setColumnWidth(c, 60);
    // Five 60 px columns fill 300 of the 400 px; after fitting, every column but 2 exceeds 150 px,
    // more than the view's width together, while column 2 keeps its 60.
    view.arrangeColumnWidths();
    for (int c = 0; c < 5; ++c) {
        if (c == 2)
            QCOMPARE(view.columnWidth(c), 60);
        else
            QVERIFY2(view.columnWidth(c) > 150, qPrintable(QString::number(c)));
    }
}

// Each cell gets a light grey outline; without grids there is none.
void tst_MTreeView::grids()
{
    QStandardItemModel m(3, 3);
    MTreeView view;
    view.setModel(&m);
    view.resize(300, 150);
    // A white background means any light grey on the outline can only come from the grid.
    view.setStyleSheet(QStringLiteral("QTreeView { background: white; }"));
    const QRect cell = view.visualRect(m.index(1, 1));
    QVERIFY(cell.isValid());
    auto greyOnOutline = [&view, &cell]() {
        QImage img(view.viewport()->size(), QImage::Format_RGB32);
        img.fill(Qt::white);
        view.viewport()->render(&img);
        int grey = 0;
        // Samples the top edge of cell (1,1), 2 px in from each end: x runs from left+2 to
        // right-3, and right = left+width-1, so width-5 pixels are checked, 95 for a 100 px cell.
        for (int x = cell.left() + 2; x < cell.right() - 2; ++x)
            grey += img.pixelColor(x, cell.top()) == QColor(Qt::lightGray);
        return grey;
    };
    QCOMPARE(greyOnOutline(), 0);
    view.showGrids();
    // With grids, every sampled pixel is light grey.
    QCOMPARE(greyOnOutline(), cell.width() - 5);
}

QTEST_MAIN(tst_MTreeView)
#include "tst_mtreeview.moc"
