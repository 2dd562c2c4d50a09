/*
 * Sets tab stops four spaces wide in the current font, accepts only plain text, and attaches a CSS
 * highlighter to the document.
 */
#include "stylesheeteditor.h"

#include "csshighlighter.h"

#include <QFontMetricsF>

StyleSheetEditor::StyleSheetEditor(QWidget *parent)
    : QTextEdit(parent)
{
    setTabStopDistance(4 * QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')));
    setAcceptRichText(false);
    new CssHighlighter(document());
}
