/*
 * Sets up the page plugin. On initialize it follows the session's startup project and registers
 * the page mime types; only if that succeeds does it register the editor factory and the new-page
 * wizard. extensionsInitialized points the file dialogs at the work directory, adds the sidebar
 * factory and registers three global menu actions. A change of startup project rebuilds every
 * component sidebar tree from that project's loader, then emits updateSceneSideBars so that open
 * pages reconnect the trees. Help opens a language-specific help file through a replaceable
 * opener.
 */
#include "pagesmithplugin.h"

#include "pagesmithfactory.h"
#include "scadasidebar.h"
#include "scadasidebarwidgetfactory.h"
#include "scadatreeitem.h"
#include "scadawizard.h"

#include "componentloader.h"
#include "core/actioncontainer.h"
#include "core/actionmanager.h"
#include "core/command.h"
#include "core/documentmanager.h"
#include "core/icore.h"
#include "core/mimedatabase.h"
#include "extensionsystem/pluginmanager.h"
#include "programsettings.h"
#include "projectexplorer/sessionmanager.h"
#include "scadacomponentdata.h"
#include "utils/hostassert.h"
#include "zentriplexmanager.h"
#include "zentriplexproject.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QTreeWidget>
#include <QUrl>

PageSmithPlugin *PageSmithPlugin::m_instance = nullptr;

namespace {
// A function-local static, so setUrlOpener can replace it at any time; by default the URL is
// handed to the desktop.
PageSmithPlugin::UrlOpener &urlOpener()
{
    static PageSmithPlugin::UrlOpener opener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return opener;
}

// Cuts a locale name to its language part, e.g. "de_DE" gives "de"; names under three characters
// pass unchanged, e.g. "C" stays "C".
QString twoLetters(const QString &name)
{
    return name.size() >= 3 ? name.left(2) : name;
}
} // namespace

bool PageSmithPluginPrivate::initialize(const QStringList &, QString *)
{
    // Without a core instance only the assert location is logged, and initialization goes on.
    if (!Core::ICore::instance())
        Utils::writeAssertLocation("\"core\" in file " __FILE__ ", line " QT_STRINGIFY(__LINE__));
    QString mimeError;
    const bool ok = Core::MimeDatabase::addMimeTypes(QStringLiteral(":/pagesmith.mimetypes.xml"), &mimeError);
    // If the mime types fail to load, initialize returns false and neither the factory nor the
    // wizard is registered.
    if (ok) {
        factory = new PageSmithFactory(this);
        // Both objects go into the plugin system's object pool, which releases them along with the
        // plugin.
        q->addAutoReleasedObject(factory);
        q->addAutoReleasedObject(new ScadaWizard);
    }
    return ok;
}

PageSmithPlugin::PageSmithPlugin()
    : d(new PageSmithPluginPrivate(this))
{
    // instance() returns the most recently constructed plugin; the destructor clears it, so
    // instance() is null before construction and after destruction.
    m_instance = this;
}

PageSmithPlugin::~PageSmithPlugin()
{
    delete d;
    m_instance = nullptr;
}

PageSmithPlugin *PageSmithPlugin::instance()
{
    return m_instance;
}

void PageSmithPlugin::setUrlOpener(UrlOpener opener)
{
    urlOpener() = std::move(opener);
}

bool PageSmithPlugin::initialize(const QStringList &arguments, QString *errorString)
{
    m_sessionManager = ProjectExplorer::SessionManager::instance();
    // Without a session manager the startup project is never followed, so the export action stays
    // disabled.
    if (m_sessionManager)
        connect(m_sessionManager, &ProjectExplorer::SessionManager::startupProjectChanged, this,
                &PageSmithPlugin::changeStartupProject);
    if (auto *manager = ExtensionSystem::PluginManager::getObject<ProjectDeck::ZentriplexManager>()) {
        connect(manager, &ProjectDeck::ZentriplexManager::projectRegistered, this,
                &PageSmithPlugin::onProjectRegistered);
        connect(manager, &ProjectDeck::ZentriplexManager::projectUnregistered, this,
                &PageSmithPlugin::onProjectUnregistered);
    }
    // The private part registers the mime types, the factory and the wizard; its result is the
    // plugin's result.
    return d->initialize(arguments, errorString);
}

void PageSmithPlugin::extensionsInitialized()
{
    const QString workDir = ProgramSettings::instance()->getWorkDir();
    Core::DocumentManager::setFileDialogLastVisitedDirectory(workDir);
    Core::DocumentManager::setProjectsDirectory(workDir);

    // Until this factory is in the pool, updateSideBars and fillEmptySideBars find no sidebars and
    // do nothing.
    d->sidebarFactory = new ScadaSidebarWidgetFactory;
    addAutoReleasedObject(d->sidebarFactory);

    const Core::Context context(Core::Id("Global Context"));
    // Each row ties an action to its member pointer, text, id, menu, optional icon, initial
    // enabled state and slot.
    struct ActionDef
    {
        QAction **action;
        const char *text;
        const char *id;
        const char *container;
        const char *icon;
        bool enabled;
        void (PageSmithPlugin::*slot)();
    };
    const ActionDef defs[] = {
        {&m_exportAction, QT_TR_NOOP("&Export Project..."), "Zentriplex.ExportProj", "Brastonique.Menu.File",
         nullptr, false, &PageSmithPlugin::exportProject},
        {&m_importAction, QT_TR_NOOP("&Import Project..."), "Zentriplex.ImportProj", "Brastonique.Menu.File",
         nullptr, true, &PageSmithPlugin::importProject},
        {&m_helpAction, QT_TR_NOOP("&Help Contents"), "Zentriplex.Help", "Brastonique.Menu.Help",
         ":/core/images/category_help.png", true, &PageSmithPlugin::onhelp},
    };
    // A missing menu container only leaves the action unplaced; the action is still registered and
    // stored.
    for (const ActionDef &def : defs) {
        auto *action = new QAction(tr(def.text), this);
        if (def.icon)
            action->setIcon(QIcon(QString::fromLatin1(def.icon)));
        // Export starts disabled; updateSideBars enables it only for a startup project whose
        // databaseType() equals 1.
        action->setEnabled(def.enabled);
        Core::Command *command = Core::ActionManager::registerAction(action, Core::Id(def.id), context);
        if (Core::ActionContainer *container = Core::ActionManager::actionContainer(Core::Id(def.container)))
            container->addAction(command);
        *def.action = action;
    }
    // Slots are connected in a second pass, once all three member pointers are set.
    for (const ActionDef &def : defs)
        connect(*def.action, &QAction::triggered, this, def.slot);
}

void PageSmithPlugin::exportProject()
{
    // Without a startup project, export does nothing.
    if (m_startupProject)
        m_startupProject->exportProject();
}

void PageSmithPlugin::importProject()
{
    ProjectDeck::ZentriplexProject::importProject();
}

QString PageSmithPlugin::helpFilePath()
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Halvoren"),
                       QStringLiteral("Zentriplex"));
    const QString override = settings.value(QStringLiteral("General/OverrideLanguage")).toString();
    QString language = twoLetters(QLocale(override).name());
    const QString systemLanguage = twoLetters(QLocale::system().name());
    // A language shorter than two characters, e.g. "C", falls back to the system language.
    if (language.size() < 2)
        language = systemLanguage;
    const QString folder = QDir::toNativeSeparators(Core::ICore::documentationPath());
    // For "de" this is <documentation>/zentriplex_de.chm; if that file is absent, the English
    // file's path is returned without checking that it exists.
    const QString path = folder + QLatin1Char('/') + QStringLiteral("zentriplex_%1.chm").arg(language);
    if (QFileInfo::exists(path))
        return path;
    return folder + QStringLiteral("/zentriplex_en.chm");
}

void PageSmithPlugin::onhelp()
{
    // Goes through urlOpener(), so an opener installed by a test receives the URL instead of the
    // desktop.
    urlOpener()(QUrl::fromLocalFile(helpFilePath()));
}

void PageSmithPlugin::changeStartupProject(ProjectExplorer::Project *pro)
{
    // A project of any other type gives null, which disables export and leaves the sidebar trees
    // as they are.
    m_startupProject = qobject_cast<ProjectDeck::ZentriplexProject *>(pro);
    updateSideBars();
}

void PageSmithPlugin::updateSideBars()
{
    if (!m_startupProject) {
        if (m_exportAction)
            m_exportAction->setEnabled(false);
        return;
    }
    if (m_exportAction)
        m_exportAction->setEnabled(m_startupProject->databaseType() == 1);
    // The factory check guards the static sideBarList, which is iterated through a local copy.
    if (ExtensionSystem::PluginManager::getObject<ScadaSidebarWidgetFactory>()) {
        const QList<ScadaSidebar *> sidebars = ScadaSidebarWidgetFactory::sideBarList;
        for (ScadaSidebar *sidebar : sidebars)
            updateSideBar(sidebar);
    }
    // Emitted after the trees are rebuilt, so open pages connect the new items.
    emit updateSceneSideBars();
}

void PageSmithPlugin::updateSideBar(ScadaSidebar *sidebar)
{
    // Rebuilds from the startup project; without a project the tree is left unchanged.
    initTreeWidget(sidebar->getTreeWidget());
}

void PageSmithPlugin::fillEmptySideBars(const std::function<ProjectDeck::ComponentLoader *()> &pageComponents)
{
    if (!ExtensionSystem::PluginManager::getObject<ScadaSidebarWidgetFactory>())
        return;
    ProjectDeck::ComponentLoader *components = nullptr;
    bool filled = false;
    const QList<ScadaSidebar *> sidebars = ScadaSidebarWidgetFactory::sideBarList;
    for (ScadaSidebar *sidebar : sidebars) {
        QTreeWidget *tree = sidebar->getTreeWidget();
        // A tree that already has items was filled earlier and keeps them.
        if (tree->topLevelItemCount() != 0)
            continue;
        // Fetched once and shared by every empty tree in this pass; the project's loader is
        // preferred over the page's.
        if (!components)
            components = m_startupProject ? m_startupProject->componentLoader() : pageComponents();
        initTreeWidget(tree, components);
        // Set even when the loader is null and the tree stays empty, so the signal still fires.
        filled = true;
    }
    // The open pages connect the trees they have not seen yet.
    if (filled)
        emit updateSceneSideBars();
}

void PageSmithPlugin::initTreeWidget(QTreeWidget *tree)
{
    if (m_startupProject)
        initTreeWidget(tree, m_startupProject->componentLoader());
}

void PageSmithPlugin::initTreeWidget(QTreeWidget *tree, ProjectDeck::ComponentLoader *loader)
{
    // A null loader or a null tree leaves the tree untouched.
    if (!loader || !tree)
        return;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        qDeleteAll(tree->topLevelItem(i)->takeChildren());
    tree->clear();

    QStringList names;
    QList<QTreeWidgetItem *> categories;
    const QList<ScadaComponentData *> components = loader->componentsData();
    for (ScadaComponentData *component : components) {
        const QString category = component->category();
        // Categories keep first-seen order, and names and categories are parallel lists, so an
        // index into one is valid in the other. Components in categories A, B, A give two folders,
        // with A holding two children.
        const int at = names.indexOf(category);
        if (at < 0) {
            // Type 0 is QTreeWidgetItem::Type, a plain item placed directly under the tree.
            auto *item = new QTreeWidgetItem(tree, 0);
            item->setText(0, category);
            item->setIcon(0, QIcon(QStringLiteral(":/images/folder3.png")));
            item->addChild(createTreeWidget(component));
            names << category;
            categories << item;
        } else {
            categories[at]->addChild(createTreeWidget(component));
        }
    }
    tree->expandAll();
}

QTreeWidgetItem *PageSmithPlugin::createTreeWidget(ScadaComponentData *component)
{
    // Carries the component uid; it is created without a parent and placed by the caller's
    // addChild.
    auto *item = new ScadaTreeItem(component->uid(), nullptr);
    const QPixmap thumb = component->thumbNail();
    // A null thumbnail falls back to a placeholder image; the tooltip shows fpath().
    item->setIcon(0, thumb.isNull() ? QIcon(QStringLiteral(":/images/imageNotFound.png")) : QIcon(thumb));
    item->setText(0, component->name());
    item->setToolTip(0, component->fpath());
    return item;
}
