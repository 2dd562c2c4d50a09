#ifndef PLANTSERVER_MSTRINGGRID_H
#define PLANTSERVER_MSTRINGGRID_H

#include <QString>

class QTableWidget;

namespace plantserver {

// Cell and header texts of one table widget by position, and row filters by
// the name (column 0) or id (column 1). The table is not owned.
class MStringGrid
{
public:
    explicit MStringGrid(QTableWidget *table);

    void set_row_count(int n);
    void set_col_count(int n);
    // Bold exactly while the text holds "dced" (a disconnected value).
    void cell_text_set(int row, int col, const QString &text);
    QString cell_text_get(int row, int col) const;
    void header_text_set(int col, const QString &text);
    QString header_text_get(int col) const;
    void setNameFilter(const QString &filter);
    void setIDFilter(const QString &filter);

private:
    void filterColumn(int col, const QString &filter);

    QTableWidget *tblv;
};

} // namespace plantserver

#endif
