#include "scadaobject.h"

#include "scadascene.h"

#include "componentloader.h"
#include "scadacomponentdata.h"

namespace pagesmith {

ScadaObject::ScadaObject(ScadaScene *scene, ScadaObjectLoadData_t *record)
    : RootScadaItem(scene, placementOf(record))
    , m_record(record)
{
    findComponent();
}

ScadaObject::ScadaObject(ScadaScene *scene, const QString &componentUid)
    : RootScadaItem(scene, nullptr)
    , m_record(freshRecord<ScadaObjectLoadData_t>(rootData(), ITEM_SCADAOBJECT, 0, 0))
{
    m_record.get()->componentUid = componentUid;
    findComponent();
    if (m_compData) {
        setScadaItemW(m_compData->defaultSize().width());
        setScadaItemH(m_compData->defaultSize().height());
    }
}

ScadaObject::ScadaObject(ScadaObject *source, ScadaScene *scene)
    : RootScadaItem(scene, *source)
    , m_record(copiedRecord(*source->bLoadData(), rootData()))
{
    findComponent();
}

void ScadaObject::findComponent()
{
    ScadaScene *scene = scadaScene();
    if (scene && scene->componentLoader())
        m_compData = scene->componentLoader()->component(m_record.get()->componentUid);
}

} // namespace pagesmith
