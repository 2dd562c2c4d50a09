#include "scadascene.h"

#include "scadafile.h"
#include "scadamainwidget.h"

#include "componentloader.h"
#include "programsettings.h"
#include "zentriplexproject.h"

#include <QMenu>

namespace pagesmith {

ScadaScene::ScadaScene(QObject *parent)
    : QGraphicsScene(parent)
{
}

ScadaScene::~ScadaScene() = default;

QMenu *ScadaScene::getItemMenu()
{
    if (!m_itemMenu)
        m_itemMenu = std::make_unique<QMenu>();
    return m_itemMenu.get();
}

ProjectDeck::ComponentLoader *ScadaScene::componentLoader()
{
    ScadaFile *page = file();
    if (page && page->project())
        return page->project()->componentLoader();
    if (!m_ownLoader) {
        m_ownLoader = std::make_unique<ProjectDeck::ComponentLoader>();
        const QString libDir = ProgramSettings::instance()->getLibDir();
        if (!libDir.isEmpty())
            m_ownLoader->loadFolder(libDir);
    }
    return m_ownLoader.get();
}

ScadaFile *ScadaScene::file() const
{
    ScadaMainWidget *widget = getMainWidget();
    return widget ? widget->file() : nullptr;
}

ScadaMainWidget *ScadaScene::getMainWidget() const
{
    return qobject_cast<ScadaMainWidget *>(parent());
}

} // namespace pagesmith
