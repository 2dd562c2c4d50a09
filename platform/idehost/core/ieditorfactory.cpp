/*
 * Builds an editor factory with an empty id, name and MIME type list.
 */
#include "ieditorfactory.h"

namespace Core {

IEditorFactory::IEditorFactory(QObject *parent)
    : IDocumentFactory(parent)
{
}

} // namespace Core
