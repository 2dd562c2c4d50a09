#ifndef STATION_TEXTITEM_H
#define STATION_TEXTITEM_H

#include "rootitem.h"

#include <QBrush>
#include <QGraphicsTextItem>

#include <memory>

class QAction;
class QMenu;

namespace station {

class ScadaScene;

// A fixed text on a live page (title, caption, note) as the editor made it:
// font, colours, alignment, paper and quarter-turn rotation from its record.
// Read-only at run time: clicks and keys change nothing.
class TextItem : public QGraphicsTextItem, public RootItem
{
    Q_OBJECT
public:
    enum { Type = UserType + 6 };
    static constexpr int DefaultPixelSize = 14;

    TextItem(TextItemLoadData_t *record, ScadaScene *scene);
    ~TextItem() override;

    int type() const override { return Type; }

    void setNoteText(const QString &text);
    QString noteText();
    void setNoteTextColor(const QColor &color);
    QColor noteTextColor() const;
    void setNoteFont(const QFont &font);
    QFont noteFont() const;
    void setBgColor(const QBrush &brush);
    QBrush getBgColor() const { return m_bgBrush; }
    void setAlignment(Qt::Alignment alignment);
    void drawPaper(bool on);
    bool isDrawingPaper() const { return m_record->drawPaper; }
    TextItemLoadData_t *tLoadData() const { return m_record; }
    void updatePosData();
    QObject *containerObject() { return this; }
    QGraphicsItem *graphicsItem() { return this; }
    // The item menu: "Draw Paper" and the scene's item actions; made, with
    // the item's actions, when first asked for (the runtime shows no menu).
    QMenu *contextMenu();
    void confirmAndDeleteSelf();

signals:
    void noteRectChanged();
    void noteTextChanged();
    void noteTextEdited();
    void deleteMe(QGraphicsItem *item);

public slots:
    void on_boldActionTriggered(bool on);
    void on_actionIncreaseSize();
    void on_actionDecreaseSize();
    void on_actionFontSize(int pixelSize);
    void on_actionDrawPaperTriggered(bool on);
    void textChanged();
    void SetTextInteraction(bool on, bool selectAll = false);

protected:
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;

private:
    // What the editor's note keeps beside the item; unused at run time.
    struct NoteState
    {
        ScadaScene *scene = nullptr;
        bool editing = false;
        bool resizing = false;
        QSizeF defaultSize{100, 40};
        QString text;
    };

    void setPixelSize(int pixelSize);

    QBrush m_bgBrush;
    TextItemLoadData_t *m_record;
    NoteState m_note;
    ScadaScene *m_scene;
    QAction *m_boldAction = nullptr;
    QAction *m_largerAction = nullptr;
    QAction *m_smallerAction = nullptr;
    QAction *m_drawPaperAction = nullptr;
    std::unique_ptr<QMenu> m_menu;
};

} // namespace station

#endif
