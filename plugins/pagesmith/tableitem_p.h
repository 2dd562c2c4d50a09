#ifndef PAGESMITH_TABLEITEM_P_H
#define PAGESMITH_TABLEITEM_P_H

#include <QTableWidget>

namespace pagesmith {

// The table widget a table item embeds in the page: no scroll bars or headers;
// while its item is selected it draws the item's frame and resize handles.
class TableItem_p : public QTableWidget
{
    Q_OBJECT
public:
    explicit TableItem_p(QWidget *parent = nullptr);

    // Deselecting also drops the current cell and the cell selection.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setTableDisabled(bool disabled) { m_tableDisabled = disabled; }
    void setHovering(bool hovering) { m_hovering = hovering; }

    // The 10 x 10 handle square of a resize direction (0..7) inside r; the
    // table item hit-tests the same squares.
    static QRectF resizeRect(const QRectF &r, int direction);
    // The first direction whose square contains p, or -1.
    static int handleAt(const QRectF &r, const QPointF &p);
    void drawResizeControls(QPainter *painter, const QRect &rect);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_selected = false;
    bool m_tableDisabled = false;
    bool m_hovering = false;
};

} // namespace pagesmith

#endif
