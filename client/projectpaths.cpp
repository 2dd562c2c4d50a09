#include "projectpaths.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace station {
namespace ProjectPaths {

namespace {

// The canonical form of a path that may not exist yet: its deepest existing
// ancestor resolved (symbolic links included), the rest appended.
QString canonicalOf(const QString &path)
{
    QString existing = QDir::cleanPath(path);
    QStringList rest;
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        // A dangling link: writing there would create its target, wherever
        // that is.
        if (QFileInfo(existing).isSymLink())
            return QString();
        const int slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            return QString();
        rest.prepend(existing.mid(slash + 1));
        existing = slash == 0 ? QStringLiteral("/") : existing.left(slash);
    }
    QString canonical = QFileInfo(existing).canonicalFilePath();
    if (canonical.isEmpty())
        return QString();
    for (const QString &part : qAsConst(rest))
        canonical += QLatin1Char('/') + part;
    return QDir::cleanPath(canonical);
}

} // namespace

bool isStrictChildOf(const QString &child, const QString &parent)
{
    const QString c = canonicalOf(child);
    const QString p = canonicalOf(parent);
    if (c.isEmpty() || p.isEmpty())
        return false;
    return c.startsWith(p + QLatin1Char('/')) && c.size() > p.size() + 1;
}

QString resolveInside(const QString &folder, const QString &relativeName)
{
    QString name = relativeName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // "C:..." is absolute where such archives are also made.
    const bool driveColon = name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter();
    if (name.isEmpty() || QDir::isAbsolutePath(name) || driveColon || name.contains(QChar(0))) {
        qWarning() << "File name refused:" << relativeName;
        return QString();
    }
    const QString root = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    const QString path = QDir::cleanPath(root + QLatin1Char('/') + name);
    // A link at the target itself would be written through (QSaveFile
    // follows it), wherever it points.
    if (!path.startsWith(root + QLatin1Char('/')) || !isStrictChildOf(path, root) || QFileInfo(path).isSymLink()) {
        qWarning() << "File name refused, it leaves the project folder:" << relativeName;
        return QString();
    }
    return path;
}

} // namespace ProjectPaths
} // namespace station
