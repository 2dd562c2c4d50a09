#ifndef REPORTROW_H
#define REPORTROW_H

#include <QList>
#include <QString>

#include "reportquerydata.h"

// One cell of an interval report: a tag's value over one interval.
struct ReportDataItem
{
    int tagID = -1;
    QString tagName;
    PeriodType repType = PERIOD_ALL;
    qint64 startTime = 0; // ms since the epoch
    QString value;
};

// One row of an interval report. The row neither copies nor frees its list or
// the items: whoever builds the rows owns them.
class ReportRow
{
public:
    ReportRow();

    // The first item of the tag, or null.
    ReportDataItem *itemWithTagID(int tagId) const;

    QList<ReportDataItem *> *rowData;

    // Frees a list of rows as getIntervalLogs returns it: items, lists, rows, list.
    static void freeRows(QList<ReportRow *> *rows);
};

#endif // REPORTROW_H
