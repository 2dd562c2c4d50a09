/*
 * Keeps one clipboard object for the whole process, created on the first instance() call. Copy and
 * cut both replace the copied list and emit clipboardEvent. Callers fill and clear the paste list
 * one item at a time.
 */
#include "gateclipboard.h"

namespace pagesmith {

GateClipBoard *GateClipBoard::m_Instance = nullptr;

GateClipBoard::GateClipBoard(QObject *parent)
    : QObject(parent)
{
}

GateClipBoard *GateClipBoard::instance()
{
    if (!m_Instance)
        m_Instance = new GateClipBoard;
    return m_Instance;
}

void GateClipBoard::copyItems(const QList<QGraphicsItem *> &items)
{
    copiedItems = items;
    // An empty copy empties the list but leaves the paste flag set.
    if (!copiedItems.isEmpty())
        somethingToPaste = true;
    emit clipboardEvent();
}

void GateClipBoard::cutItems(const QList<QGraphicsItem *> &items)
{
    copyItems(items);
}

void GateClipBoard::appendPastItems(QGraphicsItem *item)
{
    pastedItems.append(item);
}

void GateClipBoard::clearPasteItems()
{
    pastedItems.clear();
}

void GateClipBoard::forgetItems(const QList<QGraphicsItem *> &items)
{
    // Before any instance() call there is nothing to forget, and no instance is made for it.
    if (!m_Instance)
        return;
    for (QGraphicsItem *item : items) {
        m_Instance->copiedItems.removeAll(item);
        m_Instance->pastedItems.removeAll(item);
    }
}

} // namespace pagesmith
