/*
 * Renders the four request fields as one line. The byte-sized fields are widened to uint so they
 * print as numbers.
 */
#include "queryvaluerequest.h"

QString pQueryValueRequest_t::toString() const
{
    return QStringLiteral("ReportType: %1, ReportUnit: %2, TimeFactor: %3, ReportTag:%4")
        .arg(uint(reportType))
        .arg(uint(reportUnit))
        .arg(timeFactor)
        .arg(reportTag);
}
