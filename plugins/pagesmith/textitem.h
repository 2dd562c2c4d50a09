#ifndef PAGESMITH_TEXTITEM_H
#define PAGESMITH_TEXTITEM_H

#include "rootitem.h"

#include <QBrush>
#include <QGraphicsTextItem>

namespace pagesmith {

class ScadaScene;

// A note typed on the page; its record's rotation counts quarter turns.
class TextItem : public QGraphicsTextItem, public RootItem
{
    Q_OBJECT
public:
    enum { Type = UserType + 6 };

    explicit TextItem(ScadaScene *scene);
    TextItem(TextItemLoadData_t *record, ScadaScene *scene);
    TextItem(TextItem *source, ScadaScene *scene);

    int type() const override { return Type; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    TextItemLoadData_t *tLoadData() const { return m_record.get(); }
    QGraphicsItem *graphicsItem() { return this; }

    void setNoteText(const QString &text);
    QFont noteFont() const;
    void setNoteFont(const QFont &font);
    QColor noteTextColor() const;
    void setNoteTextColor(const QColor &color);
    void setAlignment(Qt::Alignment alignment);
    QBrush getBgColor() const { return m_bgBrush; }
    void setBgColor(const QBrush &brush);
    void drawPaper(bool on);
    void itemChanged();

    // Hides QGraphicsItem::setData: key 0 is the group id, kept in the record.
    void setData(int key, const QVariant &value) { storeData(this, key, value); }

public slots:
    void onRotateClockWise();
    void onRotateCounterClockWise();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void init();
    void applyQuarterTurns();
    void setEditing(bool on);

    ItemRecord<TextItemLoadData_t> m_record;
    ScadaScene *m_scene;
    QBrush m_bgBrush;
};

} // namespace pagesmith

#endif
