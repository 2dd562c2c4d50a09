#ifndef PAGESMITH_TEXTITEM_H
#define PAGESMITH_TEXTITEM_H

#include "rootitem.h"

#include <QBrush>
#include <QGraphicsTextItem>
#include <QMenu>

class QAction;

namespace pagesmith {

class ScadaScene;

// A note typed on the page, edited in place; its record's rotation counts
// quarter turns. A record adopted from the page stays the page's; one the
// note made itself (new or pasted) goes with the note.
class TextItem : public QGraphicsTextItem, public RootItem
{
    Q_OBJECT
public:
    enum { Type = UserType + 6 };

    explicit TextItem(ScadaScene *scene);
    TextItem(TextItemLoadData_t *record, ScadaScene *scene);
    TextItem(TextItem *source, ScadaScene *scene);
    ~TextItem() override;

    int type() const override { return Type; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    TextItemLoadData_t *tLoadData() const { return m_record.get(); }
    QGraphicsItem *graphicsItem() { return this; }
    QObject *containerObject() { return this; }
    void updatePosData() {}

    void setNoteText(const QString &text);
    QString noteText() const;
    QFont noteFont() const;
    void setNoteFont(const QFont &font);
    QColor noteTextColor() const;
    void setNoteTextColor(const QColor &color);
    void setAlignment(Qt::Alignment alignment);
    QBrush getBgColor() const { return m_bgBrush; }
    void setBgColor(const QBrush &brush);
    void drawPaper(bool on);
    bool isDrawingPaper() const { return m_record.get()->drawPaper; }
    // Copies the current font into the record.
    void itemChanged();
    // Asks "Delete Note Confirmation"; on Yes emits deleteMe.
    void confirmAndDeleteSelf();

    // Hides QGraphicsItem::setData: key 0 is the group id, kept in the record.
    void setData(int key, const QVariant &value) { storeData(this, key, value); }

    // In-place editing and interaction state (tests and the editing widget).
    bool isEditing() const { return m_editing; }
    bool isResizing() const { return m_resizing; }

signals:
    void noteTextChanged();
    void deleteMe(QGraphicsItem *item);

public slots:
    void SetTextInteraction(bool on, bool selectAll = false);
    void onRotateClockWise();
    void onRotateCounterClockWise();

private slots:
    void on_actionIncreaseSize();
    void on_actionDecreaseSize();
    void on_actionFontSize(int pixelSize);
    void on_boldActionTriggered(bool checked);
    void on_actionDrawPaperTriggered(bool checked);
    void textChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    void init();
    void applyQuarterTurns();
    void setPixelSize(int pixelSize);
    int currentPixelSize() const;
    void fitWidth();
    void markPageModified();
    bool isPressOnNote(QWidget *receiver, QEvent *event) const;

    ItemRecord<TextItemLoadData_t> m_record;
    ScadaScene *m_scene;
    QBrush m_bgBrush;
    QMenu m_noteMenu;
    QAction *m_boldAction = nullptr;
    QAction *m_largerAction = nullptr;
    QAction *m_smallerAction = nullptr;
    QAction *m_drawPaperAction = nullptr;
    QPointF m_lastScenePos;
    bool m_hovered = false;
    bool m_resizing = false;
    int m_handleCursor = 0;
    bool m_editing = false;
    bool m_settingText = false;
};

} // namespace pagesmith

#endif
