#ifndef CORE_MAINWINDOW_H
#define CORE_MAINWINDOW_H

#include <QMainWindow>

#include <functional>
#include <memory>

class QCloseEvent;
class QDialog;
class QDockWidget;

namespace ExtensionSystem {
class PluginManager;
}
namespace ProjectExplorer {
class SessionManager;
}

namespace Core {

class ActionManager;
class DocumentManager;
class EditorManager;
class ICore;
class ModeManager;
class NavigationWidget;

// The host's window and the services behind it: the plug-in manager, core,
// action, editor, document, mode and session managers. Build it, put the
// host's own objects into the pool, then load the plug-ins.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // What a file or folder dialog would return; empty for Cancel.
    using FileChooser = std::function<QString(QWidget *parent, const QString &title, const QString &start,
                                              bool folder, bool forSaving)>;
    using DialogRunner = std::function<int(QDialog *)>;

    MainWindow();
    ~MainWindow() override;

    ExtensionSystem::PluginManager *pluginManager() const { return m_pluginManager.get(); }
    // Into the pool, owned by the window; released after the plug-ins.
    void addHostObject(QObject *obj);
    // Loads the plug-in files in list order, then sets up the navigation.
    void loadPlugins(const QStringList &files, const QStringList &arguments = QStringList());
    NavigationWidget *navigationWidget() const { return m_navigation; }
    QDockWidget *navigationDock() const { return m_navigationDock; }

    // The host's File menu commands.
    void newFile();
    void openFile();
    bool openProject(const QString &folder, QString *errorString = nullptr);
    void openProjectWithChooser();
    // Asks about the project's modified pages first (Save / Discard /
    // Cancel); a discarded page closes unsaved, the others stay open.
    bool closeStartupProject();
    bool saveCurrent();
    bool saveCurrentAs();
    // Asks about a modified document first.
    bool closeCurrent();

    static void setFileChooser(FileChooser chooser);
    static void setDialogRunner(DialogRunner runner);

protected:
    // Quitting asks about every modified document first.
    void closeEvent(QCloseEvent *event) override;

private:
    void createMenus();
    QString choose(const QString &title, const QString &start, bool folder, bool forSaving);
    void showError(const QString &text);

    std::unique_ptr<ExtensionSystem::PluginManager> m_pluginManager;
    ICore *m_core;
    ActionManager *m_actionManager;
    EditorManager *m_editorManager;
    DocumentManager *m_documentManager;
    ModeManager *m_modeManager;
    ProjectExplorer::SessionManager *m_session;
    NavigationWidget *m_navigation;
    QDockWidget *m_navigationDock;
    QList<QObject *> m_hostObjects;
};

} // namespace Core

#endif
