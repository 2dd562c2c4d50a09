#ifndef QUERYVALUEREQUEST_H
#define QUERYVALUEREQUEST_H

#include <QString>

// One database value of a page's database-value text: what to compute
// (reportType 0..6), over which unit (reportUnit 0 minute .. 5 year), how many
// units, and for which tag.
struct pQueryValueRequest_t
{
    quint8 reportType = 0;
    quint8 reportUnit = 0;
    int timeFactor = 0;
    int reportTag = -1;

    QString toString() const;
};

#endif // QUERYVALUEREQUEST_H
