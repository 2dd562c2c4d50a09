#include "ownerfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ownerfile {

namespace {
const QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
}

void prepare(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!QFile::exists(path)) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.close();
    }
    restrict(path);
}

void restrict(const QString &path)
{
    QFile file(path);
    // the "User" bits repeat the owner's for the current user; compare the rest
    const QFile::Permissions userBits = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    if (file.exists() && (file.permissions() & ~userBits) != OwnerOnly)
        file.setPermissions(OwnerOnly);
}

} // namespace ownerfile
