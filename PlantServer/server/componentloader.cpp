/*
 * Keeps the parsed components of one folder for the server. setLoadPath drops the folder
 * components and reads every *.comx file again; loadAddedComponents reads only files whose path is
 * not loaded yet; the lookups search built-in components first, then folder ones, by uid or by
 * name. instance() makes the one object on first use, and it owns the components and the fallback
 * image.
 */
#include "componentloader.h"

#include "componentfileprocessor.h"
#include "imagedata.h"
#include "scadacomponentdata.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>

namespace plantserver {

ComponentLoader *ComponentLoader::m_instance = nullptr;

ComponentLoader *ComponentLoader::instance()
{
    if (!m_instance)
        m_instance = new ComponentLoader;
    return m_instance;
}

ComponentLoader::ComponentLoader()
{
    createLoadErrorImage();
}

ComponentLoader::~ComponentLoader()
{
    qDeleteAll(m_componentsData);
    qDeleteAll(m_binComponentsData);
    delete m_loadError;
    // The static pointer is cleared only when it points at this object, so a later instance()
    // builds a new loader instead of handing out a deleted one.
    if (m_instance == this)
        m_instance = nullptr;
}

void ComponentLoader::createLoadErrorImage()
{
    // The image comes from the program's resources; when it cannot be opened m_loadError stays
    // null, and loadErrorImage() returns null.
    QFile f(QStringLiteral(":/images/imageNotFound.png"));
    if (!f.open(QIODevice::ReadOnly))
        return;
    m_loadError = new ImageData(f.readAll());
    m_loadError->suffix = QStringLiteral("png");
    m_loadError->index = 0;
}

void ComponentLoader::setLoadPath(const QString &folder)
{
    // Only folder components are deleted here; built-in ones stay.
    qDeleteAll(m_componentsData);
    m_componentsData.clear();
    m_folderPath = folder;
    loadComponents();
}

void ComponentLoader::loadComponents()
{
    const QDir dir(m_folderPath);
    if (!dir.exists())
        return;
    const QStringList names = dir.entryList({QStringLiteral("*.comx")}, QDir::Files, QDir::Unsorted);
    for (const QString &name : names) {
        loadNewComponent(name);
        // Events are processed between files, so the event loop keeps running while a large folder
        // is read.
        QCoreApplication::processEvents();
    }
}

int ComponentLoader::loadAddedComponents()
{
    const QDir dir(m_folderPath);
    if (m_folderPath.isEmpty() || !dir.exists())
        return 0;
    // Paths are built exactly as loadNewComponent builds them (folder, '/', name), so a file
    // already loaded is recognised: folder /p/c and file a.comx give /p/c/a.comx in both places.
    QSet<QString> loaded;
    for (const ScadaComponentData *c : qAsConst(m_componentsData))
        loaded.insert(c->fpath());
    int added = 0;
    const QStringList names = dir.entryList({QStringLiteral("*.comx")}, QDir::Files, QDir::Unsorted);
    for (const QString &name : names)
        if (!loaded.contains(m_folderPath + QLatin1Char('/') + name) && loadNewComponent(name))
            ++added;
    return added;
}

bool ComponentLoader::loadNewComponent(const QString &fileName)
{
    const QString path = m_folderPath + QLatin1Char('/') + fileName;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    ScadaComponentData *component = ComponentFileProcessor::loadFileData(f.readAll(), true);
    // A file that cannot be parsed is skipped and counts as not added.
    if (!component)
        return false;
    component->setFpath(path);
    m_componentsData.append(component);
    return true;
}

bool ComponentLoader::checkComponent(const QString &uid) const
{
    return !componentFileName(uid).isEmpty();
}

QString ComponentLoader::componentFileName(const QString &uid) const
{
    // Built-in components are searched before folder ones, and the first uid match wins.
    for (const ScadaComponentData *c : componentsData()) {
        if (c->uid() == uid)
            return c->fpath();
    }
    return QString();
}

QString ComponentLoader::componentFileNameByName(const QString &name) const
{
    QString found;
    for (const ScadaComponentData *c : componentsData()) {
        if (c->name() != name)
            continue;
        if (!found.isEmpty())
            return QString(); // not one component: no answer rather than a guess
        found = c->fpath();
    }
    return found;
}

} // namespace plantserver
