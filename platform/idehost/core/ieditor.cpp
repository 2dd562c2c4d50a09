/*
 * Builds an editor as a context object whose id starts invalid.
 */
#include "ieditor.h"

namespace Core {

IEditor::IEditor(QObject *parent)
    : IContext(parent)
{
}

} // namespace Core
