/*
 * Colours style sheet text one line at a time with a table-driven state machine. Each character
 * becomes a token, the table gives the next state, and on every change of state the run read since
 * the last change takes the colour of the state it was read in. The state at the line's end and
 * the plain state to return to are stored as the block state, so the next line resumes where this
 * one stopped.
 */
#include "csshighlighter.h"

namespace {

enum Token { Other, OpenBrace, CloseBrace, Colon, Semicolon, Comma, Quote, Slash, Star, TokenCount };

constexpr int ReturnToSaved = -1;
// There is one table row and one format slot per State enumerator, so both must follow the enum's
// order.
constexpr int StateCount = CssHighlighter::StarInComment + 1;

// Row: current state; column: token; -1 returns to the saved state.
constexpr int transitions[StateCount][TokenCount] = {
    /* Selector      */ { 0, 1, 0, 3, 1, 0, 6, 7, 0 },
    /* Property      */ { 1, 1, 0, 2, 1, 1, 6, 7, 1 },
    /* Value         */ { 2, 1, 0, 2, 1, 2, 6, 7, 2 },
    /* AfterColon    */ { 4, 1, 0, 5, 0, 0, 6, 7, 3 },
    /* PseudoState   */ { 4, 1, 0, 3, 0, 0, 6, 7, 4 },
    /* SubControl    */ { 5, 1, 0, 3, 0, 0, 6, 7, 5 },
    /* Quoted        */ { 6, 6, 6, 6, 6, 6, -1, 6, 6 },
    /* SlashSeen     */ { -1, -1, -1, -1, -1, -1, -1, -1, 8 },
    /* Comment       */ { 8, 8, 8, 8, 8, 8, 8, 8, 9 },
    /* StarInComment */ { 8, 8, 8, 8, 8, 8, 8, -1, 9 },
};

Token tokenOf(QChar c)
{
    switch (c.unicode()) {
    case '{':
        return OpenBrace;
    case '}':
        return CloseBrace;
    case ':':
        return Colon;
    case ';':
        return Semicolon;
    case ',':
        return Comma;
    case '"':
        return Quote;
    case '/':
        return Slash;
    case '*':
        return Star;
    default:
        return Other;
    }
}

QTextCharFormat foreground(Qt::GlobalColor colour)
{
    QTextCharFormat format;
    format.setForeground(QColor(colour));
    return format;
}

// These are Selector through SubControl, AfterColon included: the states that a quote or a comment
// returns to.
bool isPlainState(int state)
{
    return state >= CssHighlighter::Selector && state <= CssHighlighter::SubControl;
}

} // namespace

CssHighlighter::CssHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(document)
{
}

void CssHighlighter::highlightBlock(const QString &text)
{
    int state = previousBlockState();
    int save;
    if (state == -1) {
        if (text.isEmpty()) {
            setCurrentBlockState(-1);
            return;
        }
        // A first line without a brace but with a colon reads as declarations.
        state = text.contains(QLatin1Char(':')) && !text.contains(QLatin1Char('{')) ? Property : Selector;
        save = state;
    } else {
        // Unpacks the value stored by the previous line. A star pending at a line end becomes
        // plain comment text, and a pending slash gives way to the saved state.
        save = state >> 16;
        state &= 0xff;
        if (state == StarInComment)
            state = Comment;
        else if (state == SlashSeen)
            state = save;
    }

    const int length = text.length();
    int start = 0;
    bool escaped = false;
    for (int i = 0; i < length; ++i) {
        const QChar c = text.at(i);
        Token token;
        // Inside quotes a backslash escapes the next character, so an escaped quote is read as
        // Other and does not end the string.
        if (state == Quoted) {
            if (c == QLatin1Char('\\')) {
                token = Other;
                escaped = true;
            } else {
                token = !escaped && c == QLatin1Char('"') ? Quote : Other;
                escaped = false;
            }
        } else {
            token = tokenOf(c);
        }

        const int next = transitions[state][token];
        if (next == state)
            continue;

        // Take "a" read in Value. At the opening quote, the run before it is coloured and start
        // stays on the quote. At the closing quote, includeThis is set, so the run from quote to
        // quote takes the Quoted colour. The star that enters StarInComment and the slash that
        // ends a comment stay in the comment run in the same way.
        const bool includeThis = next == StarInComment || (state == StarInComment && next != Comment)
            || state == Quoted;
        highlight(text, start, i - start + (includeThis ? 1 : 0), state);
        if (next == Comment)
            start = i - 1; // the slash that opened it
        else
            start = i + (token != Other && next != Quoted ? 1 : 0);

        if (next == ReturnToSaved) {
            state = save;
        } else {
            // Only plain states are remembered, so a quote inside a value returns to Value and
            // never to a comment or slash state.
            if (isPlainState(state))
                save = state;
            state = next;
        }
    }
    highlight(text, start, length - start, state);
    setCurrentBlockState(state + (save << 16));
}

void CssHighlighter::highlight(const QString &text, int start, int count, int state)
{
    if (start >= text.length() || count <= 0 || state == AfterColon || state == SlashSeen)
        return;
    // Built once: a format per call costs more than the state machine.
    static const QTextCharFormat formats[StateCount] = {
        foreground(Qt::darkRed), foreground(Qt::blue),        foreground(Qt::black), QTextCharFormat(),
        foreground(Qt::darkRed), foreground(Qt::darkRed),     foreground(Qt::darkMagenta), QTextCharFormat(),
        foreground(Qt::darkGreen), foreground(Qt::darkGreen),
    };
    setFormat(start, count, formats[state]);
}
