/*
 * Tracks which block numbers are in use, as a set, and the display order of page ids, as a list.
 * assignBlockNo() hands out the smallest free number from 1, while setBlockNo() records a number
 * as read. Both write the number into the object's uid. assignPageOrder() and unAssignPageOrder()
 * emit pageOrderChanged() with the serialized order when they changed it, while setPageOrderStr()
 * reloads the list without a signal.
 */
#include "uniqueidmanager.h"

#include "datacontainers.h"
#include "projectdata.h"

#include <algorithm>

namespace ProjectDeck {

UniqueIDManager::UniqueIDManager(QObject *parent)
    : QObject(parent)
{
}

bool UniqueIDManager::checkBlockNo(int blockNo) const
{
    return m_blocks.contains(blockNo);
}

int UniqueIDManager::assignBlockNo(ScadaObjectLoadData_t *object)
{
    if (!object)
        return -1;
    // Scans upward from 1: with {1, 2, 4} in use the result is 3.
    int n = 1;
    while (m_blocks.contains(n))
        ++n;
    m_blocks.insert(n);
    object->uid = n;
    return n;
}

bool UniqueIDManager::setBlockNo(ScadaObjectLoadData_t *object, int blockNo)
{
    if (!object || blockNo < 1)
        return false;
    // No check for another holder; a number already in the set simply stays in it once.
    m_blocks.insert(blockNo);
    object->uid = blockNo;
    return true;
}

void UniqueIDManager::unAssisgnBlockNo(ScadaObjectLoadData_t *object)
{
    if (object)
        m_blocks.remove(object->uid);
}

QList<int> UniqueIDManager::blockNumbers() const
{
    QList<int> numbers = m_blocks.values();
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

bool UniqueIDManager::assignPageOrder(ScaFileData *page)
{
    if (!page || page->sceneData.pageID < 0)
        return false;
    const bool added = !m_pageOrder.contains(page->sceneData.pageID);
    if (added)
        m_pageOrder.append(page->sceneData.pageID);
    // The place is the id's index in the list, so a page already listed gets its current place
    // back and no signal is sent.
    page->sceneData.pageOrder = m_pageOrder.indexOf(page->sceneData.pageID);
    if (added)
        emit pageOrderChanged(pageOrderStr());
    return true;
}

void UniqueIDManager::unAssignPageOrder(ScaFileData *page)
{
    if (!page)
        return;
    const bool removed = m_pageOrder.removeAll(page->sceneData.pageID) > 0;
    page->sceneData.pageOrder = -1;
    if (removed)
        emit pageOrderChanged(pageOrderStr());
}

QString UniqueIDManager::pageOrderStr() const
{
    QStringList parts;
    for (int id : m_pageOrder)
        parts.append(QStringLiteral("%1").arg(id, 3, 10, QLatin1Char('0')));
    return parts.join(QLatin1Char('-'));
}

void UniqueIDManager::setPageOrderStr(const QString &text)
{
    m_pageOrder.clear();
    // "005-x-012-005" yields [5, 12]: the part that is no number and the repeated 5 are dropped.
    // Empty text gives an empty order.
    for (const QString &part : text.split(QLatin1Char('-'))) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok && id >= 0 && !m_pageOrder.contains(id))
            m_pageOrder.append(id);
    }
}

} // namespace ProjectDeck
