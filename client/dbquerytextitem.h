#ifndef STATION_DBQUERYTEXTITEM_H
#define STATION_DBQUERYTEXTITEM_H

#include "rootitem.h"

#include <QGraphicsProxyWidget>

namespace station {

class Comm;
class ScadaScene;

// A database value text on a page: so far its label at its place; the value
// requests come later.
class DbQueryTextItem : public QGraphicsProxyWidget, public RootItem
{
    Q_OBJECT
public:
    DbQueryTextItem(ScadaScene *scene, DbQueryTextItemLoadData_t *record, Comm *comm);

    DbQueryTextItemLoadData_t *loadData() const { return m_record; }
    Comm *comm() const { return m_comm; }

private:
    DbQueryTextItemLoadData_t *m_record;
    Comm *m_comm;
};

} // namespace station

#endif
