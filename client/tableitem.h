#ifndef STATION_TABLEITEM_H
#define STATION_TABLEITEM_H

#include "rootitem.h"

#include <QGraphicsProxyWidget>

class QTableWidget;

namespace station {

class Comm;
class ScadaScene;

// A tag table on a page: so far its cells as designed; tag values in the
// cells come later. Refreshed by the page engine.
class TableItem : public QGraphicsProxyWidget, public RootItem
{
    Q_OBJECT
public:
    TableItem(ScadaScene *scene, TableItemLoadData_t *record);

    int type() const override { return UserType + 11; }
    void setCommInterface(Comm *comm) { m_comm = comm; }
    Comm *commInterface() const { return m_comm; }
    void scadaobj_update() { ++m_updateCount; }
    // Refresh passes seen.
    int updateCount() const { return m_updateCount; }
    TableItemLoadData_t *loadData() const { return m_record; }

private:
    TableItemLoadData_t *m_record;
    QTableWidget *m_table = nullptr;
    Comm *m_comm = nullptr;
    int m_updateCount = 0;
};

} // namespace station

#endif
