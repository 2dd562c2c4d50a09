#include "componentloader.h"

#include "componentfileprocessor.h"
#include "projectpaths.h"
#include "scadacomponentdata.h"

#include <QDir>
#include <QFile>

namespace station {

ComponentLoader *ComponentLoader::instance()
{
    static ComponentLoader *loader = new ComponentLoader;
    return loader;
}

ComponentLoader::~ComponentLoader()
{
    unloadAll();
}

void ComponentLoader::unloadAll()
{
    qDeleteAll(m_components);
    m_components.clear();
}

void ComponentLoader::setLoadPath(const QString &folder)
{
    QDir().mkpath(folder);
    unloadAll();
    m_folder = folder;
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    emit loadingRange(0, files.size());
    for (int i = 0; i < files.size(); ++i) {
        loadNewComponent(files.at(i));
        emit loadingComponents(i + 1);
    }
}

void ComponentLoader::loadNewComponent(const QString &fileName)
{
    const QString path = ProjectPaths::resolveInside(m_folder, fileName);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    ScadaComponentData *data = ComponentFileProcessor::loadFileData(file.readAll(), true);
    if (!data)
        return;
    delete m_components.value(fileName);
    m_components.insert(fileName, data);
}

ScadaComponentData *ComponentLoader::componentWithUid(const QString &uid) const
{
    if (uid.isEmpty())
        return nullptr;
    for (ScadaComponentData *data : m_components)
        if (data->uid() == uid)
            return data;
    return nullptr;
}

} // namespace station
