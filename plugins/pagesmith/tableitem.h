#ifndef PAGESMITH_TABLEITEM_H
#define PAGESMITH_TABLEITEM_H

#include "rootitem.h"

#include <QGraphicsProxyWidget>

namespace pagesmith {

class ScadaScene;

// A table of texts placed on the page.
class TableItem : public QGraphicsProxyWidget, public RootItem
{
    Q_OBJECT
public:
    enum { Type = UserType + 11 };

    explicit TableItem(ScadaScene *scene);
    TableItem(ScadaScene *scene, TableItemLoadData_t *record);

    int type() const override { return Type; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    TableItemLoadData_t *tabledata() const { return m_record.get(); }
    // Hides QGraphicsItem::setData: key 0 is the group id, kept in the record.
    void setData(int key, const QVariant &value) { storeData(this, key, value); }

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;

private:
    void init();

    ItemRecord<TableItemLoadData_t> m_record;
    ScadaScene *m_scene;
};

} // namespace pagesmith

#endif
