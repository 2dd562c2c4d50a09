/*
 * Keeps an ordered list of component records, keyed by uid and owned by this object. The list is
 * filled from the "*.comx" files of a folder or one record at a time. loadFolder() parses each
 * file, attaches its thumbnail and hands the record to addComponent(), which refuses null records,
 * empty uids and repeats so lookups by uid are unambiguous. Each accepted add emits
 * componentsChanged(), and so does clear() when it removed anything. The destructor runs clear(),
 * which deletes every held record.
 */
#include "componentloader.h"

#include "componentfileprocessor.h"
#include "scadacomponentdata.h"

#include <QDebug>
#include <QDir>
#include <QFile>

namespace ProjectDeck {

ComponentLoader::ComponentLoader(QObject *parent)
    : QObject(parent)
{
}

ComponentLoader::~ComponentLoader()
{
    clear();
}

ScadaComponentData *ComponentLoader::component(const QString &uid) const
{
    // Linear search; the first match is the only one, because addComponent() refuses repeated
    // uids.
    for (ScadaComponentData *c : m_components) {
        if (c->uid() == uid)
            return c;
    }
    return nullptr;
}

bool ComponentLoader::addComponent(ScadaComponentData *component)
{
    if (!component || component->uid().isEmpty() || this->component(component->uid()))
        return false;
    // Drops any QObject parent so that only this loader's clear() deletes the record.
    component->setParent(nullptr);
    m_components.append(component);
    emit componentsChanged();
    return true;
}

int ComponentLoader::loadFolder(const QString &folder)
{
    const QDir dir(folder);
    const QStringList files = dir.entryList({QStringLiteral("*.comx")}, QDir::Files | QDir::Readable, QDir::Name);
    int loaded = 0;
    for (const QString &name : files) {
        QFile f(dir.filePath(name));
        ScadaComponentData *c = ComponentFileProcessor::loadFileData(f);
        if (!c) {
            qWarning().noquote() << QStringLiteral("Component file %1 does not read; left out")
                                        .arg(QDir::toNativeSeparators(f.fileName()));
            continue;
        }
        QFile thumb(f.fileName());
        c->setThumbNail(ScadaComponentData::getThumbForFile(thumb));
        // A refused record is still this loop's to free, so it is deleted here.
        if (!addComponent(c)) {
            qWarning().noquote() << QStringLiteral("Component file %1: uid \"%2\" is empty or already loaded; left out")
                                        .arg(QDir::toNativeSeparators(f.fileName()), c->uid());
            delete c;
            continue;
        }
        ++loaded;
    }
    return loaded;
}

void ComponentLoader::clear()
{
    // The member list is emptied before the records are deleted, so it never holds deleted
    // pointers. The signal fires only when something was removed.
    const QList<ScadaComponentData *> old = m_components;
    m_components.clear();
    qDeleteAll(old);
    if (!old.isEmpty())
        emit componentsChanged();
}

} // namespace ProjectDeck
