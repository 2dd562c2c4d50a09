#ifndef UTILS_HOSTASSERT_H
#define UTILS_HOSTASSERT_H

namespace Utils {

// Reports a failed soft check ("\"cond\" in file f, line n") as a warning
// and goes on; the count lets tests see that a check failed.
void writeAssertLocation(const char *message);
int assertLocationCount();

} // namespace Utils

#endif
