#ifndef SCADA_OWNERFILE_H
#define SCADA_OWNERFILE_H

#include <QString>

// Settings files that hold passwords are kept owner-only (0600).
namespace ownerfile {

// Creates the file (and its folder) owner-only when it does not exist yet:
// the settings library keeps the permissions of an existing file when it
// replaces it, so the first write must find it so.
void prepare(const QString &path);
// Takes every right from group and others of an existing file.
void restrict(const QString &path);

} // namespace ownerfile

#endif
