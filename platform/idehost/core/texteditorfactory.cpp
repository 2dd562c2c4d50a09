/*
 * Each call builds a new named plain-text widget and returns a new TextEditor around it.
 */
#include "texteditorfactory.h"

#include "texteditor.h"

#include <QPlainTextEdit>

namespace Core {

IEditor *TextEditorFactory::createTextViewer()
{
    auto *view = new QPlainTextEdit;
    view->setObjectName(QStringLiteral("TextViewer"));
    return new TextEditor(view);
}

} // namespace Core
