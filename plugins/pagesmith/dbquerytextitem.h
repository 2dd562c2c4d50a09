#ifndef PAGESMITH_DBQUERYTEXTITEM_H
#define PAGESMITH_DBQUERYTEXTITEM_H

#include "rootscadaitem.h"

namespace pagesmith {

// A label showing a value computed from the log database for one tag. The
// editor shows the label as written, its value placeholder included.
class DbQueryTextItem : public RootScadaItem
{
    Q_OBJECT
public:
    enum { Type = UserType + 8 };

    explicit DbQueryTextItem(ScadaScene *scene);
    DbQueryTextItem(ScadaScene *scene, DbQueryTextItemLoadData_t *record);

    int type() const override { return Type; }
    DbQueryTextItemLoadData_t *dbqdata() const { return m_record.get(); }
    void setDbItemdata(DbQueryTextItemLoadData_t *record) { m_record = ItemRecord<DbQueryTextItemLoadData_t>(record); }

    // The item's own w x h.
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;

private:
    ItemRecord<DbQueryTextItemLoadData_t> m_record;
};

} // namespace pagesmith

#endif
