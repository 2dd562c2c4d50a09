/*
 * Gives a project folder-based defaults: its name is the folder's last part, and a file belongs to
 * it when its cleaned absolute path lies below the folder.
 */
#include "project.h"

#include <QDir>
#include <QFileInfo>

namespace ProjectExplorer {

Project::Project(QObject *parent)
    : QObject(parent)
{
}

Project::~Project() = default;

QString Project::displayName() const
{
    return QFileInfo(m_directory).fileName();
}

void Project::setProjectDirectory(const QString &directory)
{
    m_directory = directory.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(directory).absoluteFilePath());
}

bool Project::containsFile(const QString &fileName) const
{
    if (m_directory.isEmpty() || fileName.isEmpty())
        return false;
    const QString path = QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
    // The added slash keeps /a/proj from claiming /a/project2/x; the folder itself does not count.
    return path.startsWith(m_directory + QLatin1Char('/'));
}

} // namespace ProjectExplorer
