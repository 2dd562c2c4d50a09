#ifndef PAGESMITH_DBQUERYTEXTITEM_H
#define PAGESMITH_DBQUERYTEXTITEM_H

#include "rootscadaitem.h"

namespace pagesmith {

// A text showing a value read from the logging database.
class DbQueryTextItem : public RootScadaItem
{
    Q_OBJECT
public:
    enum { Type = UserType + 8 };

    explicit DbQueryTextItem(ScadaScene *scene);
    DbQueryTextItem(ScadaScene *scene, DbQueryTextItemLoadData_t *record);

    int type() const override { return Type; }
    DbQueryTextItemLoadData_t *dbqdata() const { return m_record.get(); }

private:
    ItemRecord<DbQueryTextItemLoadData_t> m_record;
};

} // namespace pagesmith

#endif
