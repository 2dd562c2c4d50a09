#ifndef PROJECTDECK_ZENTRIPLEXMANAGER_H
#define PROJECTDECK_ZENTRIPLEXMANAGER_H

#include <QList>

#include "projectexplorer/iprojectmanager.h"

namespace ProjectDeck {

class ZentriplexProject;

// Opens and closes the host's projects; the host puts it into the object
// pool before any plug-in loads. It owns the projects it opened.
class ZentriplexManager : public ProjectExplorer::IProjectManager
{
    Q_OBJECT
public:
    explicit ZentriplexManager(QObject *parent = nullptr);
    ~ZentriplexManager() override;

    static ZentriplexManager *instance();

    // The open project of that folder, or a new one added to the session.
    ProjectExplorer::Project *openProject(const QString &folder, QString *errorString) override;
    void closeProject(ProjectExplorer::Project *project) override;
    QList<ZentriplexProject *> projects() const { return m_projects; }

signals:
    void projectRegistered(ZentriplexProject *project);
    void projectUnregistered(ZentriplexProject *project);

private:
    QList<ZentriplexProject *> m_projects;
};

} // namespace ProjectDeck

#endif
