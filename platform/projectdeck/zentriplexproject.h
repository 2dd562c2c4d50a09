#ifndef PROJECTDECK_ZENTRIPLEXPROJECT_H
#define PROJECTDECK_ZENTRIPLEXPROJECT_H

#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>

#include "datacontainers.h"
#include "projectexplorer/project.h"

class ProjectDataTree;
class ProjectDatabase;
class QFileSystemWatcher;
class QUndoStack;
class ScaFileData;
class TagChannelItemModel;

namespace Core {
class IEditor;
}

namespace ProjectDeck {

class ComponentLoader;
class UniqueIDManager;

// One open project folder and every "*.sca" below it as a page, keyed by its
// absolute path. A plant folder is read and written through the project
// file the server and stations share, "HalvorenScada.ini" (name, database
// kind, page order and page list, tag file, screen size; components in
// "components"); a folder with only the editor's own "project.ini" (name,
// channel/tag file, components folder, page order, database and display
// options) opens too.
class ZentriplexProject : public ProjectExplorer::Project
{
    Q_OBJECT
public:
    // Where export and import take their folder from (a folder dialog by
    // default); empty for Cancel.
    using FolderChooser = std::function<QString(QWidget *parent, const QString &title)>;

    explicit ZentriplexProject(QObject *parent = nullptr);
    ~ZentriplexProject() override;

    // Reads the folder; false with the reason when it has no readable
    // project file. Pages that do not parse are logged and left out.
    bool open(const QString &folder, QString *errorString = nullptr);
    // Announces the project's end (projectKilled()) and lets go of it all.
    void close();
    bool isOpen() const { return m_open; }

    QString displayName() const override;
    QString projectFilePath() const override;
    QStringList files() const override;

    ScaFileData *dataOfFilename(const QString &fileName) const;
    // Brings the page records up to date: each counts as saved afterwards.
    void syncScaFileData();
    int syncCount() const { return m_syncCount; }
    ProjectDataTree *projectTree() const { return m_tree; }
    QStringList &openedFilesNames() { return m_openedFiles; }
    QList<Core::IEditor *> &openedEditors() { return m_openedEditors; }
    QUndoStack *undoStack() const { return m_undoStack; }
    TagChannelItemModel *tchModel() const { return m_tchModel; }
    QString projectTgchFilePath() const { return m_tgchPath; }
    ComponentLoader *componentLoader() const { return m_components; }
    UniqueIDManager *blockNumberManager() const { return m_blockNumbers; }
    // The connected database, or null when none is set or it cannot be reached.
    ProjectDatabase *projectDatabase() const { return m_database; }
    // 0 SQLite, 1 PostgreSQL.
    int databaseType() const { return m_dbType; }
    ProjectDisplayData_t displayData() const;

    // A plant project: writes the archive stations download ("project.zip")
    // with a new project version. Otherwise copies the project folder into a
    // folder from the chooser; false when cancelled or when the copy fails
    // (the target is then removed).
    bool exportProject();
    // Opens a project folder from the chooser through the project manager.
    static ZentriplexProject *importProject();
    static void setFolderChooser(FolderChooser chooser);

    // Writes the tree's page order text into the project file.
    bool updatePageOrderInProFile();

    // True for a folder read through "HalvorenScada.ini".
    bool isPlantProject() const { return m_plant; }
    // Where new pages go: "pages" when the folder has it, else the folder of
    // the first listed page, else the project folder.
    QString pagesFolder() const;
    QString componentsFolder() const { return m_componentsDir; }
    // Takes a page file inside the folder that the project does not hold
    // yet: a page without an id gets a free one and the project's page size
    // (written back to the file), a tab page a place in the order, and a
    // plant project lists it for the stations. Null when the file is outside
    // the folder or does not parse.
    ScaFileData *addPage(const QString &fileName);
    // After a page was saved: its entry in the station page list follows
    // the page's name, id, type, icon and rights.
    bool pageSaved(const QString &fileName);
    // Writes a new project version and "project.zip" (ini, tag file,
    // components) for the stations. False when it cannot be written.
    bool writeStationArchive();
    // Takes a new channel/tag file (inside the project folder) into
    // the project file and loads it.
    bool setProjectTgchFile(const QString &path);
    bool setDisplayData(const ProjectDisplayData_t &data);
    // Asks the open pages of the named file's folder to save.
    void requestSave(const QString &fileName);

signals:
    void projectKilled();
    void tgchFileChanged(QString fileName);
    void tgchModelUpdated(TagChannelItemModel *model);
    void optionsUpdated();
    void saveFile(QString fileName);
    void pageOrderUpdated();
    // After updatePageOrderInProFile() wrote the order text.
    void pageOrderWritten(const QString &orderText);

private:
    QString insideFolder(const QString &relative) const;
    bool writeIni(const QString &key, const QVariant &value);
    void readOwnIni(const QString &iniPath);
    void readPlantIni(const QString &iniPath);
    // Brings the plant ini's page entry of the record up to date (adds it
    // when missing); false when the ini cannot be written.
    bool updatePageEntry(const ScaFileData *page, bool *changed);
    QString relativeName(const QString &path) const;
    void loadPages();
    void loadTgchModel();
    void tgchFileTouched(const QString &path);
    void openDatabase(const QString &name, const QString &host, int port, const QString &user);
    void pageOrderChanged(const QString &orderText);

    bool m_open = false;
    bool m_plant = false;
    QString m_name;
    QString m_componentsDir;
    QString m_tgchPath;
    int m_dbType = 0;
    int m_syncCount = 0;
    ProjectDataTree *m_tree;
    QUndoStack *m_undoStack;
    TagChannelItemModel *m_tchModel = nullptr;
    ComponentLoader *m_components;
    UniqueIDManager *m_blockNumbers;
    ProjectDatabase *m_database = nullptr;
    QFileSystemWatcher *m_tgchWatcher;
    QStringList m_openedFiles;
    QList<Core::IEditor *> m_openedEditors;
};

} // namespace ProjectDeck

#endif
