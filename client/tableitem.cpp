#include "tableitem.h"

#include <QTableWidget>

namespace station {

TableItem::TableItem(ScadaScene *, TableItemLoadData_t *record)
    : RootItem(record->rootData)
    , m_record(record)
{
    setScadaItemType(ITEM_TABLE);
    setZValue(scadaItemZVal());
    const int rows = record->tableData.size();
    const int columns = rows ? record->tableData.first().size() : 0;
    m_table = new QTableWidget(rows, columns);
    for (int r = 0; r < rows; ++r) {
        const QList<QString> &row = record->tableData.at(r);
        for (int c = 0; c < columns && c < row.size(); ++c)
            m_table->setItem(r, c, new QTableWidgetItem(row.at(c)));
    }
    setWidget(m_table);
    setGeometry(QRectF(0, 0, qMax(1, scadaItemW()), qMax(1, scadaItemH())));
}

} // namespace station
