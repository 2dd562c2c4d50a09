#ifndef PROJECTEXPLORER_SESSIONMANAGER_H
#define PROJECTEXPLORER_SESSIONMANAGER_H

#include <QList>
#include <QObject>
#include <QPointer>

namespace ProjectExplorer {

class Project;

// The open projects and the startup project. It does not own them.
class SessionManager : public QObject
{
    Q_OBJECT
public:
    explicit SessionManager(QObject *parent = nullptr);
    ~SessionManager() override;

    static SessionManager *instance();

    static void addProject(Project *project);
    static void removeProject(Project *project);
    static QList<Project *> projects();
    // The open project whose folder holds the file (the deepest), or null.
    static Project *projectForFile(const QString &fileName);
    static Project *startupProject();
    static void setStartupProject(Project *project);

signals:
    void projectAdded(ProjectExplorer::Project *project);
    void aboutToRemoveProject(ProjectExplorer::Project *project);
    void projectRemoved(ProjectExplorer::Project *project);
    void startupProjectChanged(ProjectExplorer::Project *project);

private:
    QList<QPointer<Project>> m_projects;
    Project *m_startup = nullptr; // cleared on the project's destroyed()
};

} // namespace ProjectExplorer

#endif
