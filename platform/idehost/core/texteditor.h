#ifndef CORE_TEXTEDITOR_H
#define CORE_TEXTEDITOR_H

#include "ieditor.h"

class QPlainTextEdit;

namespace Core {

class TextDocument;

// The host's read-only text viewer, for files no plug-in opens. Like every
// editor it is a child of its widget.
class TextEditor : public IEditor
{
    Q_OBJECT
public:
    explicit TextEditor(QPlainTextEdit *widget);

    bool open(QString *errorString, const QString &fileName, const QString &realFileName) override;
    IDocument *document() override;
    bool isTemporary() const override { return false; }
    QWidget *toolBar() override { return nullptr; }

private:
    QPlainTextEdit *m_view;
    TextDocument *m_document;
};

} // namespace Core

#endif
