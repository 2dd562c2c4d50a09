/*
 * Counts soft-assert hits with an atomic counter and logs each message as a warning;
 * assertLocationCount() reads the running total.
 */
#include "hostassert.h"

#include <QAtomicInt>
#include <QDebug>

namespace Utils {

namespace {
QAtomicInt s_count;
} // namespace

void writeAssertLocation(const char *message)
{
    s_count.fetchAndAddRelaxed(1);
    qWarning("SOFT ASSERT: %s", message ? message : "(no message)");
}

int assertLocationCount()
{
    return s_count.loadRelaxed();
}

} // namespace Utils
