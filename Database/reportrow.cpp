/*
 * Holds an interval-report row as a heap list of item pointers, finds a tag's first item, and
 * frees whole row lists.
 */
#include "reportrow.h"

ReportRow::ReportRow()
    : rowData(new QList<ReportDataItem *>)
{
}

ReportDataItem *ReportRow::itemWithTagID(int tagId) const
{
    for (ReportDataItem *item : qAsConst(*rowData)) {
        if (item && item->tagID == tagId)
            return item;
    }
    return nullptr;
}

void ReportRow::freeRows(QList<ReportRow *> *rows)
{
    // A null list is a no-op.
    if (!rows)
        return;
    for (ReportRow *row : qAsConst(*rows)) {
        qDeleteAll(*row->rowData);
        delete row->rowData;
        delete row;
    }
    delete rows;
}
