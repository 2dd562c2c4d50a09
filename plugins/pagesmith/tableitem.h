#ifndef PAGESMITH_TABLEITEM_H
#define PAGESMITH_TABLEITEM_H

#include "rootitem.h"

#include <QGraphicsProxyWidget>

#include <memory>

class QAction;
class QMenu;

namespace pagesmith {

class ScadaScene;
class TableItem_p;

// A table of texts placed on the page: a real table widget embedded through
// the proxy, so cells are typed in place. The content lives in the load record.
class TableItem : public QGraphicsProxyWidget, public RootItem
{
    Q_OBJECT
public:
    enum { Type = UserType + 11 };
    // The eight handles; their squares come from TableItem_p::resizeRect.
    enum ResizeDirections {
        BottomRight = 0, Bottom, BottomLeft, Left, TopLeft, Top, TopRight, Right
    };

    explicit TableItem(ScadaScene *scene);
    TableItem(ScadaScene *scene, TableItemLoadData_t *record);
    // A copy for pasting carries the source's cells, widths and row data.
    TableItem(TableItem *source, ScadaScene *scene);
    ~TableItem() override;

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    QRectF resizeRect(const QRectF &rect, ResizeDirections direction) const;

    TableItemLoadData_t *tabledata() const { return m_data; }
    // Only the pointer: a record this item made stays alive with the item.
    void setTabledata(TableItemLoadData_t *record) { m_data = record; }
    // Hides QGraphicsItem::setData: key 0 is the group id, kept in the record.
    void setData(int key, const QVariant &value) { storeData(this, key, value); }

    TableItem_p *tableWidget() const { return m_table; }
    QMenu *contextMenu() const { return m_menu.get(); }
    bool isEditingLocked() const { return m_editLocked; }

public slots:
    void addRow();
    void addColumn();
    void removeRow();
    void removeColumn();
    void onCellChanged(int row, int col);
    void onRowsResized(int logindex, int oldsize, int newsize);
    void onColumnsResized(int logindex, int oldsize, int newsize);
    void updateStyles();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void updateCursor(QGraphicsSceneHoverEvent *event);

private:
    void init();
    void appendDefaultContent();
    void fillWidget();
    void setEditingLocked(bool locked);
    void showCursor(Qt::CursorShape shape);
    void removeCursor();
    ScadaScene *currentScene() const;
    // Record changes are no undo steps; the page must still ask before closing.
    void markModified();

    ItemRecord<TableItemLoadData_t> m_record;
    TableItemLoadData_t *m_data;      // the record worked on
    ScadaScene *m_scene;
    TableItem_p *m_table = nullptr;   // owned through the proxy
    std::unique_ptr<QMenu> m_menu;
    int m_hoveredHandle = -1;
    int m_borderColumn = -1;
    int m_cursorShape = 0;            // the override cursor this item set, 0 for none
    bool m_editLocked = true;
    QPointF m_pressPoint;
};

} // namespace pagesmith

#endif
