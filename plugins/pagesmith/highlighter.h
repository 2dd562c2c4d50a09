#ifndef HIGHLIGHTER_H
#define HIGHLIGHTER_H

#include <QRegExp>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QVector>

#include "highlightingrule.h"

class QTextDocument;

// Colours macro text while it is edited; never changes it. Where two rules
// match the same characters the later one wins; slash-star comments, which
// may run over several lines (block state 1 while one is open), win over all.
class Highlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    explicit Highlighter(QTextDocument *document);

protected:
    void highlightBlock(const QString &text) override;

private:
    QVector<HighlightingRule> highlightingRules;
    QRegExp commentStartExpression;
    QRegExp commentEndExpression;
    QTextCharFormat multiLineCommentFormat;
};

#endif // HIGHLIGHTER_H
