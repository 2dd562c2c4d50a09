#ifndef CORE_IEDITORFACTORY_H
#define CORE_IEDITORFACTORY_H

#include "idocumentfactory.h"

namespace Core {

class IEditor;

// Makes editors for its MIME types; found in the host's object pool.
class IEditorFactory : public IDocumentFactory
{
    Q_OBJECT
public:
    explicit IEditorFactory(QObject *parent = nullptr);

    // A new editor; the host owns it from then on.
    virtual IEditor *createEditor() = 0;
};

} // namespace Core

#endif
