#ifndef PAGESMITH_SCADASCENE_H
#define PAGESMITH_SCADASCENE_H

#include <QGraphicsScene>

#include <memory>

class QMenu;
class ScadaFile;
class ScadaMainWidget;

namespace ProjectDeck {
class ComponentLoader;
}

namespace pagesmith {

// The page's drawing surface; for now it keeps the insertion mode and the
// component to insert.
class ScadaScene : public QGraphicsScene
{
    Q_OBJECT
public:
    enum Mode { AddObjectMode = 0, MoveItem = 1 };

    explicit ScadaScene(QObject *parent = nullptr);
    ~ScadaScene() override;

    void setSceneMode(int mode) { m_mode = mode; }
    int sceneMode() const { return m_mode; }
    void setItemType(const QString &uid) { m_itemType = uid; }
    QString itemType() const { return m_itemType; }
    void updateOptions() { ++m_optionsUpdates; }
    int optionsUpdates() const { return m_optionsUpdates; }

    // What the page items use; the scene also runs without a main widget.
    QMenu *getItemMenu();
    ProjectDeck::ComponentLoader *componentLoader();
    ScadaFile *file() const;
    ScadaMainWidget *getMainWidget() const;
    void setTextEditingState(bool editing) { m_textEditing = editing; }
    bool textEditingState() const { return m_textEditing; }

private:
    int m_mode = MoveItem;
    QString m_itemType;
    int m_optionsUpdates = 0;
    bool m_textEditing = false;
    std::unique_ptr<QMenu> m_itemMenu;
    // Outside a project: the components of the library folder.
    std::unique_ptr<ProjectDeck::ComponentLoader> m_ownLoader;
};

} // namespace pagesmith

#endif
