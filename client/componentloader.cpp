/*
 * Loads the component symbols that pages draw into one loader per process. Built-in components are
 * unpacked from the archive beside the program when the loader is built; folder components come
 * from setLoadPath, one per component file. Both lists own their items. Every change marks the uid
 * index stale, and componentWithUid rebuilds it on the next lookup, so a built-in component wins
 * over a folder component with the same uid. loadNewComponent takes only bare file names and
 * resolves them inside the current folder.
 */
#include "componentloader.h"

#include "componentfileprocessor.h"
#include "foldercompressor.h"
#include "imagedata.h"
#include "projectpaths.h"
#include "scadacomponentdata.h"
#include "stationresources.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>

namespace station {

ComponentLoader *ComponentLoader::instance()
{
    // The function-local static is created on the first call only, and nothing here deletes it.
    static ComponentLoader *loader = new ComponentLoader;
    return loader;
}

ComponentLoader::ComponentLoader()
{
    // The built-ins are read before any folder is set, so componentsData starts with them from the
    // first call.
    loadBuiltInComponents(builtInArchivePath());
    createLoadErrorImage();
}

ComponentLoader::~ComponentLoader()
{
    unloadAll();
    qDeleteAll(m_builtIn);
}

QString ComponentLoader::builtInArchivePath()
{
    return QCoreApplication::applicationDirPath() + QDir::separator() + QStringLiteral("components.compro");
}

void ComponentLoader::loadBuiltInComponents(const QString &archiveFile)
{
    // The old built-ins are deleted and the index is marked stale even when the archive turns out
    // to be missing, so lookups then find only folder components.
    qDeleteAll(m_builtIn);
    m_builtIn.clear();
    m_indexStale = true;
    qDebug() << archiveFile;
    if (!QFile::exists(archiveFile))
        return;
    qDebug() << "compFile ok";
    QList<QByteArray> files;
    FolderCompressor unpacker;
    unpacker.decompressCompro(archiveFile, files);
    // A file that fails to parse gives null and is skipped; the others keep their archive order.
    for (const QByteArray &bytes : qAsConst(files))
        if (ScadaComponentData *data = ComponentFileProcessor::loadFileData(bytes, true))
            m_builtIn.append(data);
}

void ComponentLoader::createLoadErrorImage()
{
    initResources();
    QFile file(QStringLiteral(":/images/downloading.gif"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    // If the resource cannot be opened, m_loadErrorImage stays null and loadErrorImage returns
    // null.
    m_loadErrorImage = std::make_unique<ImageData>(file.readAll());
    m_loadErrorImage->suffix = QStringLiteral("gif");
    m_loadErrorImage->index = 0;
}

void ComponentLoader::unloadAll()
{
    qDeleteAll(m_components);
    m_components.clear();
    m_indexStale = true;
}

void ComponentLoader::setLoadPath(const QString &folder)
{
    QDir().mkpath(folder);
    unloadAll();
    m_folder = folder;
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("*.comx")}, QDir::Files, QDir::Name);
    emit loadingRange(0, files.size());
    for (int i = 0; i < files.size(); ++i) {
        loadNewComponent(files.at(i));
        if (i % 5 == 0)
            emit loadingComponents(i);
    }
}

void ComponentLoader::loadNewComponent(const QString &fileName)
{
    // A bare file name, nothing that could name a folder.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))
        || fileName == QLatin1String(".") || fileName == QLatin1String("..")) {
        qWarning() << "Component file name refused:" << fileName;
        return;
    }
    // An empty result from resolveInside counts as a refusal, and nothing is loaded.
    const QString path = ProjectPaths::resolveInside(m_folder, fileName);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    ScadaComponentData *data = ComponentFileProcessor::loadFileData(file.readAll(), true);
    if (!data)
        return;
    // A parse failure has already returned above, so a bad file leaves the old component in place.
    // Only a good one replaces the entry of the same file name, and the old one is deleted.
    delete m_components.value(fileName);
    m_components.insert(fileName, data);
    m_indexStale = true;
}

QList<ScadaComponentData *> ComponentLoader::componentsData() const
{
    // Built-ins come first, in archive order, then the map's values in file-name order;
    // rebuildIndex depends on this order.
    return m_builtIn + m_components.values();
}

void ComponentLoader::rebuildIndex() const
{
    m_byUid.clear();
    const QList<ScadaComponentData *> all = componentsData();
    m_byUid.reserve(all.size());
    for (ScadaComponentData *data : all)
        if (!m_byUid.contains(data->uid())) // the first in list order wins
            m_byUid.insert(data->uid(), data);
    m_indexStale = false;
}

ScadaComponentData *ComponentLoader::componentWithUid(const QString &uid) const
{
    if (uid.isEmpty())
        return nullptr;
    if (m_indexStale)
        rebuildIndex();
    return m_byUid.value(uid, nullptr);
}

} // namespace station
