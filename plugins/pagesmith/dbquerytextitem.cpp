#include "dbquerytextitem.h"

namespace pagesmith {

DbQueryTextItem::DbQueryTextItem(ScadaScene *scene)
    : RootScadaItem(scene, nullptr)
    , m_record(freshRecord<DbQueryTextItemLoadData_t>(rootData(), ITEM_DBQTEXT, 200, 50))
{
    calculateRotation();
}

DbQueryTextItem::DbQueryTextItem(ScadaScene *scene, DbQueryTextItemLoadData_t *record)
    : RootScadaItem(scene, placementOf(record))
    , m_record(record)
{
}

} // namespace pagesmith
