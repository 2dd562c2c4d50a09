#ifndef PAGESMITH_SCADASCENE_H
#define PAGESMITH_SCADASCENE_H

#include <QGraphicsScene>

namespace pagesmith {

// The page's drawing surface; for now it keeps the insertion mode and the
// component to insert.
class ScadaScene : public QGraphicsScene
{
    Q_OBJECT
public:
    enum Mode { AddObjectMode = 0, MoveItem = 1 };

    explicit ScadaScene(QObject *parent = nullptr);

    void setSceneMode(int mode) { m_mode = mode; }
    int sceneMode() const { return m_mode; }
    void setItemType(const QString &uid) { m_itemType = uid; }
    QString itemType() const { return m_itemType; }
    void updateOptions() { ++m_optionsUpdates; }
    int optionsUpdates() const { return m_optionsUpdates; }

private:
    int m_mode = MoveItem;
    QString m_itemType;
    int m_optionsUpdates = 0;
};

} // namespace pagesmith

#endif
