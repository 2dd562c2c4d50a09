/*
 * Manages the in-memory page records of a project. ScaFileData holds one page's lists of load
 * records and offers three levels of release. clear() only forgets component object pointers.
 * erase() deletes component objects. freeItems() deletes every kind of record together with its
 * placement record. ProjectDataTree maps page file names to these pages. It searches all pages for
 * a component object by uid, finds a page by its id and hands out uids that no component object
 * uses yet. selfDestruct() erases and deletes each page.
 */
#include "projectdata.h"

#include <QRandomGenerator>
#include <QSet>

void ScaFileData::clear()
{
    // Only the pointers are dropped, not the records; the other item lists are left as they are.
    objects.clear();
}

void ScaFileData::erase()
{
    // The placement records and images stay: page items still use them.
    while (!objects.isEmpty())
        delete objects.takeFirst();
}

namespace {
template<typename T>
void freeAll(QList<T *> &records)
{
    for (T *record : qAsConst(records)) {
        if (record)
            delete record->rootData;
        delete record;
    }
    records.clear();
}
} // namespace

void ScaFileData::freeItems()
{
    freeAll(objects);
    freeAll(textItems);
    freeAll(scheduleItems);
    freeAll(rtchartItems);
    freeAll(dbqTextItems);
    freeAll(tableItems);
}

ScadaObjectLoadData_t *ScaFileData::getBlock(int uid) const
{
    // Returns the first match in list order, so of two objects with the same uid the earlier one
    // wins.
    for (ScadaObjectLoadData_t *obj : objects) {
        if (obj && obj->uid == uid)
            return obj;
    }
    return nullptr;
}

bool ProjectDataTree::containsFileName(const QString &name) const
{
    return data.contains(name);
}

ScaFileData *ProjectDataTree::getFiledataWithName(const QString &name) const
{
    // A name that is not in the table yields null rather than inserting an entry.
    return data.value(name, nullptr);
}

ScadaObjectLoadData_t *ProjectDataTree::getBlock(int uid) const
{
    // QHash iteration order is unspecified, so when a uid exists on two pages which page's object
    // comes back is not fixed.
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        if (!it.value())
            continue;
        if (ScadaObjectLoadData_t *obj = it.value()->getBlock(uid))
            return obj;
    }
    return nullptr;
}

QString ProjectDataTree::getFileNameContainingBlock(int uid) const
{
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        if (it.value() && it.value()->getBlock(uid))
            return it.key();
    }
    return QString();
}

QString ProjectDataTree::getFileNameWithPageId(int pageId) const
{
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        // Returns the page's stored sceneData.fileName, which is not necessarily the hash key it
        // is filed under.
        if (it.value() && it.value()->sceneData.pageID == pageId)
            return it.value()->sceneData.fileName;
    }
    return QString();
}

QList<ScadaObjectLoadData_t *> ProjectDataTree::getAllBlocks() const
{
    QList<ScadaObjectLoadData_t *> all;
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        if (it.value())
            all.append(it.value()->objects);
    }
    return all;
}

void ProjectDataTree::setUidGenerator(std::function<int()> generator)
{
    m_uidGenerator = std::move(generator);
}

int ProjectDataTree::requestUniqueId() const
{
    auto draw = [this]() -> int {
        if (m_uidGenerator)
            return m_uidGenerator() & 0x7fffffff;
        return int(QRandomGenerator::global()->generate() & 0x7fffffff);
    };

    QSet<int> used;
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        if (!it.value())
            continue;
        for (const ScadaObjectLoadData_t *obj : it.value()->objects) {
            if (obj)
                used.insert(obj->uid);
        }
    }

    int candidate = draw();
    // At most 1000 redraws follow the first candidate before falling back to stepping.
    for (int tries = 0; used.contains(candidate) && tries < 1000; ++tries)
        candidate = draw();
    // A generator that keeps repeating must not hang the editor: step upwards.
    while (used.contains(candidate))
        candidate = candidate == 0x7fffffff ? 0 : candidate + 1;
    // After the step loop, 0x7fffffff wraps to 0, so the result stays non-negative.
    return candidate;
}

void ProjectDataTree::selfDestruct()
{
    for (auto it = data.begin(); it != data.end(); ++it) {
        if (it.value()) {
            // erase() deletes the page's component objects before the page itself is deleted.
            it.value()->erase();
            delete it.value();
        }
    }
    // The table is emptied after deletion so no freed page pointers remain in it.
    data.clear();
}
