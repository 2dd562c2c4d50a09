#ifndef PAGESMITH_GATECLIPBOARD_H
#define PAGESMITH_GATECLIPBOARD_H

#include <QList>
#include <QObject>

class QGraphicsItem;

namespace pagesmith {

// The page editor's own clipboard, one for every page of the process: it
// remembers the items copied or cut (the items themselves, not copies) and
// the items the paste in progress has made. It owns no item and never
// touches the system clipboard.
class GateClipBoard : public QObject
{
    Q_OBJECT
public:
    explicit GateClipBoard(QObject *parent = nullptr);

    // Made on first use, never destroyed.
    static GateClipBoard *instance();

    void copyItems(const QList<QGraphicsItem *> &items);
    // The same as copyItems: taking the items off the page is the caller's.
    void cutItems(const QList<QGraphicsItem *> &items);
    QList<QGraphicsItem *> &getCopiedItems() { return copiedItems; }
    QList<QGraphicsItem *> &getPastedItems() { return pastedItems; }
    void appendPastItems(QGraphicsItem *item);
    void clearPasteItems();
    // True from the first copy or cut of at least one item on.
    bool thereIsSomeThingInClipboard() const { return somethingToPaste; }

    // An item that is being destroyed (a dissolved group) leaves both lists,
    // so a later paste never reaches it.
    static void forgetItems(const QList<QGraphicsItem *> &items);

signals:
    void clipboardEvent();

private:
    static GateClipBoard *m_Instance;
    QList<QGraphicsItem *> copiedItems;
    QList<QGraphicsItem *> pastedItems;
    bool somethingToPaste = false;
};

} // namespace pagesmith

#endif
