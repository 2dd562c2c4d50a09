/*
 * Builds its regex rules once and applies them to each text block in list order. Slash-star
 * comments are then painted over the result, and a comment left open at the end of a block is
 * carried into the next block through block state 1.
 */
#include "highlighter.h"

#include <QFont>

namespace {
enum BlockState { NoComment = 0, InComment = 1 };

QTextCharFormat ruleFormat(const QColor &foreground, bool bold, bool italic = false)
{
    QTextCharFormat f;
    f.setForeground(foreground);
    if (bold)
        f.setFontWeight(QFont::Bold);
    if (italic)
        f.setFontItalic(true);
    return f;
}
} // namespace

Highlighter::Highlighter(QTextDocument *document)
    : QSyntaxHighlighter(document)
{
    const QTextCharFormat operators = ruleFormat(Qt::darkBlue, true);
    const QTextCharFormat brackets = ruleFormat(Qt::darkRed, true);
    const QTextCharFormat conditions = ruleFormat(Qt::darkYellow, true);
    QTextCharFormat endMark = ruleFormat(Qt::white, true);
    endMark.setBackground(Qt::black);

    // A later rule overrides an earlier one on overlapping text, so in "a+b" the plus first gets
    // the operator colour and then green. The string rule is greedy: it spans from the first to
    // the last quote on a line.
    const QVector<QPair<QString, QTextCharFormat>> rules = {
        {QStringLiteral("[%^&*_+=<>|/,-]"), operators},
        {QStringLiteral("[bkne]"), operators}, // the comparison letters, also inside words
        {QStringLiteral("[]]"), brackets},
        {QStringLiteral("[[]"), brackets},
        {QStringLiteral("\\bIF\\b"), conditions},
        {QStringLiteral("\\bif\\b"), conditions},
        {QStringLiteral("\\bE\\b"), endMark},
        {QStringLiteral("(\\$)[\\d]+"), ruleFormat(Qt::darkMagenta, true)},
        {QStringLiteral("//[^\n]*"), ruleFormat(Qt::red, false)},
        {QStringLiteral("\".*\""), ruleFormat(Qt::darkGreen, false)},
        {QStringLiteral("\\b[A-Za-z0-9_]+(?=\\()"), ruleFormat(Qt::blue, false, true)},
    };
    for (const auto &rule : rules)
        highlightingRules.append({QRegExp(rule.first, Qt::CaseSensitive, QRegExp::RegExp), rule.second});

    commentStartExpression = QRegExp(QStringLiteral("/\\*"));
    commentEndExpression = QRegExp(QStringLiteral("\\*/"));
    multiLineCommentFormat.setForeground(Qt::red);
}

void Highlighter::highlightBlock(const QString &text)
{
    for (HighlightingRule &rule : highlightingRules) {
        int index = rule.pattern.indexIn(text);
        while (index >= 0) {
            // At least one character is formatted and skipped, so a zero-length match cannot leave
            // the search stuck at one index.
            const int length = qMax(1, rule.pattern.matchedLength());
            setFormat(index, length, rule.format);
            index = rule.pattern.indexIn(text, index + length);
        }
    }

    // Reset first; the state stays 1 only when a comment is still open at the end of this block.
    setCurrentBlockState(NoComment);
    // A comment carried in from the previous block starts at column 0.
    int start = previousBlockState() == InComment ? 0 : commentStartExpression.indexIn(text);
    while (start >= 0) {
        // From the start itself, so "/*/" closes its own comment.
        const int end = commentEndExpression.indexIn(text, start);
        int length;
        if (end < 0) {
            setCurrentBlockState(InComment);
            // An unclosed comment is coloured to the end of the block.
            length = text.length() - start;
        } else {
            length = end - start + commentEndExpression.matchedLength();
        }
        setFormat(start, length, multiLineCommentFormat);
        start = commentStartExpression.indexIn(text, start + length);
    }
}
