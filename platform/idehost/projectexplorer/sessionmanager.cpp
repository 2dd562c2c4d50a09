/*
 * Keeps the session's open projects as guarded pointers, plus one startup project. Its static
 * functions do nothing while no instance exists. addProject() makes the first project the startup
 * project and watches destroyed() so a deleted project drops out. removeProject() hands the
 * startup role to the first remaining project, and projects() returns only live ones.
 */
#include "sessionmanager.h"

#include "project.h"

namespace ProjectExplorer {

namespace {
SessionManager *s_instance = nullptr;
} // namespace

SessionManager::SessionManager(QObject *parent)
    : QObject(parent)
{
    s_instance = this;
}

SessionManager::~SessionManager()
{
    if (s_instance == this)
        s_instance = nullptr;
}

SessionManager *SessionManager::instance()
{
    return s_instance;
}

void SessionManager::addProject(Project *project)
{
    SessionManager *sm = s_instance;
    if (!sm || !project || projects().contains(project))
        return;
    sm->m_projects.append(project);
    // A project deleted without removeProject() must not stay startup.
    connect(project, &QObject::destroyed, sm, [sm, project] {
        // The guarded pointer is already null when destroyed() fires, so the dead entry is removed
        // as a null entry.
        sm->m_projects.removeAll(nullptr);
        if (sm->m_startup == project) {
            sm->m_startup = nullptr;
            emit sm->startupProjectChanged(nullptr);
        }
    });
    emit sm->projectAdded(project);
    if (!sm->m_startup)
        setStartupProject(project);
}

void SessionManager::removeProject(Project *project)
{
    SessionManager *sm = s_instance;
    if (!sm || !project || !projects().contains(project))
        return;
    emit sm->aboutToRemoveProject(project);
    disconnect(project, &QObject::destroyed, sm, nullptr);
    sm->m_projects.removeAll(project);
    if (sm->m_startup == project) {
        Project *next = sm->m_projects.isEmpty() ? nullptr : sm->m_projects.first().data();
        // Clearing m_startup first lets setStartupProject() pass its same-value check and emit.
        // With no project left it returns early, hence the explicit null signal below.
        sm->m_startup = nullptr;
        setStartupProject(next);
        if (!next)
            emit sm->startupProjectChanged(nullptr);
    }
    emit sm->projectRemoved(project);
}

QList<Project *> SessionManager::projects()
{
    QList<Project *> result;
    if (s_instance) {
        for (const QPointer<Project> &p : qAsConst(s_instance->m_projects)) {
            if (p)
                result.append(p);
        }
    }
    return result;
}

Project *SessionManager::projectForFile(const QString &fileName)
{
    Project *best = nullptr;
    for (Project *p : projects()) {
        // The longer folder path wins and ties keep the earlier project: if /w and /w/lib both
        // hold /w/lib/x.c, the result is /w/lib.
        if (p->containsFile(fileName)
            && (!best || p->projectDirectory().size() > best->projectDirectory().size()))
            best = p;
    }
    return best;
}

Project *SessionManager::startupProject()
{
    return s_instance ? s_instance->m_startup : nullptr;
}

void SessionManager::setStartupProject(Project *project)
{
    SessionManager *sm = s_instance;
    if (!sm || project == sm->m_startup)
        return;
    if (project && !projects().contains(project))
        return;
    sm->m_startup = project;
    emit sm->startupProjectChanged(project);
}

} // namespace ProjectExplorer
