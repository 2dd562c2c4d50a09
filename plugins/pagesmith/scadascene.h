#ifndef PAGESMITH_SCADASCENE_H
#define PAGESMITH_SCADASCENE_H

#include <QGraphicsScene>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QSet>

#include <memory>

class QMenu;
class ScaFileData;
class ScadaFile;
class ScadaMainWidget;

namespace ProjectDeck {
class ComponentLoader;
class UniqueIDManager;
} // namespace ProjectDeck

namespace pagesmith {

class ScadaItemGroup;
class TextItem;

// The scene of one page in the editor. It reads the mouse and the keys by
// its editing mode: an insert mode asks the editing widget for a new item at
// the click, the move mode drags the selection on the 10 px grid and reports
// the move for undo, the arrows nudge the selection. It draws the page's grid
// or image, keeps the notes that show and hide together, and forms and
// dissolves item groups. It also runs without an editing widget (item tests):
// its calls into the widget are skipped then.
class ScadaScene : public QGraphicsScene
{
    Q_OBJECT
public:
    enum Mode {
        AddObjectMode = 0,
        AddTextMode = 1,
        AddSchedulerMode = 2,
        AddRTChartMode = 3,
        AddDbQueryTextMode = 4,
        AddTableMode = 5,
        ObjectMoveMode = 6,
        RubberBandMode = 7,
        ResizeMode = 8
    };

    ScadaScene(QMenu *itemMenu, QMenu *sceneMenu, ScadaMainWidget *mainWidget, QObject *parent);
    explicit ScadaScene(QObject *parent = nullptr);
    ~ScadaScene() override;

    int sceneMode() const { return m_mode; }
    QString itemType() const { return m_itemType; }
    int optionsUpdates() const { return m_optionsUpdates; }

    // Each coordinate truncated toward zero to a multiple of 10.
    QPoint gridedPt(const QPointF &p) const;

    void setFile(ScadaFile *file) { m_file = file; }
    ScadaFile *file() const;
    ScaFileData *fileData() const;
    ScadaMainWidget *getMainWidget() const { return m_mainWidget; }
    // The menu the page items share; a scene without a widget makes its own.
    QMenu *getItemMenu();

    // The project's managers; outside a project the scene's own, made once.
    ProjectDeck::UniqueIDManager *IdManager();
    ProjectDeck::ComponentLoader *componentLoader();

    QGraphicsItem *myItemAt(const QPointF &pos) const;
    // The item kinds whose RootItem part the property panel shows.
    static bool isPropertyKind(int type);
    bool isItemChange(int type) const;
    ScadaItemGroup *createItemGroup(const QList<QGraphicsItem *> &items);
    void destroyItemGroup(ScadaItemGroup *group);
    QPointF calcGroupPos(QGraphicsItemGroup *group) const;

    // Items the undo commands took off the page: they stay valid for the
    // commands and the clipboard, and go with the page (or with the
    // insertion command that dropped them, discardItem).
    void parkItem(QGraphicsItem *item);
    void unparkItem(QGraphicsItem *item);
    bool isParked(QGraphicsItem *item) const { return m_parked.contains(item); }
    int parkedCount() const { return m_parked.size(); }
    // Frees an item that is off the page, parked or never added.
    void discardItem(QGraphicsItem *item);
    // Frees every item of the page, on it and parked (close, reload).
    void dropItems();

    // The note items in insertion order; the note commands append to it.
    QList<TextItem *> &notes() { return m_notes; }

    void setTextEditingState(bool editing) { m_textEditing = editing; }
    bool isTextEditing() const { return m_textEditing; }
    bool textEditingState() const { return m_textEditing; }
    // A note or a table cell is being typed into: Delete and the arrows are its.
    bool isEditingInPlace() const;
    void showBlockNumbers(bool show) { m_blockNumbersVisible = show; }
    bool isBlockNumVisible() const { return m_blockNumbersVisible; }
    void setShowTagNames(bool show) { m_tagNamesVisible = show; }
    bool showTagNames() const { return m_tagNamesVisible; }
    void updateSvgRenderer() {}

public slots:
    void setSceneMode(int mode) { m_mode = mode; }
    void setItemType(const QString &uid) { m_itemType = uid; }
    void updateOptions();
    void showNotes();
    void hideNotes();
    // true hides the notes, false shows them.
    void setNotesVisible(bool val);

signals:
    void itemInserted(const QString &itemType, const QPointF &pos);
    void textInserted(const QPointF &pos, const QString &text);
    void schedularInserted(const QPointF &pos);
    void rtchartInserted(const QPointF &pos);
    void dbqTextInserted(const QPointF &pos);
    void tableInserted(const QPointF &pos);
    // The moved items and, pairwise, their positions before the move.
    void itemMoved(const QList<QGraphicsItem *> &itemlist, const QList<QPointF> &itemCoords);
    void itemsDeleted();

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void init();
    void emitModified();
    QString backgroundImagePath(const QString &bgImage) const;

    ScadaFile *m_file = nullptr;
    ScadaMainWidget *m_mainWidget = nullptr;
    QMenu *m_itemMenu = nullptr;
    QMenu *m_sceneMenu = nullptr;
    std::unique_ptr<QMenu> m_ownItemMenu;
    int m_mode = ObjectMoveMode;
    QString m_itemType;
    QList<TextItem *> m_notes;
    QSet<QGraphicsItem *> m_parked;
    QPoint m_pressPoint;
    QList<QPointF> m_oldPositions;
    std::unique_ptr<ProjectDeck::UniqueIDManager> m_ownIdManager;
    std::unique_ptr<ProjectDeck::ComponentLoader> m_ownComponentLoader;
    bool m_blockNumbersVisible = false;
    bool m_tagNamesVisible = false;
    bool m_textEditing = false;
    int m_optionsUpdates = 0;
};

} // namespace pagesmith

#endif
