/*
 * Gives the two program-wide folder strings their storage; both start empty.
 */
#include "core.h"

namespace symbolforge {

QString Core::componentDir;
QString Core::lastVisitedDir;

} // namespace symbolforge
