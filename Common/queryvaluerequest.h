#ifndef QUERYVALUEREQUEST_H
#define QUERYVALUEREQUEST_H

#include <QString>

// One database value of a page's database-value text: what to compute
// (reportType 0..6), over which unit (reportUnit 0 minute .. 5 year), how many
// units, and for which tag.
struct pQueryValueRequest_t
{
    quint8 reportType;
    quint8 reportUnit;
    int timeFactor;
    int reportTag;

    QString toString() const;
};

#endif // QUERYVALUEREQUEST_H
