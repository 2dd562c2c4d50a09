#ifndef PROJECTEXPLORER_IPROJECTMANAGER_H
#define PROJECTEXPLORER_IPROJECTMANAGER_H

#include <QObject>

namespace ProjectExplorer {

class Project;

// Opens project folders for the host's "Open Project..."; a library puts
// one into the object pool before the plug-ins load.
class IProjectManager : public QObject
{
    Q_OBJECT
public:
    explicit IProjectManager(QObject *parent = nullptr);

    // The project, added to the session; null (with the reason) on failure.
    virtual Project *openProject(const QString &folder, QString *errorString) = 0;
    // Takes the project out of the session and ends it.
    virtual void closeProject(Project *project) = 0;
};

} // namespace ProjectExplorer

#endif
