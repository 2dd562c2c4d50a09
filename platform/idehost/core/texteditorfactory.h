#ifndef CORE_TEXTEDITORFACTORY_H
#define CORE_TEXTEDITORFACTORY_H

namespace Core {

class IEditor;

// Makes the host's text viewer for files of types no plug-in registered.
class TextEditorFactory
{
public:
    static IEditor *createTextViewer();
};

} // namespace Core

#endif
