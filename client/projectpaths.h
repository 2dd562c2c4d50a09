#ifndef STATION_PROJECTPATHS_H
#define STATION_PROJECTPATHS_H

#include <QString>

namespace station {

// Every file the station writes for its project stays inside the project
// folder: names from the server, the project ini or an archive pass here.
namespace ProjectPaths {

// folder + "/" + the cleaned relative name; empty (with a log line) for an
// empty or absolute name (a drive letter included), one whose canonical form
// leaves the folder or passes a dangling symbolic link, or one that names a
// symbolic link itself.
QString resolveInside(const QString &folder, const QString &relativeName);
// True when child, canonically, lies strictly below parent.
bool isStrictChildOf(const QString &child, const QString &parent);

} // namespace ProjectPaths

} // namespace station

#endif
