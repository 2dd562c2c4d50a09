#ifndef PROJECTDECK_UNIQUEIDMANAGER_H
#define PROJECTDECK_UNIQUEIDMANAGER_H

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

struct ScadaObjectLoadData_t;
class ScaFileData;

namespace ProjectDeck {

// The block numbers of a project's component objects (each used once, from
// 1 up) and the display order of its pages.
class UniqueIDManager : public QObject
{
    Q_OBJECT
public:
    explicit UniqueIDManager(QObject *parent = nullptr);

    bool checkBlockNo(int blockNo) const;
    // The smallest free number from 1, stored in the object's uid; -1 for no object.
    int assignBlockNo(ScadaObjectLoadData_t *object);
    // Records blockNo for the object (uid set); false when blockNo < 1.
    bool setBlockNo(ScadaObjectLoadData_t *object, int blockNo);
    // Frees the object's number; its uid is left as it was.
    void unAssisgnBlockNo(ScadaObjectLoadData_t *object);
    QList<int> blockNumbers() const;

    // Appends the page's id to the order (once) and stores its place, from 0;
    // false for a page without an id (below 0).
    bool assignPageOrder(ScaFileData *page);
    // Takes the page's id out of the order; its place becomes -1.
    void unAssignPageOrder(ScaFileData *page);
    // The page ids in order, each of at least three digits, joined by "-".
    QString pageOrderStr() const;
    QList<int> pageOrder() const { return m_pageOrder; }
    // Takes the order from its text; parts that are no number are skipped.
    void setPageOrderStr(const QString &text);

signals:
    // After assignPageOrder() or unAssignPageOrder() changed the order.
    void pageOrderChanged(const QString &orderText);

private:
    QSet<int> m_blocks;
    QList<int> m_pageOrder;
};

} // namespace ProjectDeck

#endif
