/*
 * Builds a rich text editor: a toolbar of format controls above an MTextEdit, with each control
 * wired to a slot that merges a character, block or list format into the selection, or into the
 * word or block at the cursor. In the other direction, changes of the text area's current format
 * and cursor position update the toolbar's size, toggle, paragraph, list and colour controls.
 * toHtml post-processes the exported HTML: linkAddresses passes it through linkAddressesOf once
 * for mail addresses and then once for web addresses. For each pass, a cheap search for a marker
 * bounds a small window, the regular expression runs only inside that window, and anchors are
 * spliced into a copy of the text.
 */
#include "mrichtextedit.h"

#include "mtextedit.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QInputDialog>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextList>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Makes a checkable, text-only button for the character toggles; their slots read isChecked to
// decide whether to set or clear the format.
QToolButton *textButton(QWidget *parent, const char *name, const QString &text, const QFont &font,
                        const QString &toolTip)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setFont(font);
    button->setToolTip(toolTip);
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

// Unlike textButton, the button is not checkable; the constructor makes the two list buttons
// checkable itself. An empty icon path gives a null icon, which the colour buttons later replace
// with a swatch.
QToolButton *iconButton(QWidget *parent, const char *name, const QString &icon, const QString &text,
                        const QString &toolTip)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(QIcon(icon));
    button->setText(text);
    button->setToolTip(toolTip);
    return button;
}

QFrame *separatorLine(QWidget *parent, const char *name)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// True when the tag at `tagStart` comes straight after an anchor's start
// tag: the exporter puts a link's own span there, and its text is a link
// already.
bool followsAnchorStart(const QString &html, int tagStart)
{
    // The tag must start at '<' and come directly after another tag's closing '>'. At least two
    // characters must precede it.
    if (tagStart < 2 || html.at(tagStart) != QLatin1Char('<') || html.at(tagStart - 1) != QLatin1Char('>'))
        return false;
    // Finds the '<' of the tag that closed just before. It counts only as an anchor start tag when
    // 'a' is followed by a blank or '>'. Example: for "<a href=\"x\"><span>", tagStart at the span
    // gives open 0, 'a' at 1 and a blank at 2, so the result is true.
    const int open = html.lastIndexOf(QLatin1Char('<'), tagStart - 2);
    if (open < 0 || open + 2 >= tagStart || html.at(open + 1) != QLatin1Char('a'))
        return false;
    const QChar after = html.at(open + 2);
    return after == QLatin1Char(' ') || after == QLatin1Char('>');
}

// One kind of address that toHtml turns into links.
struct AddressKind
{
    // Offsets of both captures are taken relative to the window the pattern is run on.
    QRegularExpression pattern; // capture 1: what precedes, capture 2: the address
    QLatin1String marker;       // every address holds it
    // searchEnd uses this to extend the address run past the marker.
    bool (*mayHold)(QChar);     // true for every character an address can hold
    QLatin1String hrefPrefix;
};

// Letters, digits, '@' and '.', which cover every character the mail pattern's address part can
// match.
bool mayHoldMail(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('@') || c == QLatin1Char('.');
}

// Stops at ASCII blanks, quotes and angle brackets, the characters that end a run of the web
// pattern's address.
bool mayHoldWeb(QChar c)
{
    switch (c.unicode()) {
    case ' ': case '\t': case '\n': case '\r': case '\f': case '\v':
    case '\'': case '"': case '<': case '>':
        return false;
    default:
        return true;
    }
}

// Where a match holding the marker at `at` can start at the earliest: an
// address holds no '>', what precedes it (a tag, maybe a span) at most three.
int earliestMatchStart(const QString &html, int at)
{
    // Steps back over four '>' characters before the marker. A match cannot begin at or before the
    // fourth one, so the search may start just past it. When fewer than four are found, the search
    // starts at 0.
    int start = at;
    for (int seen = 0; seen < 4; ++seen) {
        start = start > 0 ? html.lastIndexOf(QLatin1Char('>'), start - 1) : -1;
        if (start < 0)
            return 0;
    }
    return start + 1;
}

// Finds the marker by its first character, which a plain search of a
// character does fast over the long runs of an embedded image.
int nextMarker(const QString &html, QLatin1String marker, int from)
{
    // Jumps between occurrences of the marker's first character (':' for "://") and compares the
    // whole marker only there.
    for (int at = html.indexOf(QLatin1Char(marker.at(0)), from); at >= 0;
         at = html.indexOf(QLatin1Char(marker.at(0)), at + 1)) {
        if (html.midRef(at, marker.size()) == marker)
            return at;
    }
    return -1;
}

// Where the address run that holds the marker ends. Inside a tag a match
// that starts earlier may run on past it, through the tag's end and what
// follows: then past the third '>' and the run after it.
int searchEnd(const QString &html, int at, const AddressKind &kind)
{
    // Advances past every character the kind allows and returns the first index that it does not
    // allow, or the end of the text.
    const auto runEnd = [&html, &kind](int from) {
        while (from < html.size() && kind.mayHold(html.at(from)))
            ++from;
        return from;
    };
    const int end = runEnd(at + kind.marker.size());
    // The marker lies in text, not inside a tag, when no '<' precedes it or a '>' closed the last
    // tag. A '>' directly after '<' does not count, because the pattern's "[^a]" can match '>'.
    const int open = html.lastIndexOf(QLatin1Char('<'), at);
    const int close = html.lastIndexOf(QLatin1Char('>'), at);
    if (open < 0 || (close > open + 1))
        return end;
    int tagEnd = end;
    for (int seen = 0; seen < 3; ++seen) {
        tagEnd = html.indexOf(QLatin1Char('>'), tagEnd);
        // When no third '>' follows, the window runs to the end of the HTML.
        if (tagEnd < 0)
            return html.size();
        ++tagEnd;
    }
    return runEnd(tagEnd);
}

// Puts each address the pattern finds into an anchor, as a replacement of
// every match would, but runs the pattern only around the markers: an
// embedded image makes the HTML megabytes long.
QString linkAddressesOf(const QString &html, const AddressKind &kind)
{
    QString linked;
    int copied = 0;   // html before this is in `linked`
    int consumed = 0; // no match starts before this
    const int markerSize = kind.marker.size();
    // Each later marker is searched from just past the current one, so markers inside a replaced
    // address are met again and skipped.
    for (int at = nextMarker(html, kind.marker, 0); at >= 0; at = nextMarker(html, kind.marker, at + markerSize)) {
        // A match already consumed this marker, for example the "://" of a web address that the
        // previous iteration linked.
        if (at < consumed)
            continue;
        const int end = searchEnd(html, at, kind);
        // The window never reaches back into text an earlier match has consumed, so no character
        // is rewritten twice.
        int from = qMax(earliestMatchStart(html, at), consumed);
        while (from < end) {
            // Offsets in the match are relative to `from`, because the pattern runs on the window
            // only.
            const QRegularExpressionMatch match = kind.pattern.match(html.midRef(from, end - from));
            if (!match.hasMatch())
                break;
            const int matchStart = from + match.capturedStart();
            if (matchStart > at)
                break; // a later marker's search finds it in its own bounds
            // The match is consumed even when it is left alone, so the next search resumes after
            // it.
            consumed = from + match.capturedEnd();
            from = consumed;
            // The address is already inside a link. It stays in the HTML and is copied unchanged
            // with the next splice or the final tail.
            if (followsAnchorStart(html, matchStart))
                continue;
            // Storage is reserved only once a first link is made, so HTML without addresses is
            // never copied.
            if (linked.isEmpty())
                linked.reserve(html.size() + 256);
            linked.append(html.midRef(copied, matchStart - copied));
            const QStringRef address = match.capturedRef(2);
            linked.append(match.capturedRef(1));
            linked.append(QLatin1String("<a href=\""));
            linked.append(kind.hrefPrefix);
            linked.append(address);
            linked.append(QLatin1String("\">"));
            linked.append(address);
            linked.append(QLatin1String("</a>"));
            copied = consumed;
        }
    }
    // Every replaced match has a nonzero length, so `copied` stays 0 only when nothing was linked,
    // and the input is returned as it is.
    if (copied == 0)
        return html;
    linked.append(html.midRef(copied));
    return linked;
}

// A 16 by 16 pixmap filled with one colour, used as the icon of the colour buttons.
QPixmap swatch(const QColor &color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return pixmap;
}

} // namespace

// The four heading sizes serve Heading 1 to Heading 4 in order. textStyle applies them and
// fontChanged maps point sizes back to them.
MRichTextEdit::MRichTextEdit(QWidget *parent)
    : QWidget(parent)
    , m_headingSizes { 18, 16, 14, 12 }
{
    setObjectName(QStringLiteral("MRichTextEdit"));
    resize(273, 163);

    auto *column = new QVBoxLayout(this);
    column->setSpacing(1);
    column->setContentsMargins(1, 1, 1, 1);

    auto *toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("f_toolbar"));
    auto *row = new QGridLayout(toolbar);
    row->setSpacing(1);
    row->setContentsMargins(3, 0, 3, 0);

    f_paragraph = new QComboBox(toolbar);
    f_paragraph->setObjectName(QStringLiteral("f_paragraph"));
    f_paragraph->setEditable(true);
    f_paragraph->setToolTip(tr("Paragraph formatting"));

    f_fontsize = new QComboBox(toolbar);
    f_fontsize->setObjectName(QStringLiteral("f_fontsize"));
    f_fontsize->setEditable(true);
    f_fontsize->setToolTip(tr("Font size"));

    QFont boldFont;
    boldFont.setBold(true);
    QFont italicFont;
    italicFont.setItalic(true);
    QFont underlineFont;
    underlineFont.setUnderline(true);
    QFont strikeOutFont;
    strikeOutFont.setStrikeOut(true);
    f_bold = textButton(toolbar, "f_bold", QStringLiteral("B"), boldFont, tr("Bold (CTRL+B)"));
    f_italic = textButton(toolbar, "f_italic", QStringLiteral("I"), italicFont, tr("Italic (CTRL+I)"));
    f_underline = textButton(toolbar, "f_underline", QStringLiteral("U"), underlineFont, tr("Underline (CTRL+U)"));
    f_strikeout = textButton(toolbar, "f_strikeout", QStringLiteral("S"), strikeOutFont, QString());
    f_link = textButton(toolbar, "f_link", QStringLiteral("L"), QFont(), tr("Link (CTRL+L)"));
    const QIcon fallback(QStringLiteral("."));
    f_bold->setIcon(QIcon::fromTheme(QStringLiteral("format-text-bold"), fallback));
    f_italic->setIcon(QIcon::fromTheme(QStringLiteral("format-text-italic"), fallback));
    f_underline->setIcon(QIcon::fromTheme(QStringLiteral("format-text-underline"), fallback));
    f_link->setIcon(QIcon::fromTheme(QStringLiteral("applications-internet"), fallback));

    f_list_bullet = iconButton(toolbar, "f_list_bullet", QStringLiteral(":/images/bullets.png"),
                               tr("Bullet list"), tr("Bullet list (CTRL+-)"));
    f_list_bullet->setCheckable(true);
    f_list_ordered = iconButton(toolbar, "f_list_ordered", QStringLiteral(":/images/numbered.png"),
                                tr("Ordered list"), tr("Ordered list (CTRL+=)"));
    f_list_ordered->setCheckable(true);
    f_indent_dec = iconButton(toolbar, "f_indent_dec", QStringLiteral(":/images/decrease_indent.png"),
                              tr("Decrease indentation"), tr("Decrease indentation (CTRL+,)"));
    f_indent_inc = iconButton(toolbar, "f_indent_inc", QStringLiteral(":/images/increase_indent.png"),
                              tr("Increase indentation"), tr("Increase indentation (CTRL+.)"));
    f_fgcolor = iconButton(toolbar, "f_fgcolor", QString(), QStringLiteral("."), tr("Text foreground color"));
    f_bgcolor = iconButton(toolbar, "f_bgcolor", QString(), QStringLiteral("."), tr("Text background color"));
    f_menu = new QToolButton(toolbar);
    f_menu->setObjectName(QStringLiteral("f_menu"));

    // Controls go into a single row, one column each, in the order of this list.
    int column_ = 0;
    for (QWidget *control : { static_cast<QWidget *>(f_paragraph), static_cast<QWidget *>(f_fontsize),
                              static_cast<QWidget *>(separatorLine(toolbar, "line_2")),
                              static_cast<QWidget *>(f_bold), static_cast<QWidget *>(f_italic),
                              static_cast<QWidget *>(f_underline), static_cast<QWidget *>(f_strikeout),
                              static_cast<QWidget *>(f_link), static_cast<QWidget *>(separatorLine(toolbar, "line_3")),
                              static_cast<QWidget *>(f_list_bullet), static_cast<QWidget *>(f_list_ordered),
                              static_cast<QWidget *>(f_indent_dec), static_cast<QWidget *>(f_indent_inc),
                              static_cast<QWidget *>(separatorLine(toolbar, "line_5")),
                              static_cast<QWidget *>(f_fgcolor), static_cast<QWidget *>(f_bgcolor),
                              static_cast<QWidget *>(f_menu) }) {
        row->addWidget(control, 0, column_++);
        // Controls that accept focus take it only by click, so Tab, which leaves the text area,
        // skips them. f_strikeout and f_menu keep their default policy.
        if (control != f_strikeout && control != f_menu && control->focusPolicy() != Qt::NoFocus)
            control->setFocusPolicy(Qt::ClickFocus);
        if (auto *button = qobject_cast<QToolButton *>(control))
            button->setIconSize(QSize(16, 16));
    }
    // The empty column after the last control takes all spare width, which keeps the controls to
    // the left.
    row->setColumnStretch(column_, 1);

    f_textedit = new MTextEdit(this);
    f_textedit->setObjectName(QStringLiteral("f_textedit"));
    // Text is not reformatted automatically as it is typed, and Tab moves focus instead of
    // inserting a tab character.
    f_textedit->setAutoFormatting(QTextEdit::AutoNone);
    f_textedit->setTabChangesFocus(true);
    column->addWidget(toolbar);
    column->addWidget(f_textedit);
    setFocusProxy(f_textedit);

    f_textedit->setTabStopDistance(40);
    connect(f_textedit, &QTextEdit::currentCharFormatChanged, this,
            &MRichTextEdit::slotCurrentCharFormatChanged);
    connect(f_textedit, &QTextEdit::cursorPositionChanged, this, &MRichTextEdit::slotCursorPositionChanged);
    connect(f_textedit, &QTextEdit::textChanged, this, &MRichTextEdit::textChanged);

    // Sets the toggles from the text area's font. The combo boxes are filled further down, and the
    // size is set again after them.
    fontChanged(f_textedit->font());

    f_paragraph->addItems({ tr("Standard"), tr("Heading 1"), tr("Heading 2"), tr("Heading 3"), tr("Heading 4"),
                            tr("Monospace") });
    // Item indexes match the ParagraphItems values because the items are added in the same order.
    connect(f_paragraph, QOverload<int>::of(&QComboBox::activated), this, &MRichTextEdit::textStyle);
    connect(f_fontsize, &QComboBox::textActivated, this, &MRichTextEdit::textSize);
    connect(f_bold, &QToolButton::clicked, this, &MRichTextEdit::textBold);
    connect(f_italic, &QToolButton::clicked, this, &MRichTextEdit::textItalic);
    connect(f_underline, &QToolButton::clicked, this, &MRichTextEdit::textUnderline);
    connect(f_strikeout, &QToolButton::clicked, this, &MRichTextEdit::textStrikeout);
    connect(f_link, &QToolButton::clicked, this, &MRichTextEdit::textLink);
    connect(f_list_bullet, &QToolButton::clicked, this, &MRichTextEdit::listBullet);
    connect(f_list_ordered, &QToolButton::clicked, this, &MRichTextEdit::listOrdered);
    connect(f_indent_dec, &QToolButton::clicked, this, &MRichTextEdit::decreaseIndentation);
    connect(f_indent_inc, &QToolButton::clicked, this, &MRichTextEdit::increaseIndentation);
    connect(f_fgcolor, &QToolButton::clicked, this, &MRichTextEdit::textFgColor);
    connect(f_bgcolor, &QToolButton::clicked, this, &MRichTextEdit::textBgColor);

    m_removeAllFormat = new QAction(tr("Remove all formatting"), this);
    connect(m_removeAllFormat, &QAction::triggered, this, &MRichTextEdit::textRemoveAllFormat);
    m_removeFormat = new QAction(tr("Remove character formatting"), this);
    m_removeFormat->setShortcut(QKeySequence(QStringLiteral("CTRL+M")));
    connect(m_removeFormat, &QAction::triggered, this, &MRichTextEdit::textRemoveFormat);
    m_source = new QAction(tr("Edit document source"), this);
    m_source->setShortcut(QKeySequence(QStringLiteral("CTRL+O")));
    connect(m_source, &QAction::triggered, this, &MRichTextEdit::textSource);
    // The keys act only while the text area has the focus, never on the host's
    // own bindings elsewhere.
    for (QAction *action : { m_removeAllFormat, m_removeFormat, m_source }) {
        action->setShortcutContext(Qt::WidgetShortcut);
        f_textedit->addAction(action);
    }
    auto *menu = new QMenu(this);
    menu->addActions({ m_removeAllFormat, m_removeFormat, m_source });
    f_menu->setMenu(menu);
    f_menu->setPopupMode(QToolButton::InstantPopup);

    const QList<int> sizes = QFontDatabase::standardSizes();
    for (int size : sizes)
        f_fontsize->addItem(QString::number(size));
    // An application font size that is missing from the standard sizes gives index -1, which
    // leaves no size shown.
    f_fontsize->setCurrentIndex(f_fontsize->findText(QString::number(QApplication::font().pointSize())));

    // Starts both colour swatches at the palette defaults, before the cursor reports any format.
    fgColorChanged(palette().color(QPalette::WindowText));
    bgColorChanged(palette().color(QPalette::Base));
}

void MRichTextEdit::setText(const QString &text)
{
    // Empty text and text whose first character is not '<' go in as plain text. Example:
    // "<b>x</b>" is read as HTML, while "a < b" is read as plain text.
    if (text.isEmpty() || !text.startsWith(QLatin1Char('<')))
        setPlainText(text);
    else
        setHtml(text);
}

void MRichTextEdit::setPlainText(const QString &text)
{
    f_textedit->setPlainText(text);
}

void MRichTextEdit::setHtml(const QString &text)
{
    f_textedit->setHtml(text);
}

QString MRichTextEdit::toHtml() const
{
    // The source dialog shows toHtml of the text area, without these links.
    return linkAddresses(f_textedit->toHtml());
}

QString MRichTextEdit::linkAddresses(const QString &html)
{
    // Before the address: a tag that is not an anchor (optionally followed by
    // one span), or a blank. E-mail addresses first.
    static const AddressKind mail {
        QRegularExpression(QStringLiteral(R"((<[^a][^>]+>(?:<span[^>]+>)?|\s)([a-zA-Z\d]+@[a-zA-Z\d]+\.[a-zA-Z]+))"),
                           QRegularExpression::UseUnicodePropertiesOption),
        QLatin1String("@"), mayHoldMail, QLatin1String("mailto:")
    };
    static const AddressKind web {
        QRegularExpression(QStringLiteral(R"((<[^a][^>]+>(?:<span[^>]+>)?|\s)((?:http|https|ftp|file)://[^\s'"<>]+))"),
                           QRegularExpression::UseUnicodePropertiesOption),
        QLatin1String("://"), mayHoldWeb, QLatin1String()
    };
    // Mail addresses are linked first. The "mailto:" hrefs that pass adds hold no "://", so the
    // web pass finds no addresses in them.
    return linkAddressesOf(linkAddressesOf(html, mail), web);
}

QString MRichTextEdit::toPlainText() const
{
    return f_textedit->toPlainText();
}

QTextEdit *MRichTextEdit::textEdit() const
{
    return f_textedit;
}

void MRichTextEdit::mergeFormatOnWordOrSelection(const QTextCharFormat &format)
{
    QTextCursor cursor = f_textedit->textCursor();
    // With no selection, the format goes to the word under the cursor.
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    cursor.mergeCharFormat(format);
    // Also sets the format for text typed next. Focus then returns to the text area after the
    // toolbar click.
    f_textedit->mergeCurrentCharFormat(format);
    f_textedit->setFocus(Qt::TabFocusReason);
}

void MRichTextEdit::uncheckCharacterButtons()
{
    f_bold->setChecked(false);
    f_underline->setChecked(false);
    f_italic->setChecked(false);
    f_strikeout->setChecked(false);
    // Resets the size box to 9, the point size textRemoveFormat applies.
    f_fontsize->setCurrentIndex(f_fontsize->findText(QStringLiteral("9")));
}

void MRichTextEdit::textRemoveFormat()
{
    QTextCharFormat format;
    format.setFontWeight(0);
    format.setFontUnderline(false);
    format.setFontStrikeOut(false);
    format.setFontItalic(false);
    // Nine points here must match the size that uncheckCharacterButtons shows.
    format.setFontPointSize(9);
    uncheckCharacterButtons();
    mergeFormatOnWordOrSelection(format);
}

void MRichTextEdit::textRemoveAllFormat()
{
    uncheckCharacterButtons();
    // A plain-text round trip drops every format, list and link. In QTextEdit, setPlainText also
    // clears the undo history.
    f_textedit->setPlainText(f_textedit->toPlainText());
}

void MRichTextEdit::textBold()
{
    QTextCharFormat format;
    // Unchecked clears to weight 0 rather than the normal weight.
    format.setFontWeight(f_bold->isChecked() ? QFont::Bold : 0);
    mergeFormatOnWordOrSelection(format);
}

void MRichTextEdit::textUnderline()
{
    QTextCharFormat format;
    format.setFontUnderline(f_underline->isChecked());
    mergeFormatOnWordOrSelection(format);
}

void MRichTextEdit::textStrikeout()
{
    QTextCharFormat format;
    format.setFontStrikeOut(f_strikeout->isChecked());
    mergeFormatOnWordOrSelection(format);
}

void MRichTextEdit::textItalic()
{
    QTextCharFormat format;
    format.setFontItalic(f_italic->isChecked());
    mergeFormatOnWordOrSelection(format);
}

void MRichTextEdit::textSize(const QString &pointSize)
{
    // Text that is not a number converts to 0 and is ignored, as are negative sizes.
    const qreal size = pointSize.toDouble();
    if (size > 0) {
        QTextCharFormat format;
        format.setFontPointSize(size);
        mergeFormatOnWordOrSelection(format);
    }
}

void MRichTextEdit::textLink(bool checked)
{
    bool linked = false;
    QTextCharFormat format;
    // A cancelled dialog, or an unchecked button, removes the link: the text goes back to the
    // palette text colour without underline. Confirming with an empty URL still makes an anchor.
    if (checked) {
        const QString current = f_textedit->currentCharFormat().anchorHref();
        bool ok = false;
        const QString url = QInputDialog::getText(this, tr("Create a link"), tr("Link URL:"), QLineEdit::Normal,
                                                  current, &ok);
        if (ok) {
            format.setAnchor(true);
            format.setAnchorHref(url);
            format.setForeground(QApplication::palette().color(QPalette::Link));
            format.setFontUnderline(true);
            linked = true;
        }
    }
    if (!linked) {
        format.setAnchor(false);
        format.setForeground(QApplication::palette().color(QPalette::Text));
        format.setFontUnderline(false);
    }
    mergeFormatOnWordOrSelection(format);
}

void MRichTextEdit::textStyle(int index)
{
    QTextCursor cursor = f_textedit->textCursor();
    // The edit block makes the whole style change one undo step.
    cursor.beginEditBlock();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::BlockUnderCursor);

    QTextCharFormat format;
    // First resets the block to an empty character format, so a Standard choice leaves it with no
    // character format of its own.
    cursor.setCharFormat(format);
    f_textedit->setCurrentCharFormat(format);

    if (index >= ParagraphHeading1 && index <= ParagraphHeading4) {
        // Example: Heading 1 (index 1) takes m_headingSizes[0], 18 points. Headings 2 and 4 are
        // also italic, and all four are bold.
        format.setFontPointSize(m_headingSizes[index - ParagraphHeading1]);
        if (index == ParagraphHeading2 || index == ParagraphHeading4)
            format.setFontItalic(true);
        format.setFontWeight(QFont::Bold);
    } else if (index == ParagraphMonospace) {
        // Monospace starts from the format just set, not from the text's earlier one.
        format = cursor.charFormat();
        format.setFontFamily(QStringLiteral("Monospace"));
        format.setFontStyleHint(QFont::Monospace);
        format.setFontFixedPitch(true);
    }
    cursor.setCharFormat(format);
    f_textedit->setCurrentCharFormat(format);
    cursor.endEditBlock();
}

void MRichTextEdit::textFgColor()
{
    // A cancelled dialog returns an invalid colour. That clears the foreground, and the swatch
    // falls back to the palette colour.
    const QColor color = QColorDialog::getColor(f_textedit->textColor(), this);
    QTextCursor cursor = f_textedit->textCursor();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    QTextCharFormat format = cursor.charFormat();
    if (color.isValid())
        format.setForeground(color);
    else
        format.clearForeground();
    cursor.setCharFormat(format);
    f_textedit->setCurrentCharFormat(format);
    fgColorChanged(color);
}

void MRichTextEdit::textBgColor()
{
    // As in textFgColor, cancelling clears the background.
    const QColor color = QColorDialog::getColor(f_textedit->textBackgroundColor(), this);
    QTextCursor cursor = f_textedit->textCursor();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    QTextCharFormat format = cursor.charFormat();
    if (color.isValid())
        format.setBackground(color);
    else
        format.clearBackground();
    cursor.setCharFormat(format);
    f_textedit->setCurrentCharFormat(format);
    bgColorChanged(color);
}

void MRichTextEdit::listBullet(bool checked)
{
    // Checking one list button unchecks the other, so at most one list style shows as active.
    if (checked)
        f_list_ordered->setChecked(false);
    list(checked, QTextListFormat::ListDisc);
}

void MRichTextEdit::listOrdered(bool checked)
{
    if (checked)
        f_list_bullet->setChecked(false);
    list(checked, QTextListFormat::ListDecimal);
}

void MRichTextEdit::list(bool checked, QTextListFormat::Style style)
{
    QTextCursor cursor = f_textedit->textCursor();
    cursor.beginEditBlock();
    if (!checked) {
        // A fresh block format takes the block out of its list.
        QTextBlockFormat format;
        // Only the indent survives the fresh block format.
        format.setIndent(cursor.blockFormat().indent());
        cursor.setBlockFormat(format);
    } else {
        QTextListFormat format;
        // An existing list keeps its other settings and only its style changes.
        if (QTextList *current = cursor.currentList())
            format = current->format();
        format.setStyle(style);
        cursor.createList(format);
    }
    cursor.endEditBlock();
}

void MRichTextEdit::increaseIndentation()
{
    indent(+1);
}

void MRichTextEdit::decreaseIndentation()
{
    indent(-1);
}

void MRichTextEdit::indent(int delta)
{
    QTextCursor cursor = f_textedit->textCursor();
    cursor.beginEditBlock();
    QTextBlockFormat format = cursor.blockFormat();
    const int level = format.indent() + delta;
    // A level below 0 is ignored. Example: indent 0 with delta -1 gives -1, so the block keeps
    // indent 0.
    if (level >= 0)
        format.setIndent(level);
    cursor.setBlockFormat(format);
    cursor.endEditBlock();
}

void MRichTextEdit::slotCurrentCharFormatChanged(const QTextCharFormat &format)
{
    fontChanged(format.font());
    // A brush that is not opaque gives an invalid colour, and the swatch then shows the palette
    // default.
    bgColorChanged(format.background().isOpaque() ? format.background().color() : QColor());
    fgColorChanged(format.foreground().isOpaque() ? format.foreground().color() : QColor());
    f_link->setChecked(format.isAnchor());
}

void MRichTextEdit::slotCursorPositionChanged()
{
    QTextList *current = f_textedit->textCursor().currentList();
    // Skips the update while the cursor stays in the same list, or moves into one of the same
    // style. A null m_lastBlockList, set when the list is deleted or the cursor was outside any
    // list, always updates.
    if (m_lastBlockList
        && (current == m_lastBlockList
            || (current && current->format().style() == m_lastBlockList->format().style())))
        return;
    m_lastBlockList = current;
    updateListButtons(current);
}

void MRichTextEdit::updateListButtons(const QTextList *list)
{
    // Outside a list, both list buttons are unchecked.
    const QTextListFormat::Style style = list ? list->format().style() : QTextListFormat::ListStyleUndefined;
    f_list_bullet->setChecked(style == QTextListFormat::ListDisc);
    f_list_ordered->setChecked(style == QTextListFormat::ListDecimal);
}

void MRichTextEdit::fontChanged(const QFont &font)
{
    f_fontsize->setCurrentIndex(f_fontsize->findText(QString::number(font.pointSize())));
    // Any weight above Medium counts as bold.
    f_bold->setChecked(font.weight() > QFont::Medium);
    f_italic->setChecked(font.style() != QFont::StyleNormal);
    f_underline->setChecked(font.underline());
    f_strikeout->setChecked(font.strikeOut());

    int paragraph = ParagraphStandard;
    const int pointSize = font.pointSize();
    // The paragraph style is inferred from the point size alone. Example: standard text at 12
    // points shows as Heading 4.
    if (pointSize == m_headingSizes[0])
        paragraph = ParagraphHeading1;
    else if (pointSize == m_headingSizes[1])
        paragraph = ParagraphHeading2;
    else if (pointSize == m_headingSizes[2])
        paragraph = ParagraphHeading3;
    else if (pointSize == m_headingSizes[3])
        paragraph = ParagraphHeading4;
    else if (font.fixedPitch() && font.family() == QLatin1String("Monospace"))
        paragraph = ParagraphMonospace;
    f_paragraph->setCurrentIndex(paragraph);

    updateListButtons(f_textedit->textCursor().currentList());
}

void MRichTextEdit::fgColorChanged(const QColor &color)
{
    f_fgcolor->setIcon(swatch(color.isValid() ? color : palette().color(QPalette::WindowText)));
}

void MRichTextEdit::bgColorChanged(const QColor &color)
{
    f_bgcolor->setIcon(swatch(color.isValid() ? color : palette().color(QPalette::Base)));
}

void MRichTextEdit::textSource()
{
    // Owned by this editor; the guard notices when the editor went away
    // while the dialog ran.
    QPointer<QDialog> dialog = new QDialog(this);
    auto *source = new QPlainTextEdit(dialog);
    source->setPlainText(f_textedit->toHtml());
    auto *layout = new QGridLayout(dialog);
    layout->addWidget(source, 0, 0);
    dialog->setWindowTitle(tr("Document source"));
    dialog->setMinimumSize(400, 600);
    dialog->exec();
    if (!dialog)
        return;
    // Applied however the dialog was closed.
    f_textedit->setHtml(source->toPlainText());
    delete dialog;
}
