#ifndef PAGESMITH_SCADAOBJECT_H
#define PAGESMITH_SCADAOBJECT_H

#include "rootscadaitem.h"

class ScadaComponentData;

namespace pagesmith {

// A component symbol placed on the page.
class ScadaObject : public RootScadaItem
{
    Q_OBJECT
public:
    enum { Type = UserType + 5 };

    ScadaObject(ScadaScene *scene, ScadaObjectLoadData_t *record);
    ScadaObject(ScadaScene *scene, const QString &componentUid);
    ScadaObject(ScadaObject *source, ScadaScene *scene);

    int type() const override { return Type; }

    ScadaObjectLoadData_t *bLoadData() const { return m_record.get(); }
    ScadaComponentData *compData() const { return m_compData; }
    int getUID() const { return m_record.get()->uid; }
    int objectType() const { return m_record.get()->type; }
    bool objectAddSuccesful() const { return m_compData != nullptr; }

private:
    void findComponent();

    ItemRecord<ScadaObjectLoadData_t> m_record;
    ScadaComponentData *m_compData = nullptr;
};

} // namespace pagesmith

#endif
