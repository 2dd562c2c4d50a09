/*
 * Wraps a plain-text widget as a read-only, unwrapped editor; the document's textChanged feeds the
 * widget's setPlainText, so open() only forwards to the document and the view updates itself.
 */
#include "texteditor.h"

#include "textdocument.h"

#include <QPlainTextEdit>

namespace Core {

TextEditor::TextEditor(QPlainTextEdit *widget)
    : IEditor(widget)
    , m_view(widget)
    , m_document(new TextDocument(this))
{
    setWidget(widget);
    setId("Brastonique.TextViewer");
    setContext(Context("Brastonique.TextViewer"));
    m_view->setReadOnly(true);
    m_view->setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(m_document, &TextDocument::textChanged, m_view, &QPlainTextEdit::setPlainText);
}

bool TextEditor::open(QString *errorString, const QString &fileName, const QString &)
{
    return m_document->open(errorString, fileName);
}

IDocument *TextEditor::document()
{
    return m_document;
}

} // namespace Core
