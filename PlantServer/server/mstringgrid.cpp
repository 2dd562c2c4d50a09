/*
 * Wraps one table widget for text access by position. The cell and header setters create an item
 * on the first write and reuse it after that. The two filters hide each row whose name or id
 * column lacks the filter text.
 */
#include "mstringgrid.h"

#include <QTableWidget>

namespace plantserver {

MStringGrid::MStringGrid(QTableWidget *table)
    : tblv(table)
{
}

void MStringGrid::set_row_count(int n)
{
    tblv->setRowCount(n);
}

void MStringGrid::set_col_count(int n)
{
    tblv->setColumnCount(n);
}

void MStringGrid::cell_text_set(int row, int col, const QString &text)
{
    // An item is created on the first write to a cell and reused after that; the table takes
    // ownership of each new item.
    QTableWidgetItem *item = tblv->item(row, col);
    if (item) {
        item->setText(text);
    } else {
        item = new QTableWidgetItem(text);
        tblv->setItem(row, col, item);
    }
    // Bold is worked out again on every write, so a cell that stops holding "dced" goes back to
    // normal weight.
    QFont font = item->font();
    font.setBold(text.contains(QLatin1String("dced")));
    item->setFont(font);
}

QString MStringGrid::cell_text_get(int row, int col) const
{
    const QTableWidgetItem *item = tblv->item(row, col);
    return item ? item->text() : QString();
}

void MStringGrid::header_text_set(int col, const QString &text)
{
    if (QTableWidgetItem *item = tblv->horizontalHeaderItem(col))
        item->setText(text);
    else
        tblv->setHorizontalHeaderItem(col, new QTableWidgetItem(text));
}

QString MStringGrid::header_text_get(int col) const
{
    const QTableWidgetItem *item = tblv->horizontalHeaderItem(col);
    return item ? item->text() : QString();
}

// A row without an item in the column reads as empty: shown only by an
// empty filter.
void MStringGrid::filterColumn(int col, const QString &filter)
{
    for (int row = 0; row < tblv->rowCount(); ++row) {
        const QTableWidgetItem *item = tblv->item(row, col);
        const QString text = item ? item->text() : QString();
        // The match ignores case. An empty filter matches every text, so it shows all rows again.
        tblv->setRowHidden(row, !text.contains(filter, Qt::CaseInsensitive));
    }
}

void MStringGrid::setNameFilter(const QString &filter)
{
    filterColumn(0, filter);
}

void MStringGrid::setIDFilter(const QString &filter)
{
    filterColumn(1, filter);
}

} // namespace plantserver
