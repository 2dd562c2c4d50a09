/*
 * Builds a factory with no id, display name or MIME types yet.
 */
#include "idocumentfactory.h"

namespace Core {

IDocumentFactory::IDocumentFactory(QObject *parent)
    : QObject(parent)
{
}

} // namespace Core
