#ifndef PAGESMITH_ADDCHILDCOMMAND_H
#define PAGESMITH_ADDCHILDCOMMAND_H

#include "commands.h"

namespace pagesmith {

// Pastes a copy of a component object. The copy keeps the source's block
// number when that number is free (the source was cut) and takes a new one
// otherwise; it keeps the source's name either way. It lands on the source's
// position at the time of the paste: the paste moves it to the cursor, and
// every redo puts it back where the source stood.
class AddChildCommand : public InsertCommand
{
public:
    // pasted is the caller's (the clipboard's pasted list), not the command's.
    AddChildCommand(ScadaObject *source, ScadaScene *scene, bool pasted, QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;

    ScadaObject *insertedItem() const { return m_object; }
    int blockNo() const { return m_blockNo; }

private:
    ScadaObject *m_object = nullptr;
    ProjectDeck::UniqueIDManager *m_ids = nullptr;
    int m_blockNo = 0;
    bool m_firstRedo = false;
};

} // namespace pagesmith

#endif
