/*
 * Owns the ZentriplexProject objects it opened and registers each with the session. openProject()
 * makes the folder absolute and clean, returns an open project whose directory equals it, and
 * otherwise opens a new project. It then appends that project to the list and adds it to the
 * session. closeProject() undoes this in the reverse order and deletes the project. instance()
 * returns the most recently constructed manager until that one is destroyed.
 */
#include "zentriplexmanager.h"

#include "zentriplexproject.h"
#include "projectexplorer/sessionmanager.h"

#include <QDir>
#include <QFileInfo>

namespace ProjectDeck {

namespace {
ZentriplexManager *s_instance = nullptr;
} // namespace

ZentriplexManager::ZentriplexManager(QObject *parent)
    : ProjectExplorer::IProjectManager(parent)
{
    s_instance = this;
}

ZentriplexManager::~ZentriplexManager()
{
    // Iterates over a copy because closeProject() removes entries from m_projects.
    const QList<ZentriplexProject *> open = m_projects;
    for (ZentriplexProject *p : open)
        closeProject(p);
    // Cleared only while it still points at this object, so a newer manager stays reachable.
    if (s_instance == this)
        s_instance = nullptr;
}

ZentriplexManager *ZentriplexManager::instance()
{
    return s_instance;
}

ProjectExplorer::Project *ZentriplexManager::openProject(const QString &folder, QString *errorString)
{
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    for (ZentriplexProject *p : qAsConst(m_projects)) {
        if (p->projectDirectory() == path)
            return p;
    }
    auto *project = new ZentriplexProject(this);
    if (!project->open(path, errorString)) {
        // A project that failed to open never reaches the list or the session.
        delete project;
        return nullptr;
    }
    m_projects.append(project);
    ProjectExplorer::SessionManager::addProject(project);
    emit projectRegistered(project);
    return project;
}

void ZentriplexManager::closeProject(ProjectExplorer::Project *project)
{
    auto *p = qobject_cast<ZentriplexProject *>(project);
    if (!p || !m_projects.contains(p))
        return;
    // Listeners get projectUnregistered() before the session drops the project and before it is
    // closed and deleted.
    m_projects.removeAll(p);
    emit projectUnregistered(p);
    ProjectExplorer::SessionManager::removeProject(p);
    p->close();
    delete p;
}

} // namespace ProjectDeck
