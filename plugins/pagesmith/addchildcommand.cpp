#include "addchildcommand.h"

#include "scadaobject.h"
#include "scadascene.h"
#include "uniqueidmanager.h"

namespace pagesmith {

AddChildCommand::AddChildCommand(ScadaObject *source, ScadaScene *scene, bool, QUndoCommand *parent)
    : InsertCommand(scene, source->pos(), false, parent)
    , m_ids(scene->IdManager())
{
    // The copy owns a full copy of the source's record; its pictures come
    // from the component, as every object's do.
    m_object = new ScadaObject(source, scene);
    m_item = m_object;
    m_blockNo = m_object->getUID();
    // A source without a number (below 1) gets one as well.
    if (m_blockNo < 1 || m_ids->checkBlockNo(m_blockNo))
        m_blockNo = m_ids->assignBlockNo(m_object->bLoadData());
    else
        m_ids->setBlockNo(m_object->bLoadData(), m_blockNo);
    m_firstRedo = true;
}

void AddChildCommand::redo()
{
    if (m_firstRedo)
        m_firstRedo = false;
    else
        m_ids->setBlockNo(m_object->bLoadData(), m_blockNo);
    putOnPage(m_pos);
    m_scene->clearSelection();
    m_scene->update();
    setText(QObject::tr(" ,Add"));
}

void AddChildCommand::undo()
{
    m_ids->unAssisgnBlockNo(m_object->bLoadData());
    takeOffPage();
}

} // namespace pagesmith
