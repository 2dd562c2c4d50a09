/*
 * Creates page editors for the host and refreshes a page's sidebars, docks and actions whenever it
 * becomes the current editor. createEditor builds the widget and the editor as a pair and links
 * the widget back to its editor. open goes through the editor manager with this factory's id and
 * returns the resulting document. The private part holds the kind id and the single XML mime type
 * that the constructor registers.
 */
#include "pagesmithfactory.h"

#include "pagesmith.h"
#include "pagesmithconstants.h"
#include "pagesmithplugin.h"
#include "pagesmithwidget.h"
#include "scadamainwidget.h"
#include "scadascene.h"

#include "core/editormanager.h"

class PageSmithFactoryPrivate
{
public:
    const QByteArray kind = pagesmith::EditorId;
    const QStringList mimeTypes{QStringLiteral("application/xml")};
};

PageSmithFactory::PageSmithFactory(QObject *parent)
    : Core::IEditorFactory(parent)
    , d(new PageSmithFactoryPrivate)
{
    connect(Core::EditorManager::instance(), &Core::EditorManager::currentEditorChanged, this,
            &PageSmithFactory::updateSideBars);
    setId(Core::Id(pagesmith::EditorId));
    setDisplayName(QStringLiteral("Page Smith"));
    setMimeTypes(d->mimeTypes);
}

PageSmithFactory::~PageSmithFactory()
{
    delete d;
}

Core::IDocument *PageSmithFactory::open(const QString &fileName)
{
    Core::IEditor *editor = Core::EditorManager::openEditor(fileName, id());
    // A failed open yields null rather than a document.
    return editor ? editor->document() : nullptr;
}

Core::IEditor *PageSmithFactory::createEditor()
{
    auto *widget = new PageSmithWidget;
    auto *editor = new PageSmith(widget);
    // The widget needs the back-pointer to its editor and hands it on to its main widget.
    widget->setParentEditor(editor);
    return editor;
}

void PageSmithFactory::updateSideBars(Core::IEditor *editor)
{
    auto *page = qobject_cast<PageSmith *>(editor);
    // A null editor (none current) or a non-page editor is ignored.
    if (!page)
        return;
    ScadaMainWidget *main = page->pageWidget()->mainWidget();
    // A sidebar opened while no page was current is filled now.
    if (PageSmithPlugin *plugin = PageSmithPlugin::instance())
        plugin->fillEmptySideBars([main] { return main->scene()->componentLoader(); });
    // Docks and actions are refreshed after the sidebars are filled, so they see the filled trees.
    main->updateDockWindows();
    main->updateActions();
}
