#ifndef CSSHIGHLIGHTER_H
#define CSSHIGHLIGHTER_H

#include <QSyntaxHighlighter>

// Colours style sheet text with a small state machine. A line's state keeps
// the state at its end in the low byte and, shifted by 16 bits, the state to
// return to after a quote or a comment.
class CssHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    enum State {
        Selector,
        Property,
        Value,
        AfterColon,
        PseudoState,
        SubControl,
        Quoted,
        SlashSeen,
        Comment,
        StarInComment
    };

    explicit CssHighlighter(QTextDocument *document);

protected:
    void highlightBlock(const QString &text) override;
    void highlight(const QString &text, int start, int count, int state);
};

#endif
