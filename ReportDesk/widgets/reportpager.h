#ifndef REPORTPAGER_H
#define REPORTPAGER_H

#include <QVector>

#include "logpagestart.h"

class QAbstractItemModel;

namespace reportdesk {

// Where each page of the tag table shown so far begins. "Next" starts right
// after the last row shown, counting the rows of its millisecond that are on
// screen already, and "previous" returns to the page's recorded start, so
// every row of the interval is on exactly one page.
class ReportPager
{
public:
    ReportPager() { first(); }

    void first();
    int pageIndex() const { return m_starts.size() - 1; }
    LogPageStart current() const { return m_starts.last(); }

    // Moves on past a page that began at current() and showed rows with these
    // log times (in any order); an empty page stays where it is.
    LogPageStart next(const QVector<qint64> &shownTimes);
    // False on the first page.
    bool previous();

    // The log times (ms) of column 0 of a shown tag table; a display proxy is
    // looked through to the raw numbers it formats.
    static QVector<qint64> shownTimes(const QAbstractItemModel *model);

private:
    QVector<LogPageStart> m_starts;
};

} // namespace reportdesk

#endif
