/*
 * Builds the host's main window, which owns its managers, the plug-in manager and the objects the
 * host puts in the pool. The constructor creates the core first, so settings are readable for the
 * auto-save interval; it then registers the edit and browse modes and builds the menus.
 * loadPlugins later fills the pool and refreshes the navigation panes. File and project commands
 * go through the editor, document and session managers; a replaceable file chooser and dialog
 * runner let them run without modal dialogs. The destructor tears everything down in a fixed
 * order.
 */
#include "mainwindow.h"

#include "actioncontainer.h"
#include "actionmanager.h"
#include "command.h"
#include "documentmanager.h"
#include "editormanager.h"
#include "icore.h"
#include "idocument.h"
#include "ieditor.h"
#include "iwizard.h"
#include "modemanager.h"
#include "navigationwidget.h"
#include "newfiledialog.h"
#include "extensionsystem/pluginmanager.h"
#include "projectexplorer/iprojectmanager.h"
#include "projectexplorer/project.h"
#include "projectexplorer/projecttreefactory.h"
#include "projectexplorer/sessionmanager.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusBar>

// Q_INIT_RESOURCE must be called outside any namespace, which is why this call sits in a free
// function.
static void initIdeHostResources()
{
    Q_INIT_RESOURCE(idehost);
}

namespace Core {

namespace {
// Process-wide hooks shared by every window; while they are empty, the real dialogs are used.
MainWindow::FileChooser &fileChooser()
{
    static MainWindow::FileChooser chooser;
    return chooser;
}
MainWindow::DialogRunner &dialogRunner()
{
    static MainWindow::DialogRunner runner;
    return runner;
}

// Seconds between auto-saves: "Host/AutoSaveInterval", 1..86400, default 300.
int autoSaveSeconds(QSettings *settings)
{
    const QString key = QStringLiteral("Host/AutoSaveInterval");
    const QVariant v = settings->value(key);
    // An unset key quietly gives the default, while a set but bad value warns first.
    if (!v.isValid())
        return 300;
    bool ok = false;
    const int s = v.toInt(&ok);
    // For example, "abc", "0" and "90000" each warn and give 300, while "600" gives 600.
    if (!ok || s < 1 || s > 86400) {
        qWarning().noquote() << QStringLiteral("%1: \"%2\" is no whole number of seconds from 1 to 86400; 300 used")
                                    .arg(key, v.toString());
        return 300;
    }
    return s;
}
} // namespace

MainWindow::MainWindow()
    : m_pluginManager(std::make_unique<ExtensionSystem::PluginManager>())
{
    initIdeHostResources();
    setObjectName(QStringLiteral("IdeHostWindow"));
    setWindowTitle(tr("Zentriplex"));
    // The core must exist first, because ICore::settings() below reads through it and returns null
    // until then.
    m_core = new ICore(this);
    m_actionManager = new ActionManager(this);
    m_editorManager = new EditorManager(this);
    m_documentManager = new DocumentManager(this);
    // Scaled by 1000, so the default of 300 becomes 300000.
    m_documentManager->setAutoSaveInterval(autoSaveSeconds(ICore::settings()) * 1000);
    m_modeManager = new ModeManager(this);
    m_session = new ProjectExplorer::SessionManager(this);

    // The edit mode shows the editor area. fromUniqueIdentifier finds 70 because the registry
    // registers it in advance, and this is the type editors ask for by default.
    m_modeManager->addMode(Id(Constants::MODE_EDIT), Id::fromUniqueIdentifier(Constants::MODE_EDIT_TYPE_UID),
                           tr("Edit"), m_editorManager->editorArea());
    auto *browse = new QLabel(tr("Open a project (File > Open Project...) or a page to start."));
    browse->setObjectName(QStringLiteral("BrowsePage"));
    browse->setAlignment(Qt::AlignCenter);
    m_modeManager->addMode(Id(Constants::MODE_BROWSE), Id("Brastonique.ModeType.Browse"), tr("Browse"), browse);
    // Edit is the mode shown at start.
    m_modeManager->activateMode(Id(Constants::MODE_EDIT));

    auto *central = new QWidget;
    auto *layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_modeManager->modeBar());
    // The mode stack takes all spare width (stretch 1), while the bar keeps its own size.
    layout->addWidget(m_modeManager->modeStack(), 1);
    setCentralWidget(central);

    m_navigation = new NavigationWidget;
    m_navigationDock = new QDockWidget(tr("Navigation"), this);
    m_navigationDock->setObjectName(QStringLiteral("NavigationDock"));
    m_navigationDock->setWidget(m_navigation);
    // Without the closable feature, the dock can be moved or floated but not closed.
    m_navigationDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    addDockWidget(Qt::LeftDockWidgetArea, m_navigationDock);

    createMenus();
    // As a host object, it is removed from the pool and deleted only after the plug-ins shut down.
    addHostObject(new ProjectExplorer::ProjectTreeFactory);
    statusBar()->showMessage(tr("Ready"));
    resize(1100, 720);
}

MainWindow::~MainWindow()
{
    // Editors and panes hold objects of the plug-ins' classes: they go
    // first, then the projects, then the plug-ins, then the host's objects.
    const QList<IEditor *> editors = EditorManager::openedEditors();
    for (IEditor *e : editors)
        EditorManager::closeEditor(e);
    // Deleting the dock also deletes the navigation widget inside it, so both pointers are
    // cleared.
    delete m_navigationDock;
    m_navigationDock = nullptr;
    m_navigation = nullptr;
    // Projects are closed through the pool's project manager; if there is none, no project is
    // closed here.
    if (auto *pm = ExtensionSystem::PluginManager::getObject<ProjectExplorer::IProjectManager>()) {
        for (ProjectExplorer::Project *p : ProjectExplorer::SessionManager::projects())
            pm->closeProject(p);
    }
    // Listeners hear coreAboutToClose before the plug-ins shut down.
    emit m_core->coreAboutToClose();
    m_pluginManager->shutdown();
    // Host objects go in reverse order of adding, each leaving the pool first.
    for (int i = m_hostObjects.size() - 1; i >= 0; --i) {
        // Deleting the object fires its destroyed lambda, which removes it from the list; counting
        // down keeps the next index valid.
        ExtensionSystem::PluginManager::removeObject(m_hostObjects.at(i));
        delete m_hostObjects.at(i);
    }
    m_hostObjects.clear();
    delete m_editorManager; // its area is in the mode stack: before the widgets go
    m_editorManager = nullptr;
}

void MainWindow::addHostObject(QObject *obj)
{
    if (!obj)
        return;
    m_hostObjects.append(obj);
    // An object deleted elsewhere leaves the list, so the destructor does not delete it again.
    connect(obj, &QObject::destroyed, this, [this, obj] { m_hostObjects.removeAll(obj); });
    ExtensionSystem::PluginManager::addObject(obj);
}

void MainWindow::loadPlugins(const QStringList &files, const QStringList &arguments)
{
    m_pluginManager->setArguments(arguments);
    m_pluginManager->setPluginPaths(files);
    m_pluginManager->loadPlugins();
    // Rereads the navigation factories once the plug-ins have added theirs to the pool.
    m_navigation->updateFactories();
    // Each error replaces the previous status message, so only the last one stays visible.
    for (const QString &e : m_pluginManager->errors())
        statusBar()->showMessage(e, 10000);
}

void MainWindow::createMenus()
{
    ActionContainer *bar = ActionManager::createMenuBar(Constants::M_MENUBAR);
    ActionContainer *file = ActionManager::createMenu(Constants::M_FILE);
    file->menu()->setTitle(tr("&File"));
    ActionContainer *edit = ActionManager::createMenu(Constants::M_EDIT);
    edit->menu()->setTitle(tr("&Edit"));
    ActionContainer *help = ActionManager::createMenu(Constants::M_HELP);
    help->menu()->setTitle(tr("&Help"));
    bar->addMenu(file);
    bar->addMenu(edit);
    bar->addMenu(help);

    // Every command is registered in the global context, which currentContext always includes.
    const Context global(Constants::C_GLOBAL);
    auto add = [&](ActionContainer *menu, const char *id, const QString &text, const QKeySequence &key,
                   std::function<void()> slot) {
        Command *c;
        // With a slot, the host owns a QAction that calls it. Without one, the command gets no
        // host action and carries the text as its description.
        if (slot) {
            auto *a = new QAction(text, this);
            connect(a, &QAction::triggered, this, [slot] { slot(); });
            c = ActionManager::registerAction(a, id, global);
        } else {
            // Bound by the editors to their own actions in their contexts.
            c = ActionManager::registerAction(nullptr, id, global);
            c->setDescription(text);
        }
        // An empty sequence leaves the command without a default key.
        if (!key.isEmpty())
            c->setDefaultKeySequence(key);
        menu->addAction(c);
        return c;
    };
    add(file, Constants::NEW, tr("&New File..."), QKeySequence::New, [this] { newFile(); });
    add(file, Constants::OPEN, tr("&Open File..."), QKeySequence::Open, [this] { openFile(); });
    add(file, Constants::OPEN_PROJECT, tr("Open &Project..."), QKeySequence(), [this] { openProjectWithChooser(); });
    add(file, Constants::CLOSE_PROJECT, tr("Close Project"), QKeySequence(), [this] { closeStartupProject(); });
    file->addSeparator();
    add(file, Constants::SAVE, tr("&Save"), QKeySequence::Save, [this] { saveCurrent(); });
    add(file, Constants::SAVEAS, tr("Save &As..."), QKeySequence::SaveAs, [this] { saveCurrentAs(); });
    file->addSeparator();
    add(file, Constants::PRINTPREVIEW, tr("Print Pre&view"), QKeySequence(), nullptr);
    add(file, Constants::CLOSE, tr("&Close"), QKeySequence::Close, [this] { closeCurrent(); });
    add(file, Constants::EXIT, tr("E&xit"), QKeySequence::Quit, [this] { close(); });
    add(help, Constants::ABOUT, tr("&About Zentriplex..."), QKeySequence(), [this] {
        QMessageBox::about(this, tr("About Zentriplex"),
                           tr("Zentriplex page editor host (stand-in of the IDE host framework)."));
    });
    add(edit, Constants::UNDO, tr("&Undo"), QKeySequence::Undo, nullptr);
    add(edit, Constants::REDO, tr("&Redo"), QKeySequence::Redo, nullptr);
    edit->addSeparator();
    add(edit, Constants::CUT, tr("Cu&t"), QKeySequence::Cut, nullptr);
    add(edit, Constants::COPY, tr("&Copy"), QKeySequence::Copy, nullptr);
    add(edit, Constants::PASTE, tr("&Paste"), QKeySequence::Paste, nullptr);
    add(edit, Constants::SELECTALL, tr("Select &All"), QKeySequence::SelectAll, nullptr);
}

void MainWindow::setFileChooser(FileChooser chooser)
{
    fileChooser() = std::move(chooser);
}

void MainWindow::setDialogRunner(DialogRunner runner)
{
    dialogRunner() = std::move(runner);
}

QString MainWindow::choose(const QString &title, const QString &start, bool folder, bool forSaving)
{
    // An installed chooser replaces every file dialog and receives the same arguments.
    if (fileChooser())
        return fileChooser()(this, title, start, folder, forSaving);
    if (folder)
        return QFileDialog::getExistingDirectory(this, title, start);
    // forSaving only matters for files; folder choice ignores it.
    return forSaving ? QFileDialog::getSaveFileName(this, title, start) : QFileDialog::getOpenFileName(this, title, start);
}

void MainWindow::showError(const QString &text)
{
    qWarning().noquote() << text;
    statusBar()->showMessage(text, 10000);
    // The modal warning appears only when no hook is installed and the window is visible;
    // otherwise the message goes only to the log and the status bar.
    if (!fileChooser() && !dialogRunner() && isVisible())
        QMessageBox::warning(this, windowTitle(), text);
}

void MainWindow::newFile()
{
    NewFileDialog dialog(this);
    // When a runner is set, it runs the dialog instead of exec(), and its return value is taken as
    // the dialog result.
    const int result = dialogRunner() ? dialogRunner()(&dialog) : dialog.exec();
    IWizard *wizard = dialog.selectedWizard();
    // If the dialog is cancelled, or accepted without a chosen wizard, nothing runs.
    if (result != QDialog::Accepted || !wizard)
        return;
    wizard->runWizard(DocumentManager::fileDialogInitialDirectory(), this, Id(), QVariantMap());
}

void MainWindow::openFile()
{
    const QString name = choose(tr("Open File"), DocumentManager::fileDialogLastVisitedDirectory(), false, false);
    if (name.isEmpty())
        return;
    DocumentManager::setFileDialogLastVisitedDirectory(QFileInfo(name).absolutePath());
    if (!EditorManager::openEditor(name)) {
        const QString reason = EditorManager::lastOpenError();
        // For example, a reason "bad header" gives "Cannot open /a/b.x: bad header", and an empty
        // reason gives just "Cannot open /a/b.x".
        showError(tr("Cannot open %1%2").arg(QDir::toNativeSeparators(name), reason.isEmpty() ? QString() : ": " + reason));
    }
}

bool MainWindow::openProject(const QString &folder, QString *errorString)
{
    auto *manager = ExtensionSystem::PluginManager::getObject<ProjectExplorer::IProjectManager>();
    // Without a project manager, the error is set up front and no project is opened.
    QString error = manager ? QString() : tr("No project library is loaded");
    ProjectExplorer::Project *project = manager ? manager->openProject(folder, &error) : nullptr;
    if (!project) {
        if (errorString)
            *errorString = error;
        showError(tr("Cannot open the project %1: %2").arg(QDir::toNativeSeparators(folder), error));
        return false;
    }
    // The opened project becomes the startup project.
    ProjectExplorer::SessionManager::setStartupProject(project);
    statusBar()->showMessage(tr("Project %1 open").arg(project->displayName()), 5000);
    return true;
}

void MainWindow::openProjectWithChooser()
{
    // Starts in the projects folder when one is set, otherwise in the last visited folder.
    const QString start = DocumentManager::projectsDirectory().isEmpty() ? DocumentManager::fileDialogLastVisitedDirectory()
                                                                         : DocumentManager::projectsDirectory();
    const QString folder = choose(tr("Open Project"), start, true, false);
    if (!folder.isEmpty())
        openProject(folder);
}

bool MainWindow::closeStartupProject()
{
    ProjectExplorer::Project *p = ProjectExplorer::SessionManager::startupProject();
    auto *manager = ExtensionSystem::PluginManager::getObject<ProjectExplorer::IProjectManager>();
    if (!p || !manager)
        return false;
    // Only documents whose file belongs to the startup project are offered for saving.
    QList<IDocument *> pages;
    for (IEditor *e : EditorManager::openedEditors()) {
        if (e->document() && ProjectExplorer::SessionManager::projectForFile(e->document()->filePath()) == p)
            pages << e->document();
    }
    QList<IDocument *> discarded;
    // A false answer, such as a cancelled question, leaves the project and its editors open.
    if (!DocumentManager::saveModifiedDocuments(pages, this, &discarded))
        return false;
    // Only editors of discarded documents are closed here; the others stay open.
    for (IEditor *e : EditorManager::openedEditors()) {
        if (discarded.contains(e->document()))
            EditorManager::closeEditor(e);
    }
    // It may have gone while a question was open.
    if (ProjectExplorer::SessionManager::projects().contains(p))
        manager->closeProject(p);
    return true;
}

bool MainWindow::saveCurrent()
{
    IEditor *e = EditorManager::currentEditor();
    IDocument *doc = e ? e->document() : nullptr;
    if (!doc)
        return false;
    // A document with no file yet goes to Save As instead.
    if (doc->filePath().isEmpty())
        return saveCurrentAs();
    QString error;
    if (!DocumentManager::saveDocument(doc, QString(), &error)) {
        showError(tr("Cannot save %1%2").arg(doc->filePath(), error.isEmpty() ? QString() : ": " + error));
        return false;
    }
    statusBar()->showMessage(tr("%1 saved").arg(doc->displayName()), 3000);
    return true;
}

bool MainWindow::saveCurrentAs()
{
    IEditor *e = EditorManager::currentEditor();
    IDocument *doc = e ? e->document() : nullptr;
    // Nothing happens for a document that does not allow Save As.
    if (!doc || !doc->isSaveAsAllowed())
        return false;
    // The dialog starts at the current file, or at the last visited folder for an unnamed
    // document.
    const QString start = doc->filePath().isEmpty() ? DocumentManager::fileDialogLastVisitedDirectory() : doc->filePath();
    const QString name = choose(tr("Save File As"), start, false, true);
    if (name.isEmpty())
        return false;
    QString error;
    if (!DocumentManager::saveDocument(doc, name, &error)) {
        showError(tr("Cannot save %1%2").arg(name, error.isEmpty() ? QString() : ": " + error));
        return false;
    }
    // Only a successful save updates the last visited folder.
    DocumentManager::setFileDialogLastVisitedDirectory(QFileInfo(name).absolutePath());
    return true;
}

bool MainWindow::closeCurrent()
{
    IEditor *e = EditorManager::currentEditor();
    // Passing true asks about unsaved changes; the result is false when nothing is open or the
    // editor stays open.
    return e && EditorManager::closeEditor(e, true);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    QList<IDocument *> documents;
    for (IEditor *e : EditorManager::openedEditors()) {
        if (e->document())
            documents << e->document();
    }
    // If saving is declined, ignoring the event keeps the window open.
    if (!DocumentManager::saveModifiedDocuments(documents, this)) {
        event->ignore();
        return;
    }
    // Otherwise the base class accepts the event and the window closes.
    QMainWindow::closeEvent(event);
}

} // namespace Core
