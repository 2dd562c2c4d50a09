/*
 * Qt Test program that loads the page-editor plug-in into a host main window and checks it from
 * outside: plug-in metadata, opening and saving page files, the new-page wizard, the component
 * sidebar, project page records, page order, closing projects, reload and the help action.
 * initTestCase must run first. It redirects user settings into a temporary home, writes two help
 * files, builds the host with a project manager object and loads two plug-ins. The later slots use
 * that one window and the plug-in state it holds, and cleanupTestCase deletes it. Helpers in
 * anonymous namespaces build page XML, project folders and component records, and render sidebar
 * trees as strings so checks can compare text.
 */
#include "pagesmith.h"
#include "pagesmithfactory.h"
#include "pagesmithplugin.h"
#include "scadafile.h"
#include "pagesmithwidget.h"
#include "scadamainwidget.h"
#include "scadascene.h"
#include "scadasidebar.h"
#include "scadasidebarwidgetfactory.h"
#include "scadatreeitem.h"
#include "scadawizard.h"

#include "componentloader.h"
#include "projectexplorer/sessionmanager.h"
#include "scadacomponentdata.h"
#include "zentriplexmanager.h"
#include "zentriplexproject.h"

#include "core/editormanager.h"
#include "core/documentmanager.h"
#include "core/icore.h"
#include "core/navigationwidget.h"
#include "programsettings.h"
#include "core/mainwindow.h"
#include "core/mimedatabase.h"
#include "extensionsystem/pluginmanager.h"
#include "testsupport.h"
#include "modalanswerer.h"
#include "pageorderdisplay.h"
#include "pageordereditor.h"

#include "projectdata.h"
#include "utils/filenamevalidatinglineedit.h"
#include "utils/pathchooser.h"

#include <QAction>
#include <QAbstractButton>
#include <QComboBox>
#include <QGraphicsItem>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QLineEdit>
#include <QSettings>
#include <QTreeWidget>
#include <QUrl>
#include <QWizard>
#include <QJsonObject>
#include <QPluginLoader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Builds a minimal page file whose pageName is the given bytes, with pageID and pageOrder -1 and a
// 250x100 geometry. With "p.sca" the result matches the constant page byte for byte;
// wizardRunsThroughHost compares the wizard's written file against this builder with a non-ASCII
// name.
QByteArray pageNamed(const QByteArray &name)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ScadaFile>\n    <ScaFileVersion>0.9.59</ScaFileVersion>\n"
           "    <PageProperties>\n        <pageName>" + name + "</pageName>\n        <pageID>-1</pageID>\n"
           "        <pageOrder>-1</pageOrder>\n        <pageType>0</pageType>\n        <pageBgImage></pageBgImage>\n"
           "        <pageGeometry W=\"250\" H=\"100\"/>\n    </PageProperties>\n</ScadaFile>\n";
}

// A project folder: project.ini of the given database kind and the pages.
QString makeProject(const QTemporaryDir &dir, const QString &name, int dbType, const QStringList &pages)
{
    // The project folder is named after the project inside the temporary dir, and "sub" is always
    // made so pages such as "sub/c.sca" can be written. For example, makeProject(dir, "pg", 1, {})
    // writes only project.ini with Name=pg and DbType=1.
    const QString folder = dir.filePath(name);
    QDir().mkpath(folder + "/sub");
    testsupport::writeFile(folder + "/project.ini",
                           QStringLiteral("[General]\nName=%1\nDbType=%2\n").arg(name).arg(dbType).toUtf8());
    // Each page gets its bare file name as pageName, so "sub/c.sca" is written with pageName
    // c.sca.
    for (const QString &p : pages)
        testsupport::writeFile(folder + '/' + p, pageNamed(QFileInfo(p).fileName().toUtf8()));
    return folder;
}

// Returns a heap record with the given uid, name and category and the path
// "/components/<name>.comx". For name "A" that path is the tooltip projectFollowingAndSidebar
// expects. Nothing here deletes it; tests hand it to a component loader.
ScadaComponentData *component(const QString &uid, const QString &name, const QString &category)
{
    auto *c = new ScadaComponentData;
    c->setUid(uid);
    c->setName(name);
    c->setCategory(category);
    c->setFpath("/components/" + name + ".comx");
    return c;
}

// Renders each top-level item as text, "+" if expanded or "-" if not, then its children's
// first-column texts in brackets. An expanded Valves category with children A and C gives
// "Valves+[A,C]". Only two levels are read.
QStringList treeText(QTreeWidget *tree)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *cat = tree->topLevelItem(i);
        QStringList children;
        for (int j = 0; j < cat->childCount(); ++j)
            children << cat->child(j)->text(0);
        out << cat->text(0) + (cat->isExpanded() ? "+" : "-") + "[" + children.join(',') + "]";
    }
    return out;
}

// Reaches the main widget that holds the scene through the page editor's page widget. Callers pass
// only editors opened on .sca files.
ScadaMainWidget *mainOf(Core::IEditor *editor)
{
    return qobject_cast<PageSmith *>(editor)->pageWidget()->mainWidget();
}

// The exact text pageNamed("p.sca") produces, kept as one constant for byte comparisons with the
// wizard's createContent and as the page written in loadsAndOpensSavesPage.
const QByteArray page = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ScadaFile>\n    <ScaFileVersion>0.9.59</ScaFileVersion>\n"
                        "    <PageProperties>\n        <pageName>p.sca</pageName>\n        <pageID>-1</pageID>\n"
                        "        <pageOrder>-1</pageOrder>\n        <pageType>0</pageType>\n        <pageBgImage></pageBgImage>\n"
                        "        <pageGeometry W=\"250\" H=\"100\"/>\n    </PageProperties>\n</ScadaFile>\n";
}

class tst_PageSmith : public QObject
{
    Q_OBJECT
private:
    // Temporary folder for the redirected user settings and the doc folder, kept for the whole run
    // and removed with the test object.
    QTemporaryDir m_home;
    // Created in initTestCase and deleted in cleanupTestCase. Slots open and close projects
    // through it.
    Core::MainWindow *m_window = nullptr;
    // Help folder; help expects each chosen file name to resolve under it.
    QString m_docs;
private slots:
    // Qt Test runs these slots in the order declared here, not in the order they are defined
    // below. For example, screenshots runs before loadsAndOpensSavesPage, and help_data feeds
    // help.
    void initTestCase();
    void cleanupTestCase();
    void metadata();
    void projectFollowingAndSidebar();
    void sidebarFillsWhenPageOpens();
    void sidebarFilterAndLifetime();
    void projectPages();
    void pageOrderReachesOpenPages();
    void closingProjectKeepsPages();
    void editorSwitchAndReload();
    void help_data();
    void help();
    void wizardRunsThroughHost();
    void wizardStartFolder();
    void screenshots();
    void loadsAndOpensSavesPage();
    void wizardNamesAndContent_data();
    void wizardNamesAndContent();
};

void tst_PageSmith::initTestCase()
{
    // The host's and the help rule's user settings stay inside the test.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path());
    // Settings are redirected before the host exists, so the host and plug-ins read and write user
    // settings under m_home.
    m_docs = m_home.filePath("doc");
    QDir().mkpath(m_docs);
    // Only the de and tr help files exist. The "missing" row of help_data expects an en file name
    // that is never written.
    testsupport::writeFile(m_docs + "/zentriplex_de.chm", "de");
    testsupport::writeFile(m_docs + "/zentriplex_tr.chm", "tr");
    m_window = new Core::MainWindow;
    m_window->addHostObject(new ProjectDeck::ZentriplexManager);
    // The help action builds its file URLs under this path, which help checks against m_docs.
    Core::ICore::settings()->setValue("Host/DocumentationPath", m_docs);
    m_window->loadPlugins({QStringLiteral(WORKBENCH_PLUGIN), QStringLiteral(PAGESMITH_PLUGIN)});
    // Any plug-in load error fails the whole run, with all messages joined one per line.
    QVERIFY2(m_window->pluginManager()->errors().isEmpty(),
             qPrintable(m_window->pluginManager()->errors().join('\n')));
}

void tst_PageSmith::cleanupTestCase()
{
    // m_window is a plain pointer made with new, so it is deleted here after every slot has run.
    delete m_window;
}

void tst_PageSmith::metadata()
{
    // Reads the metadata stored in the plug-in file and checks the IID, the class name, and the
    // category and description in its MetaData object.
    QPluginLoader loader(QStringLiteral(PAGESMITH_PLUGIN));
    const QJsonObject meta = loader.metaData();
    QCOMPARE(meta.value("IID").toString(), QStringLiteral("org.qt-project.Qt.BrastoniquePlugin"));
    QCOMPARE(meta.value("className").toString(), QStringLiteral("PageSmithPlugin"));
    const QJsonObject data = meta.value("MetaData").toObject();
    QCOMPARE(data.value("Category").toString(), QStringLiteral("Brastonique"));
    QCOMPARE(data.value("Description").toString(), QStringLiteral("Page Smithu."));
}

// Loaded into the host, the plug-in resolves page files to its editor; the
// editor opens a page outside a project, saves it under a new name and
// leaves the modified flag to auto-saves.
void tst_PageSmith::loadsAndOpensSavesPage()
{
    QTemporaryDir dir;
    QVERIFY(PageSmithPlugin::instance());
    // The host's mime database maps the .sca suffix to its own type, while the factory reports
    // application/xml. Both values are checked as they stand.
    QCOMPARE(Core::MimeDatabase::mimeTypeForFile(QStringLiteral("x.sca")), QStringLiteral("application/s-editor"));
    auto *factory = ExtensionSystem::PluginManager::getObject<PageSmithFactory>();
    QVERIFY(factory);
    QCOMPARE(factory->mimeTypes(), QStringList{QStringLiteral("application/xml")});
    QVERIFY(ExtensionSystem::PluginManager::getObject<ScadaWizard>());
    // Import is expected to be enabled and export disabled here. Export follows the startup
    // project's database kind, as projectFollowingAndSidebar checks.
    QVERIFY(PageSmithPlugin::instance()->importAction()->isEnabled());
    QVERIFY(!PageSmithPlugin::instance()->exportAction()->isEnabled());
    // Both the last-visited folder and the projects folder are expected to equal the program
    // settings' work dir.
    const QString workDir = ProgramSettings::instance()->getWorkDir();
    QCOMPARE(Core::DocumentManager::fileDialogLastVisitedDirectory(), workDir);
    QCOMPARE(Core::DocumentManager::projectsDirectory(), workDir);

    const QString path = dir.filePath(QStringLiteral("p.sca"));
    testsupport::writeFile(path, page);
    // The host picks the editor through the mime type and factory; the cast checks that a page
    // editor came back.
    auto *editor = qobject_cast<PageSmith *>(Core::EditorManager::openEditor(path));
    QVERIFY(editor);
    // Restoring the editor's own saved state reports false.
    QVERIFY(!editor->restoreState(editor->saveState()));
    QVERIFY(!editor->toolBar());
    QCOMPARE(editor->preferredModeType().uniqueIdentifier(), 70);
    QSignalSpy editorChanged(editor, &PageSmith::changed);
    // Setting the same display name again must not emit changed.
    editor->setDisplayName(editor->displayName());
    QCOMPARE(editorChanged.count(), 0);

    auto *doc = editor->scadaFile();
    QVERIFY(doc->fileData());
    // undoStack returns the same object on each call.
    QCOMPARE(doc->undoStack(), doc->undoStack());
    // Marks the document modified so the next saves show which ones clear the flag.
    doc->modified();
    QSignalSpy pathChanged(doc, &Core::IDocument::filePathChanged);
    QSignalSpy saved(doc, &ScadaFile::saved);
    // With the third argument true, the save writes the auto-save path but leaves the modified
    // flag set and emits no saved.
    QVERIFY(doc->save(nullptr, path + ".autosave", true));
    QVERIFY(doc->isModified());
    QCOMPARE(saved.count(), 0);
    // An empty file name saves in place: the path stays the same and the modified flag clears.
    QVERIFY(doc->save(nullptr, QString(), false));
    QCOMPARE(pathChanged.count(), 0);
    QVERIFY(!doc->isModified());
    const QString other = dir.filePath(QStringLiteral("q.sca"));
    // Saving under q.sca moves the document there. filePathChanged fires once, and the display
    // name follows the new file name.
    QVERIFY(doc->save(nullptr, other, false));
    QCOMPARE(pathChanged.count(), 1);
    QCOMPARE(editor->displayName(), QStringLiteral("q.sca"));
    QVERIFY(QFileInfo::exists(other));
    // Saving into a folder that does not exist fails, and the document keeps q.sca as its file.
    QVERIFY(!doc->save(nullptr, dir.filePath(QStringLiteral("missing/r.sca")), false));
    QCOMPARE(doc->fileName(), other);

    // A file that does not parse is refused and the host drops the editor.
    const QString bad = dir.filePath(QStringLiteral("bad.sca"));
    testsupport::writeFile(bad, "not a page");
    // openEditor returns null for content that does not parse. Only the editor on q.sca is left to
    // close.
    QVERIFY(!Core::EditorManager::openEditor(bad));
    Core::EditorManager::closeEditor(editor);
}

void tst_PageSmith::wizardNamesAndContent_data()
{
    // Each row maps typed text to the expected file name. ".sca" is appended unless the text
    // already contains lowercase ".sca", so "Pump.SCA" becomes "Pump.SCA.sca" while "a.sca.bak"
    // stays as typed.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("plain") << "Pump" << "Pump.sca";
    QTest::newRow("suffix") << "Pump.sca" << "Pump.sca";
    QTest::newRow("upper") << "Pump.SCA" << "Pump.SCA.sca";
    QTest::newRow("inside") << "a.sca.bak" << "a.sca.bak";
}

void tst_PageSmith::wizardNamesAndContent()
{
    QFETCH(QString, typed);
    QFETCH(QString, fileName);
    // The dialog's parameters are read straight from the line edit, without running the wizard.
    ScadaWizardDialog dialog;
    dialog.nameLineEdit()->setText(typed);
    QCOMPARE(dialog.parameters().fileName, fileName);
    ScadaWizardParameters p;
    p.fileName = QStringLiteral("p.sca");
    // createContent for a file named p.sca yields the page constant, so the pageName written is
    // the file name given.
    QCOMPARE(ScadaWizard::createContent(&p).toLatin1(), page);
}


// The sidebars follow the startup project; export is offered only for a
// PostgreSQL project; leaving the project keeps what the trees show.
void tst_PageSmith::projectFollowingAndSidebar()
{
    auto *factory = ExtensionSystem::PluginManager::getObject<ScadaSidebarWidgetFactory>();
    QVERIFY(factory);
    QCOMPARE(factory->displayName(), QStringLiteral("Scada Components"));
    QCOMPARE(factory->priority(), 1);
    QCOMPARE(factory->id(), Core::Id("ScadaBilesenleri"));
    QCOMPARE(factory->activationSequence(), QKeySequence("Ctrl+P"));
    // The test owns the created widget through unique_ptr, so it is destroyed when the slot ends.
    // Before any startup project is announced, its tree is empty.
    std::unique_ptr<QWidget> widget(factory->createWidget().widget);
    auto *sidebar = qobject_cast<ScadaSidebar *>(widget.get());
    QVERIFY(sidebar);
    QCOMPARE(sidebar->getTreeWidget()->topLevelItemCount(), 0);

    QTemporaryDir dir;
    QAction *exportAction = PageSmithPlugin::instance()->exportAction();
    // Database kind 0 leaves export disabled.
    QVERIFY(m_window->openProject(makeProject(dir, "sqlite", 0, {})));
    QVERIFY(!exportAction->isEnabled());
    ZentriplexProject *project = PageSmithPlugin::instance()->startupProject();
    QVERIFY(project);
    // Categories are compared case-sensitively, so "Pumps" and "pumps" become separate categories.
    // The expected tree lists categories in the order first added, all expanded.
    for (auto *c : {component("1", "A", "Valves"), component("2", "B", "Pumps"), component("3", "C", "Valves"),
                    component("4", "D", "pumps")})
        QVERIFY(project->componentLoader()->addComponent(c));
    // Announcing the startup project again is what makes the sidebar rebuild its tree from the
    // loader's components.
    PageSmithPlugin::instance()->changeStartupProject(project);
    QTreeWidget *tree = sidebar->getTreeWidget();
    QCOMPARE(treeText(tree), (QStringList{"Valves+[A,C]", "Pumps+[B]", "pumps+[D]"}));
    // Component rows are ScadaTreeItem carrying the uid. The tooltip is the component path, and
    // since no image exists the icon must match the imageNotFound resource at 16 pixels.
    auto *a = static_cast<ScadaTreeItem *>(tree->topLevelItem(0)->child(0));
    QCOMPARE(a->uid(), QStringLiteral("1"));
    QCOMPARE(a->toolTip(0), QStringLiteral("/components/A.comx"));
    QCOMPARE(a->icon(0).pixmap(16).toImage(),
             QIcon(":/images/imageNotFound.png").pixmap(16).toImage());
    m_window->closeStartupProject();

    // A database kind 1 project turns export on.
    QVERIFY(m_window->openProject(makeProject(dir, "pg", 1, {})));
    QVERIFY(exportAction->isEnabled());
    // Both actions reach the project operations, which ask for a folder.
    QStringList asked;
    // The stub records each dialog title and returns an empty folder. It is reset to nullptr right
    // after the two triggers, so later slots use the real chooser.
    ZentriplexProject::setFolderChooser([&](QWidget *, const QString &title) {
        asked << title;
        return QString();
    });
    exportAction->trigger();
    PageSmithPlugin::instance()->importAction()->trigger();
    ZentriplexProject::setFolderChooser(nullptr);
    QCOMPARE(asked.size(), 2);
    project = PageSmithPlugin::instance()->startupProject();
    // The tree is replaced, not merged: only the new project's single category remains.
    QVERIFY(project->componentLoader()->addComponent(component("5", "E", "Gauges")));
    PageSmithPlugin::instance()->changeStartupProject(project);
    QCOMPARE(treeText(tree), QStringList{"Gauges+[E]"});
    // Clearing the startup project disables export but keeps import enabled and keeps the tree as
    // it was.
    ProjectExplorer::SessionManager::setStartupProject(nullptr);
    QVERIFY(!exportAction->isEnabled());
    QCOMPARE(treeText(tree), QStringList{"Gauges+[E]"});
    QVERIFY(PageSmithPlugin::instance()->importAction()->isEnabled());
    // The project is restored as startup so closeStartupProject closes it, after which the session
    // holds no projects.
    ProjectExplorer::SessionManager::setStartupProject(project);
    m_window->closeStartupProject();
    QVERIFY(ProjectExplorer::SessionManager::projects().isEmpty());
}

// A sidebar opened in a project before any page is filled when a page opens,
// and its clicks reach that page.
void tst_PageSmith::sidebarFillsWhenPageOpens()
{
    QTemporaryDir dir;
    QVERIFY(m_window->openProject(makeProject(dir, "early", 0, {"a.sca"})));
    ZentriplexProject *project = PageSmithPlugin::instance()->startupProject();
    QVERIFY(project->componentLoader()->addComponent(component("u7", "Valve", "Valves")));
    // No editor is current, so a sidebar made now has nothing to show even though the project has
    // a component.
    QVERIFY(!Core::EditorManager::currentEditor());
    std::unique_ptr<QWidget> widget(
        ExtensionSystem::PluginManager::getObject<ScadaSidebarWidgetFactory>()->createWidget().widget);
    QTreeWidget *tree = static_cast<ScadaSidebar *>(widget.get())->getTreeWidget();
    QCOMPARE(tree->topLevelItemCount(), 0);
    // Opening a page of the project fills the existing sidebar without a second startup-project
    // change.
    Core::IEditor *page = Core::EditorManager::openEditor(dir.filePath("early/a.sca"));
    QVERIFY(page);
    QCOMPARE(treeText(tree), QStringList{"Valves+[Valve]"});
    // A click on the component row arms that page's scene to add an object.
    emit tree->itemClicked(tree->topLevelItem(0)->child(0), 0);
    QCOMPARE(mainOf(page)->scene()->sceneMode(), int(pagesmith::ScadaScene::AddObjectMode));
    Core::EditorManager::closeEditor(page);
    m_window->closeStartupProject();
}

void tst_PageSmith::sidebarFilterAndLifetime()
{
    // Built by hand and appended to the factory's static sideBarList, so its removal on
    // destruction can be checked.
    auto *sidebar = new ScadaSidebar(nullptr);
    ScadaSidebarWidgetFactory::sideBarList << sidebar;
    QTreeWidget *tree = sidebar->getTreeWidget();
    // Categories are plain QTreeWidgetItem and components are ScadaTreeItem with uids, filled
    // directly instead of from a project.
    auto *motors = new QTreeWidgetItem(tree, QStringList{"Motors"});
    auto *pump = new ScadaTreeItem("1", motors);
    pump->setText(0, "Pump A");
    auto *fan = new ScadaTreeItem("2", motors);
    fan->setText(0, "Fan");
    auto *valves = new QTreeWidgetItem(tree, QStringList{"Valves"});
    auto *gate = new ScadaTreeItem("3", valves);
    gate->setText(0, "Gate");
    // "pump" matches "Pump A" regardless of case. Non-matching components hide, but categories
    // stay visible even with no visible child, as Valves shows: the expected flags are false,
    // false, true, false, true.
    sidebar->filterLineEdit()->setText("pump");
    QCOMPARE((QList<bool>{motors->isHidden(), pump->isHidden(), fan->isHidden(), valves->isHidden(),
                          gate->isHidden()}),
             (QList<bool>{false, false, true, false, true}));
    // Clearing the filter shows every component again.
    sidebar->filterLineEdit()->clear();
    QCOMPARE((QList<bool>{fan->isHidden(), gate->isHidden()}), (QList<bool>{false, false}));
    // Without the factory in the pool a destroyed sidebar still leaves the list.
    auto *factory = ExtensionSystem::PluginManager::getObject<ScadaSidebarWidgetFactory>();
    // The factory is taken out of the object pool before the delete and added back after, so later
    // slots still find it.
    ExtensionSystem::PluginManager::removeObject(factory);
    delete sidebar;
    ExtensionSystem::PluginManager::addObject(factory);
    QVERIFY(!ScadaSidebarWidgetFactory::sideBarList.contains(sidebar));
}

// Pages of a project: records, open lists, saving by folder, component
// clicks on the current page only, and the project's end.
void tst_PageSmith::projectPages()
{
    QTemporaryDir dir;
    // Three pages, one of them in the sub folder, so folder-wide saves can be told apart.
    const QString folder = makeProject(dir, "plant", 0, {"a.sca", "b.sca", "sub/c.sca"});
    QVERIFY(m_window->openProject(folder));
    ZentriplexProject *project = PageSmithPlugin::instance()->startupProject();
    project->componentLoader()->addComponent(component("u7", "Valve", "Valves"));
    const QString a = folder + "/a.sca", b = folder + "/b.sca", c = folder + "/sub/c.sca";
    // With a's record marked unsaved, opening a raises syncCount by one, and opening b afterwards
    // adds nothing more.
    project->dataOfFilename(a)->isSaved = false;
    const int syncs = project->syncCount();
    Core::IEditor *ea = Core::EditorManager::openEditor(a);
    QVERIFY(ea);
    QCOMPARE(project->syncCount(), syncs + 1);
    Core::IEditor *eb = Core::EditorManager::openEditor(b);
    QCOMPARE(project->syncCount(), syncs + 1);
    Core::IEditor *ec = Core::EditorManager::openEditor(c);
    QVERIFY(eb && ec);
    // Open files are listed in the order they were opened.
    QCOMPARE(project->openedFilesNames(), (QStringList{a, b, c}));
    // The document holds the project's own record for the path, not a copy, as the pointer
    // comparison shows.
    QCOMPARE(qobject_cast<ScadaFile *>(ea->document())->fileData(), project->dataOfFilename(a));

    // A sidebar click arms only the current page; a category does nothing.
    std::unique_ptr<QWidget> widget(
        ExtensionSystem::PluginManager::getObject<ScadaSidebarWidgetFactory>()->createWidget().widget);
    QTreeWidget *tree = static_cast<ScadaSidebar *>(widget.get())->getTreeWidget();
    // eb is made current so sidebar clicks go to it.
    Core::EditorManager::activateEditor(eb);
    QTreeWidgetItem *category = tree->topLevelItem(0);
    QVERIFY(category);
    // A category row leaves the scene's item type empty.
    emit tree->itemClicked(category, 0);
    QCOMPARE(mainOf(eb)->scene()->itemType(), QString());
    // A component row arms only the current page with uid u7; ea's scene stays out of add mode.
    emit tree->itemClicked(category->child(0), 0);
    QCOMPARE(mainOf(eb)->scene()->sceneMode(), int(pagesmith::ScadaScene::AddObjectMode));
    QCOMPARE(mainOf(eb)->scene()->itemType(), QStringLiteral("u7"));
    QCOMPARE(mainOf(ea)->scene()->itemType(), QString());
    QVERIFY(mainOf(ea)->scene()->sceneMode() != int(pagesmith::ScadaScene::AddObjectMode));

    // The project asks the pages of one folder to save; sub-folders stay.
    QSignalSpy savedA(ea->document(), SIGNAL(saved())), savedC(ec->document(), SIGNAL(saved()));
    // The signal names a file in the project folder that need not exist. Pages open in that folder
    // save, while c in sub does not.
    emit project->saveFile(folder + "/x.sca");
    QCOMPARE(savedA.count(), 1);
    QCOMPARE(savedC.count(), 0);

    // Closing a removes it from both the file-name list and the editor list.
    Core::EditorManager::closeEditor(ea);
    QCOMPARE(project->openedFilesNames(), (QStringList{b, c}));
    QCOMPARE(project->openedEditors().size(), 2);

    // Closing the project logs projectKilled once for each of the two remaining open pages and
    // clears their project pointer.
    testsupport::LogCapture log;
    project->close();
    QCOMPARE(log.count("ScadaFile::projectKilled()"), 2);
    QVERIFY(!qobject_cast<ScadaFile *>(eb->document())->project());
    Core::EditorManager::closeEditor(eb);
    Core::EditorManager::closeEditor(ec);
    m_window->closeStartupProject();

    // A page file new to the project folder joins the project when opened.
    const QString folder2 = makeProject(dir, "plant2", 0, {});
    QVERIFY(m_window->openProject(folder2));
    ZentriplexProject *project2 = PageSmithPlugin::instance()->startupProject();
    // Written after the project opened, so the project has no record for it until the editor opens
    // it.
    testsupport::writeFile(folder2 + "/late.sca", pageNamed("late.sca"));
    Core::IEditor *late = Core::EditorManager::openEditor(folder2 + "/late.sca");
    QVERIFY(late);
    QCOMPARE(qobject_cast<ScadaFile *>(late->document())->project(), project2);
    QCOMPARE(qobject_cast<ScadaFile *>(late->document())->fileData(), project2->dataOfFilename(folder2 + "/late.sca"));
    // The record made on opening gets pageID 1 in this project, which has no other pages.
    QCOMPARE(project2->dataOfFilename(folder2 + "/late.sca")->sceneData.pageID, 1);
    Core::EditorManager::closeEditor(late);
    m_window->closeStartupProject();
}

namespace {
// Compact page XML with no declaration, version or pageOrder, carrying the given id and name at
// 400x300.
QByteArray pageWithId(int id, const QByteArray &name)
{
    return "<ScadaFile><PageProperties><pageName>" + name + "</pageName><pageID>" + QByteArray::number(id)
           + "</pageID><pageType>0</pageType><pageGeometry W=\"400\" H=\"300\"/></PageProperties></ScadaFile>";
}

// Text of the page-order display on the page's main widget, which shows that page's place in the
// order.
QString orderShown(Core::IEditor *editor)
{
    return mainOf(editor)->findChild<PageOrderDisplay *>("pageOrderDisplay")->text();
}

// The widget must be a QMessageBox that has the requested button.
void clickButton(QWidget *box, QMessageBox::StandardButton which)
{
    qobject_cast<QMessageBox *>(box)->button(which)->click();
}
} // namespace

// "Page Order" OK and another page's type change: every open page shows its
// new place at once.
void tst_PageSmith::pageOrderReachesOpenPages()
{
    QTemporaryDir dir;
    const QString folder = makeProject(dir, "ordered", 0, {});
    // project.ini is rewritten with PageOrder "001-002", placing page id 1 before id 2, and no
    // DbType line.
    testsupport::writeFile(folder + "/project.ini", "[General]\nName=ordered\nPageOrder=001-002\n");
    testsupport::writeFile(folder + "/a.sca", pageWithId(1, "A"));
    testsupport::writeFile(folder + "/b.sca", pageWithId(2, "B"));
    QVERIFY(m_window->openProject(folder));
    Core::IEditor *ea = Core::EditorManager::openEditor(folder + "/a.sca");
    Core::IEditor *eb = Core::EditorManager::openEditor(folder + "/b.sca");
    QVERIFY(ea && eb);
    // Both displays are joined: a shows 0 and b shows 1.
    QCOMPARE(orderShown(ea) + orderShown(eb), QString("01"));

    // The list is refreshed, row 1 (B) is moved up, and OK is accepted by invoking the dialog's
    // slot names as its buttons would.
    auto *editor = mainOf(ea)->findChild<PageOrderEditor *>("pageOrderEditor");
    editor->updateList();
    auto *list = editor->findChild<QListWidget *>();
    list->setCurrentRow(1);
    QVERIFY(QMetaObject::invokeMethod(editor, "on_pushButton_up_clicked"));
    QVERIFY(QMetaObject::invokeMethod(editor, "on_buttonBox_accepted"));
    // Both open pages show their new place at once, with no reload: "10".
    QCOMPARE(orderShown(ea) + orderShown(eb), QString("10"));

    // B becomes a dialog: it leaves the order, A moves up.
    auto *type = mainOf(eb)->findChild<QComboBox *>("pageTypeCombo");
    // B's display drops to -1 and A's to 0, and project.ini's PageOrder is rewritten to "001".
    type->setCurrentIndex(1);
    QCOMPARE(orderShown(ea) + "," + orderShown(eb), QString("0,-1"));
    QCOMPARE(QSettings(folder + "/project.ini", QSettings::IniFormat).value("PageOrder").toString(), QString("001"));
    Core::EditorManager::closeEditor(ea);
    Core::EditorManager::closeEditor(eb);
    m_window->closeStartupProject();
}

// Close Project asks about modified pages (Cancel keeps the project, Save
// saves, Discard closes the page unsaved); the other pages carry on outside
// the project with what they showed, and still save.
void tst_PageSmith::closingProjectKeepsPages()
{
    QTemporaryDir dir;
    const QString folder = makeProject(dir, "closing", 0, {});
    // ComponentsDir points the project at the components folder, where c1.comx defines one
    // component with uid c1.
    testsupport::writeFile(folder + "/project.ini", "[General]\nName=closing\nComponentsDir=components\n");
    testsupport::writeFile(folder + "/components/c1.comx",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Component><Name>Pump</Name><Category>Pumps"
                           "</Category><DefaultWidth>40</DefaultWidth><DefaultHeight>40</DefaultHeight><Uid>c1</Uid>"
                           "<ImageList/></Component>\n");
    for (const char *name : {"a", "b"})
        testsupport::writeFile(folder + "/" + name + ".sca", pageWithId(name[0] - 'a' + 1, name));
    testsupport::writeFile(folder + "/c.sca", testsupport::onePageFile(3, "c", 5)); // a component object
    QVERIFY(m_window->openProject(folder));
    Core::IEditor *ea = Core::EditorManager::openEditor(folder + "/a.sca");
    Core::IEditor *eb = Core::EditorManager::openEditor(folder + "/b.sca");
    Core::IEditor *ec = Core::EditorManager::openEditor(folder + "/c.sca");
    QVERIFY(ea && eb && ec);
    auto *docA = qobject_cast<ScadaFile *>(ea->document());
    auto *docC = qobject_cast<ScadaFile *>(ec->document());
    // A's record is renamed, then modified is emitted on a's and b's main widgets, so both
    // documents are modified while c stays unmodified.
    docA->fileData()->sceneData.pageName = QStringLiteral("Renamed");
    emit mainOf(ea)->modified();
    emit mainOf(eb)->modified();
    QVERIFY(docA->isModified() && eb->document()->isModified());

    {
        // ModalAnswerer answers each modal box in turn with the next callback. Cancel on the first
        // prompt makes the close return false and the project stays.
        testsupport::ModalAnswerer answers({[](QWidget *w) { clickButton(w, QMessageBox::Cancel); }});
        QVERIFY(!m_window->closeStartupProject());
        QCOMPARE(answers.answered, 1);
    }
    QVERIFY(ProjectExplorer::SessionManager::startupProject());
    // QPointer nulls itself when eb is destroyed, which Discard is expected to cause.
    QPointer<Core::IEditor> gone(eb);
    {
        // The first prompt, for a, gets Save and the second, for b, gets Discard; exactly two
        // prompts must appear.
        testsupport::ModalAnswerer answers({[](QWidget *w) { clickButton(w, QMessageBox::Save); },
                                            [](QWidget *w) { clickButton(w, QMessageBox::Discard); }});
        QVERIFY(m_window->closeStartupProject());
        QCOMPARE(answers.answered, 2);
    }
    QVERIFY(!ProjectExplorer::SessionManager::startupProject());
    QVERIFY(!gone);
    // b.sca still carries its original pageName, so Discard wrote nothing.
    QVERIFY(testsupport::readFile(folder + "/b.sca").contains("<pageName>b</pageName>"));
    QVERIFY(testsupport::readFile(folder + "/a.sca").contains("Renamed"));
    // a and c stay open without a project, keep their records and are unmodified.
    for (ScadaFile *doc : {docA, docC}) {
        QVERIFY(!doc->project());
        QVERIFY(doc->fileData());
        QVERIFY(!doc->isModified());
    }
    QCOMPARE(docA->fileData()->sceneData.pageName, QString("Renamed"));
    QCOMPARE(docC->fileData()->sceneData.pageID, 3);
    // The scene is still bound to the same document after the project left.
    QVERIFY(mainOf(ec)->scene()->file() == docC);
    // Its object is there again and draws without the project's records.
    int objects = 0;
    // Each matching item adds true, counted as 1, so objects counts items of that custom type.
    for (QGraphicsItem *item : mainOf(ec)->scene()->items())
        objects += item->type() == QGraphicsItem::UserType + 5;
    QCOMPARE(objects, 1);
    // A null pixmap from grab would mean the widget could not be painted.
    QVERIFY(!mainOf(ec)->grab().isNull());

    docC->fileData()->sceneData.pageName = QStringLiteral("Alone");
    emit mainOf(ec)->modified();
    // Saving through DocumentManager outside the project still writes c.sca and clears the
    // modified flag.
    QVERIFY(Core::DocumentManager::saveDocument(docC));
    QVERIFY(!docC->isModified());
    QVERIFY(testsupport::readFile(folder + "/c.sca").contains("Alone"));
    Core::EditorManager::closeEditor(ea);
    Core::EditorManager::closeEditor(ec);
}

// Switching pages updates the newly current page once; a reload of a page
// changed on disk replaces an unmodified page's record and keeps a modified one.
void tst_PageSmith::editorSwitchAndReload()
{
    QTemporaryDir dir;
    // A text file is opened too, so switching to a non-page editor can be checked.
    const QString p1 = dir.filePath("one.sca"), p2 = dir.filePath("two.sca"), txt = dir.filePath("n.txt");
    testsupport::writeFile(p1, pageNamed("one.sca"));
    testsupport::writeFile(p2, pageNamed("two.sca"));
    testsupport::writeFile(txt, "text");
    Core::IEditor *e1 = Core::EditorManager::openEditor(p1);
    Core::IEditor *e2 = Core::EditorManager::openEditor(p2);
    Core::IEditor *et = Core::EditorManager::openEditor(txt);
    QVERIFY(e1 && e2 && et);
    // Counters are read after opening, since opening may already have changed them.
    const int d1 = mainOf(e1)->dockUpdates(), a1 = mainOf(e1)->actionUpdates();
    const int d2 = mainOf(e2)->dockUpdates();
    // Making e1 current raises its dock and action counts by one each.
    Core::EditorManager::activateEditor(e1);
    QCOMPARE(mainOf(e1)->dockUpdates(), d1 + 1);
    QCOMPARE(mainOf(e1)->actionUpdates(), a1 + 1);
    // Switching to the text editor leaves e1's count where it was, and e2 was never made current.
    Core::EditorManager::activateEditor(et);
    QCOMPARE(mainOf(e1)->dockUpdates(), d1 + 1);
    QCOMPARE(mainOf(e2)->dockUpdates(), d2);

    auto *doc1 = qobject_cast<ScadaFile *>(e1->document());
    // The file now names another page. Reloading an unmodified page replaces its record, and the
    // project tree's entry for p1 points to the new record.
    testsupport::writeFile(p1, pageNamed("renamed.sca"));
    QVERIFY(doc1->reload(nullptr, Core::IDocument::FlagReload, Core::IDocument::TypeContents));
    QCOMPARE(doc1->fileData()->sceneData.pageName, QStringLiteral("renamed.sca"));
    QCOMPARE(doc1->projectTree()->data.value(p1), doc1->fileData());

    // A page of every item kind: the records the document drops go whole (LSan).
    const QByteArray allKinds = testsupport::readFile(ALLKINDS_PAGE);
    // ALLKINDS_PAGE must name a readable, non-empty file.
    QVERIFY(!allKinds.isEmpty());
    testsupport::writeFile(p1, allKinds);
    QVERIFY(doc1->reload(nullptr, Core::IDocument::FlagReload, Core::IDocument::TypeContents));
    // A non-empty textItems list shows the item records were read from the new content.
    QVERIFY(!doc1->fileData()->textItems.isEmpty());

    auto *doc2 = qobject_cast<ScadaFile *>(e2->document());
    // Marked modified before the reload, doc2 keeps the same record and its old pageName, and
    // exactly one message containing "changed on disk" is logged.
    doc2->modified();
    ScaFileData *kept = doc2->fileData();
    testsupport::writeFile(p2, allKinds);
    testsupport::LogCapture log;
    QVERIFY(doc2->reload(nullptr, Core::IDocument::FlagReload, Core::IDocument::TypeContents));
    QCOMPARE(doc2->fileData(), kept);
    QCOMPARE(kept->sceneData.pageName, QStringLiteral("two.sca"));
    QCOMPARE(log.countContaining("changed on disk"), 1);
    for (Core::IEditor *e : {e1, e2, et})
        Core::EditorManager::closeEditor(e);
}

void tst_PageSmith::help_data()
{
    // override is the language written to settings, file the help file expected to open. de_DE
    // picks de. An empty override falls back to the system tr_TR and picks tr. fr_FR has no file
    // and yields the en name, not the system tr.
    QTest::addColumn<QString>("override");
    QTest::addColumn<QString>("file");
    // CTest runs this program with LANG=tr_TR.UTF-8.
    QTest::newRow("override") << "de_DE" << "zentriplex_de.chm";
    QTest::newRow("system") << "" << "zentriplex_tr.chm";
    QTest::newRow("missing") << "fr_FR" << "zentriplex_en.chm";
}

void tst_PageSmith::help()
{
    QFETCH(QString, override);
    QFETCH(QString, file);
    // The user-scope settings file lives under m_home because of initTestCase. sync writes it now,
    // so the plug-in's own reader sees the value.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Halvoren", "Zentriplex");
    settings.setValue("General/OverrideLanguage", override);
    settings.sync();
    // Guards the environment, since the "system" row depends on the tr_TR locale.
    QCOMPARE(QLocale::system().name(), QStringLiteral("tr_TR"));
    QList<QUrl> opened;
    // The opener records each URL and reports success, so no viewer starts.
    PageSmithPlugin::setUrlOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    PageSmithPlugin::instance()->helpAction()->trigger();
    // Exactly one URL is opened, a local file under m_docs.
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(m_docs + '/' + file)});
}

// The wizard's text goes through the host to disk byte for byte and opens in
// the page editor; default names count up per process.
void tst_PageSmith::wizardRunsThroughHost()
{
    QTemporaryDir dir;
    auto *wizard = ExtensionSystem::PluginManager::getObject<ScadaWizard>();
    // newScaNo is a static counter, and the default name of the next dialog uses before + 1.
    const int before = ScadaWizardDialog::newScaNo;
    // Stands in for the modal run. It finds the wizard page through the "_PageId_" property and
    // rejects unless the default name is YeniScada<before+1>.sca. It then sets the folder and a
    // non-ASCII name, and accepts only if the page reports itself complete.
    Core::BaseFileWizard::setDialogRunner([&](QWizard *w) {
        auto *page = qobject_cast<ScadaWizardDialog *>(w->page(w->property("_PageId_").toInt()));
        if (!page)
            return int(QDialog::Rejected);
        if (page->nameLineEdit()->text() != QStringLiteral("YeniScada%1.sca").arg(before + 1))
            return int(QDialog::Rejected);
        page->pathChooser()->setPath(dir.path());
        page->nameLineEdit()->setText(QString::fromUtf8("Pompa-ş.sca"));
        return page->isComplete() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    // The runner is reset right after the run so later wizards are not answered by it.
    wizard->runWizard(dir.path(), nullptr, Core::Id(), {});
    Core::BaseFileWizard::setDialogRunner(nullptr);
    const QString path = dir.filePath(QString::fromUtf8("Pompa-ş.sca"));
    // QCOMPARE_HEX compares the bytes, so the UTF-8 name must reach the file exactly as pageNamed
    // encodes it.
    QCOMPARE_HEX(testsupport::readFile(path), pageNamed("Pompa-ş.sca"));
    // The host opened the new file in the page editor.
    Core::IEditor *editor = Core::EditorManager::editorForFile(path);
    QVERIFY(qobject_cast<PageSmith *>(editor));
    Core::EditorManager::closeEditor(editor);

    ScadaWizardDialog second;
    // The dialog made inside runWizard took before + 1, so a fresh dialog shows before + 2.
    QCOMPARE(second.nameLineEdit()->text(), QStringLiteral("YeniScada%1.sca").arg(before + 2));
    // A slash in the name makes the page incomplete.
    second.nameLineEdit()->setText("bad/name");
    QVERIFY(!second.isComplete());
}

// With no document open and no projects folder, the wizard starts in the
// "workdir" of zentriplex.ini in the current folder, else the current folder.
void tst_PageSmith::wizardStartFolder()
{
    QTemporaryDir cwd;
    // Both values are restored before the comparisons, so a failing QCOMPARE cannot leave the
    // process in the temporary folder or without its projects folder.
    const QString oldCwd = QDir::currentPath(), oldProjects = Core::DocumentManager::projectsDirectory();
    QDir::setCurrent(cwd.path());
    Core::DocumentManager::setProjectsDirectory(QString());
    QString withoutKey, withKey;
    {
        ScadaWizardDialog page;
        // Each dialog lives in its own scope, so the first one reads its start folder before
        // zentriplex.ini exists.
        withoutKey = page.pathChooser()->path();
    }
    testsupport::writeFile(cwd.filePath("zentriplex.ini"), "[General]\nworkdir=/srv/plant\n");
    {
        ScadaWizardDialog page;
        withKey = page.pathChooser()->path();
    }
    QDir::setCurrent(oldCwd);
    Core::DocumentManager::setProjectsDirectory(oldProjects);
    // Canonical paths are compared because the dialog's path and the temporary path may reach the
    // folder by different spellings.
    QCOMPARE(QDir(withoutKey).canonicalPath(), QDir(cwd.path()).canonicalPath());
    // The workdir value is used as written; /srv/plant need not exist.
    QCOMPARE(withKey, QStringLiteral("/srv/plant"));
}

// The host with a project page open and the component sidebar showing.
void tst_PageSmith::screenshots()
{
    // Skipped unless the platform is xcb.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("pictures are taken under Xvfb (tst_pagesmith_screenshots)");
    QTemporaryDir dir;
    const QString folder = makeProject(dir, "boiler", 0, {"pumps.sca"});
    QVERIFY(m_window->openProject(folder));
    ZentriplexProject *project = PageSmithPlugin::instance()->startupProject();
    for (auto *c : {component("1", "Gate valve", "Valves"), component("2", "Feed pump", "Pumps"),
                    component("3", "Check valve", "Valves")})
        project->componentLoader()->addComponent(c);
    // The navigation widget is switched to the component sidebar before the page opens.
    m_window->navigationWidget()->activate(ExtensionSystem::PluginManager::getObject<ScadaSidebarWidgetFactory>());
    QVERIFY(Core::EditorManager::openEditor(folder + "/pumps.sca"));
    // Announced after the page opens, so the sidebar shows the three components.
    PageSmithPlugin::instance()->changeStartupProject(project);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window, testsupport::HangMs));
    QTest::qWait(300); // let the last paint reach the screen
    // SCREENSHOT_DIR is created if missing before the host window is grabbed to PNG.
    QVERIFY(QDir().mkpath(QStringLiteral(SCREENSHOT_DIR)));
    QVERIFY(m_window->grab().save(QStringLiteral(SCREENSHOT_DIR "/pagesmith_window.png")));
}

// QApplication is needed because the slots build widgets.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    tst_PageSmith t;
    // "screenshots" as the first argument runs only that slot by giving Qt Test a two-entry argv
    // of program name and slot name. Other arguments pass to Qt Test unchanged.
    if (argc > 1 && QByteArray(argv[1]) == "screenshots") {
        const char *only[] = {argv[0], "screenshots"};
        return QTest::qExec(&t, 2, const_cast<char **>(only));
    }
    return QTest::qExec(&t, argc, argv);
}
#include "tst_pagesmith.moc"
