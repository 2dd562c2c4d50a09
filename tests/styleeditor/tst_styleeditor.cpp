// The style sheet editor dialog, its highlighter and chooser, and the rich
// text editor with its image-embedding text area. Qt's own colour, font and
// input dialogs are answered through the active modal widget.
#include "csshighlighter.h"
#include "modalanswerer.h"
#include "mrichtextedit.h"
#include "mtextedit.h"
#include "stylechooser.h"
#include "stylesheeteditor.h"
#include "stylesheeteditordialog.h"
#include "testsupport.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QImageReader>
#include <QImageWriter>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegExp>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QToolButton>
#include <QtTest>

using testsupport::ModalAnswerer;

namespace {

// One letter per character for the colour the highlighter gave it:
// R dark red, B blue, K black, M dark magenta, G dark green, '.' none.
QString colourCodes(const QTextBlock &block)
{
    // One '.' per visible character: block.length() counts the block's trailing separator, so a
    // block holding "a" has length 2 and gets one code.
    QString codes(block.length() - 1, QLatin1Char('.'));
    // The ranges are the formats the syntax highlighter put on the block's layout, not the
    // document's own character formats, so only highlighting shows up here.
    const QVector<QTextLayout::FormatRange> ranges = block.layout()->formats();
    for (const QTextLayout::FormatRange &range : ranges) {
        // Ranges that set no foreground brush leave their characters as '.', so a range that only
        // changes, say, the weight does not appear in the codes.
        if (!range.format.hasProperty(QTextFormat::ForegroundBrush))
            continue;
        const QColor colour = range.format.foreground().color();
        // A colour outside the five listed gets '?', so an unexpected colour fails the comparison
        // instead of passing as uncoloured.
        QChar code = QLatin1Char('?');
        if (colour == QColor(0x80, 0, 0))
            code = QLatin1Char('R');
        else if (colour == QColor(0, 0, 0xff))
            code = QLatin1Char('B');
        else if (colour == QColor(0, 0, 0))
            code = QLatin1Char('K');
        else if (colour == QColor(0x80, 0, 0x80))
            code = QLatin1Char('M');
        else if (colour == QColor(0, 0x80, 0))
            code = QLatin1Char('G');
        // The loop stops at codes.size(), so a range that runs over the block separator cannot
        // index past the end of the string.
        for (int i = range.start; i < range.start + range.length && i < codes.size(); ++i)
            codes[i] = code;
    }
    return codes;
}

// Looks the child up by its objectName. A missing child gives a warning that names it, so the
// failing lookup can be read in the test log, and then null is returned.
template<typename T> T *child(QWidget *parent, const char *name)
{
    T *found = parent->findChild<T *>(QLatin1String(name));
    if (!found)
        qWarning("no child %s", name);
    return found;
}

// Answers Qt's colour dialog with a colour, or cancels it for an invalid one.
ModalAnswerer::Answer chooseColour(const QColor &colour)
{
    // The colour is captured by value, so the answer stays valid after the caller's argument is
    // gone, and it is called with the widget that is modal at the time.
    return [colour](QWidget *modal) {
        auto *dialog = qobject_cast<QColorDialog *>(modal);
        // A failed QVERIFY only returns from the lambda, but QtTest still records the failure for
        // the running test function.
        QVERIFY(dialog);
        // An invalid colour, such as a default-constructed QColor, stands for the user cancelling.
        // reject() returns void, so returning it is allowed in this void lambda.
        if (!colour.isValid())
            return dialog->reject();
        dialog->setCurrentColor(colour);
        dialog->accept();
    };
}

// QTextCursor::charFormat() gives the format of the character before the cursor, so the cursor
// goes to position + 1 to read the character at position. characterCount() includes the final
// paragraph separator, so "pump" counts 5 and the cursor is clamped to 4. Position 3 reads the
// last 'p', and position 10 is clamped and also reads it.
QTextCharFormat formatAt(QTextEdit *edit, int position)
{
    QTextCursor cursor(edit->document());
    cursor.setPosition(qMin(position + 1, edit->document()->characterCount() - 1));
    return cursor.charFormat();
}

} // namespace

// QtTest runs the private slots in declaration order, and each function ending in _data supplies
// the rows for the function of the same name without the suffix.
class TestStyleEditor : public QObject
{
    Q_OBJECT

private slots:
    // style sheet editor dialog
    void validity_data();
    void validity();
    void validationLabelAndOkFollowText();
    void insertCssProperty_data();
    void insertCssProperty();
    void addColor_data();
    void addColor();
    void addFont();
    void addFontWithoutBoldWeight();
    void contextMenuHasSeparatorAndGoes();

    // highlighter
    void highlightLine_data();
    void highlightLine();
    void commentOverThreeLines();

    // chooser
    void chooserSetAndClear();
    void chooserEditorDialog();

    // rich text editor
    void setText_data();
    void setText();
    void fontSizeIgnoresBadEntries_data();
    void fontSizeIgnoresBadEntries();
    void boldOffIsWeightZero();
    void paragraphStyles_data();
    void paragraphStyles();
    void cursorShowsHeading();
    void listsExcludeEachOther();
    void indentationStaysAtZero();
    void linkAndCancelledLink();
    void cancelledColourRemovesColour();
    void removeAllFormatting();
    void toHtmlLinksAddresses_data();
    void toHtmlLinksAddresses();
    // Compares the editor's address linking with two plain regular expression replacements on many
    // random texts.
    void linkingEqualsReplacingEveryMatch();
    void pastedImageIsEmbeddedAsJpeg();
    void pastedDataWithoutKnownImageType();
    void sourceDialogAppliesHowEverClosed_data();
    void sourceDialogAppliesHowEverClosed();
};

// Each row pairs a text with the result expected from the static validity check. Empty text counts
// as valid.
void TestStyleEditor::validity_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("declaration list") << "color: red" << true;
    QTest::newRow("style sheet") << "QPushButton { color: red }" << true;
    QTest::newRow("empty") << "" << true;
    // One surplus closing brace is enough to make an otherwise valid style sheet invalid.
    QTest::newRow("unbalanced braces") << "QPushButton { color: red }}" << false;
    QTest::newRow("block left open") << "QLabel { color: red" << false;
}

void TestStyleEditor::validity()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(StyleSheetEditorDialog::isStyleSheetValid(text), valid);
}

void TestStyleEditor::validationLabelAndOkFollowText()
{
    // ModeItem is the mode used by every dialog test here. The label and button are read before
    // any text is set, so the first checks cover the empty start state.
    StyleSheetEditorDialog dialog(nullptr, StyleSheetEditorDialog::ModeItem);
    // findChild returns the first QLabel it meets, so this test relies on the validation label
    // being the one found.
    QLabel *label = dialog.findChild<QLabel *>();
    QPushButton *ok = dialog.buttonBox()->button(QDialogButtonBox::Ok);
    QVERIFY(label && ok);
    QCOMPARE(label->text(), QStringLiteral("Valid Style Sheet"));
    QCOMPARE(label->styleSheet(), QString());
    QVERIFY(ok->isEnabled());

    // setText runs the same validation as typing, so label and OK button change at once without
    // any event processing.
    dialog.setText(QStringLiteral("QPushButton { color: red }}"));
    QCOMPARE(label->text(), QStringLiteral("Invalid Style Sheet"));
    // An invalid sheet turns the label red through its own style sheet and disables OK, so the
    // dialog cannot be accepted with it.
    QCOMPARE(label->styleSheet(), QStringLiteral("color: red"));
    QVERIFY(!ok->isEnabled());

    // typing mends it
    QTextCursor cursor = dialog.findChild<StyleSheetEditor *>()->textCursor();
    // Moving to the end and deleting one character removes the surplus brace. The edit goes
    // through the editor's document, so revalidation follows the change itself rather than a call
    // to setText.
    cursor.movePosition(QTextCursor::End);
    cursor.deletePreviousChar();
    QCOMPARE(label->text(), QStringLiteral("Valid Style Sheet"));
    QCOMPARE(label->styleSheet(), QStringLiteral("color: green"));
    QVERIFY(ok->isEnabled());
    QCOMPARE(dialog.text(), QStringLiteral("QPushButton { color: red }"));
}

void TestStyleEditor::insertCssProperty_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursorAt"); // -1: end
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty editor") << "" << -1 << "color" << "rgb(1, 2, 3)" << "color: rgb(1, 2, 3);";
    // After a line that ends in an opening brace, the declaration goes on a new line indented by
    // one tab.
    QTest::newRow("line ending in a brace") << "QLabel {" << -1 << "color" << "red" << "QLabel {\n\tcolor: red;";
    // Position 10 falls after the 'c' of "color", since "QLabel {\n" is 9 characters. The
    // declaration still goes after the end of that line, and it gets a tab because the block is
    // still open.
    QTest::newRow("cursor mid-line goes to its end")
        << "QLabel {\ncolor: red;\n}" << 10 << "font-size" << "9px" << "QLabel {\ncolor: red;\n\tfont-size: 9px;\n}";
    // Once the block has been closed the new line gets no tab.
    QTest::newRow("after a closed block no tab")
        << "QLabel { color: red; }" << -1 << "color" << "red" << "QLabel { color: red; }\ncolor: red;";
    // With an empty value nothing is inserted, not even the property name.
    QTest::newRow("empty value inserts nothing") << "QLabel {" << -1 << "color" << "" << "QLabel {";
    // Position 7 lies just after "color: ". With no name, only the value is inserted there and no
    // new line is started.
    QTest::newRow("no name inserts the bare value") << "color: ;" << 7 << "" << "red" << "color: red;";
}

void TestStyleEditor::insertCssProperty()
{
    QFETCH(QString, text);
    QFETCH(int, cursorAt);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    StyleSheetEditorDialog dialog(nullptr, StyleSheetEditorDialog::ModeItem);
    dialog.setText(text);
    auto *editor = dialog.findChild<StyleSheetEditor *>();
    QTextCursor cursor = editor->textCursor();
    // textCursor() returns a copy, so the moved cursor has to be set back on the editor before the
    // insertion can see it.
    cursor.setPosition(cursorAt < 0 ? text.size() : cursorAt);
    editor->setTextCursor(cursor);
    dialog.insertCssProperty(name, value);
    QCOMPARE(dialog.text(), expected);
}

void TestStyleEditor::addColor_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("expected");
    // The menu entry writes the full "color:" declaration on a new, tab-indented line, in rgb()
    // form for an opaque colour.
    QTest::newRow("menu entry, opaque") << true << QColor(1, 2, 3) << "QLabel {\n\tcolor: rgb(1, 2, 3);";
    // The action itself inserts only the value, at the cursor and on the same line. An alpha of
    // 128 switches the output to rgba().
    QTest::newRow("button, half transparent") << false << QColor(1, 2, 3, 128) << "QLabel {rgba(1, 2, 3, 128)";
    // An invalid colour makes the answer cancel the dialog, and the text must stay as set.
    QTest::newRow("cancelled") << true << QColor() << "QLabel {";
}

void TestStyleEditor::addColor()
{
    QFETCH(bool, fromMenu);
    QFETCH(QColor, colour);
    QFETCH(QString, expected);
    StyleSheetEditorDialog dialog(nullptr, StyleSheetEditorDialog::ModeItem);
    dialog.setText(QStringLiteral("QLabel {"));
    auto *editor = dialog.findChild<StyleSheetEditor *>();
    editor->moveCursor(QTextCursor::End);

    // The action is found by its visible text. If several match, the last one wins.
    QAction *addColor = nullptr;
    for (QAction *action : dialog.findChildren<QAction *>())
        if (action->text() == QLatin1String("Add Color..."))
            addColor = action;
    QVERIFY(addColor && addColor->menu());
    // In ModeItem the colour submenu offers exactly one property, "color".
    QCOMPARE(addColor->menu()->actions().size(), 1);
    QAction *colorEntry = addColor->menu()->actions().first();
    QCOMPARE(colorEntry->text(), QStringLiteral("color"));

    // The answerer must exist before the trigger, because the colour dialog is modal and the
    // trigger returns only after it has been answered.
    ModalAnswerer answerer { chooseColour(colour) };
    (fromMenu ? colorEntry : addColor)->trigger();
    QCOMPARE(answerer.answered, 1);
    QCOMPARE(dialog.text(), expected);
}

void TestStyleEditor::addFont()
{
    StyleSheetEditorDialog dialog(nullptr, StyleSheetEditorDialog::ModeItem);
    QFont chosen;
    ModalAnswerer answerer { [&chosen](QWidget *modal) {
        auto *fonts = qobject_cast<QFontDialog *>(modal);
        QVERIFY(fonts);
        // QFontDialog may fall back to a font that is installed, so the font it actually holds is
        // read back into chosen. Both the skip check and the expected family use that font.
        QFont font(QStringLiteral("Liberation Serif"), 12, QFont::Bold, true);
        font.setUnderline(true);
        fonts->setCurrentFont(font);
        chosen = fonts->currentFont();
        fonts->accept();
    } };
    dialog.slotAddFont();
    QCOMPARE(answerer.answered, 1);
    // Without a real bold italic face the weight and style lines would differ, so the check is
    // skipped rather than failed.
    if (chosen.weight() != QFont::Bold || chosen.style() != QFont::StyleItalic)
        QSKIP("no bold italic font on this machine");
    // The expected order is family, weight, style, size in px, then decoration. The weight and
    // style lines keep a space before their semicolon.
    QCOMPARE(dialog.text(),
             QStringLiteral("font-family: %1;\nfont-weight: bold ;\nfont-style: italic ;\nfont-size: 12px;\n"
                            "text-decoration: underline;")
                 .arg(chosen.family()));

    // cancelled: nothing more
    ModalAnswerer cancel { [](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); } };
    // The cancelling answer replaces the first one for this second call. A cancelled font dialog
    // must add nothing.
    dialog.slotAddFont();
    QCOMPARE(cancel.answered, 1);
    // The five-line block from the first call holds exactly four line breaks, so any extra
    // insertion would raise the count.
    QCOMPARE(dialog.text().count(QLatin1Char('\n')), 4);
}

void TestStyleEditor::addFontWithoutBoldWeight()
{
    StyleSheetEditorDialog dialog(nullptr, StyleSheetEditorDialog::ModeItem);
    QFont chosen;
    ModalAnswerer answerer { [&chosen](QWidget *modal) {
        auto *fonts = qobject_cast<QFontDialog *>(modal);
        QVERIFY(fonts);
        // DemiBold is not bold, so no font-weight line is expected. The style name asks for a
        // semibold face that is actually installed.
        QFont font(QStringLiteral("Lato"), 10, QFont::DemiBold);
        font.setStyleName(QStringLiteral("Semibold"));
        font.setStrikeOut(true);
        font.setUnderline(true);
        fonts->setCurrentFont(font);
        chosen = fonts->currentFont();
        fonts->accept();
    } };
    dialog.slotAddFont();
    QCOMPARE(answerer.answered, 1);
    if (chosen.weight() != QFont::DemiBold)
        QSKIP("no semi-bold font on this machine");
    // Without italic there is no font-style line, and underline and strike-out share one
    // text-decoration line in that order.
    QCOMPARE(dialog.text(),
             QStringLiteral("font-family: %1;\nfont-size: 10px;\ntext-decoration: underline line-through;")
                 .arg(chosen.family()));
}

void TestStyleEditor::contextMenuHasSeparatorAndGoes()
{
    StyleSheetEditorDialog dialog(nullptr, StyleSheetEditorDialog::ModeItem);
    // The slot returns while the menu stays open, which is why the menu is then looked for among
    // the visible top-level widgets.
    dialog.slotContextMenuRequested(QPoint(5, 5));
    // The QPointer turns null once the menu object is destroyed. The last check therefore waits
    // until the menu is deleted after closing, not merely hidden.
    QPointer<QMenu> menu;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMenu *>(widget) && widget->isVisible())
            menu = static_cast<QMenu *>(widget);
    QVERIFY(menu);
    QVERIFY(menu->actions().size() > 1);
    // The last action of the menu is a separator.
    QVERIFY(menu->actions().last()->isSeparator());
    menu->close();
    QTRY_VERIFY_WITH_TIMEOUT(!menu, testsupport::HangMs);
}

void TestStyleEditor::highlightLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("colours");
    // Inside a selector, names and the blank before the brace are dark red, while ':' and '::'
    // stay uncoloured. Property names and the blank before them are blue, values and their blanks
    // are black, and braces, ':' and ';' are uncoloured.
    QTest::newRow("selector, pseudo state, sub-control")
        << "QPushButton:hover::indicator { color: red }"
        << "RRRRRRRRRRR.RRRRR..RRRRRRRRRR.BBBBBB.KKKKK.";
    // A line without a brace is read as declarations. "QPushButton" becomes a blue property and
    // everything after the first ':' becomes black value, "::indicator" included.
    QTest::newRow("no brace: declarations")
        << "QPushButton:hover::indicator"
        << "BBBBBBBBBBB.KKKKKKKKKKKKKKKK";
    // The quoted string, the escaped quote included, is dark magenta from quote to quote, so the
    // backslash does not end the string early.
    QTest::newRow("escaped quote stays quoted") << R"(a { b: "x\"y" c })"
                                                << "RR.BB.KMMMMMMKKK.";
    // A comment is dark green and takes nothing from the blue property that follows it. The blank
    // before the comment is already blue.
    QTest::newRow("comment inside a line") << "a { /* x */ b: c }"
                                           << "RR.BGGGGGGGBB.KKK.";
}

void TestStyleEditor::highlightLine()
{
    QFETCH(QString, line);
    QFETCH(QString, colours);
    // QSyntaxHighlighter normally highlights later, once control returns to the event loop.
    // Calling rehighlight() makes the formats exist before they are read.
    QTextDocument document(line);
    CssHighlighter highlighter(&document);
    highlighter.rehighlight();
    QCOMPARE(colourCodes(document.firstBlock()), colours);
}

// The highlighter's state has to carry from one block to the next, both through the open comment
// and back out of it.
void TestStyleEditor::commentOverThreeLines()
{
    QTextDocument document(QStringLiteral("a { color: red; /* one\ntwo\nthree */ b: c }\nd"));
    CssHighlighter highlighter(&document);
    highlighter.rehighlight();
    QTextBlock block = document.firstBlock();
    // The comment starts after "red; " and runs to the end of the first line.
    QCOMPARE(colourCodes(block), QStringLiteral("RR.BBBBBB.KKKK.BGGGGGG"));
    block = block.next();
    // A middle line that lies wholly inside the comment is all green.
    QCOMPARE(colourCodes(block), QStringLiteral("GGG"));
    block = block.next();
    // back in the declarations the comment interrupted
    QCOMPARE(colourCodes(block), QStringLiteral("GGGGGGGGBB.KKK."));
    block = block.next();
    // After the closing brace of the previous line, the next line starts as a selector again.
    QCOMPARE(colourCodes(block), QStringLiteral("R"));
}

void TestStyleEditor::chooserSetAndClear()
{
    StyleChooser chooser;
    QSignalSpy changed(&chooser, &StyleChooser::textChanged);
    // Setting the text from code does not emit textChanged; only user actions are expected to.
    chooser.setStyleSheet(QStringLiteral("color: red"));
    QCOMPARE(changed.count(), 0);
    auto *line = child<QLineEdit>(&chooser, "lineEdit_style");
    QVERIFY(line);
    QCOMPARE(line->text(), QStringLiteral("color: red"));
    // The qualified call reaches QWidget's own style sheet, which StyleChooser::styleSheet()
    // hides. The set text must end up only in the line edit.
    QVERIFY(chooser.QWidget::styleSheet().isEmpty()); // the chooser's own look is untouched

    // The clear button emits textChanged once with an empty string, yet styleSheet() still returns
    // the text set earlier.
    child<QToolButton>(&chooser, "toolButton_clearStyle")->click();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toString(), QString());
    QCOMPARE(chooser.styleSheet(), QStringLiteral("color: red"));
}

void TestStyleEditor::chooserEditorDialog()
{
    StyleChooser chooser;
    chooser.setStyleSheet(QStringLiteral("color: red"));
    QSignalSpy changed(&chooser, &StyleChooser::textChanged);
    auto *select = child<QToolButton>(&chooser, "toolButton_selectStyle");
    QString shown;

    {
        // The answer records what the dialog shows, edits it and then cancels, to show that edits
        // in a rejected dialog are dropped.
        ModalAnswerer answerer { [&shown](QWidget *modal) {
            auto *dialog = qobject_cast<StyleSheetEditorDialog *>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Edit Style Sheet"));
            shown = dialog->text();
            dialog->setText(QStringLiteral("color: blue"));
            dialog->reject();
        } };
        select->click();
        QCOMPARE(answerer.answered, 1);
    }
    // The dialog opens with the chooser's current text, and after a cancel no signal is emitted.
    QCOMPARE(shown, QStringLiteral("color: red"));
    QCOMPARE(changed.count(), 0);

    {
        ModalAnswerer answerer { [](QWidget *modal) {
            auto *dialog = qobject_cast<StyleSheetEditorDialog *>(modal);
            QVERIFY(dialog);
            dialog->setText(QStringLiteral("QLabel { color: blue }"));
            // Clicking OK accepts the dialog. The valid text is then emitted once and copied into
            // the line edit.
            dialog->buttonBox()->button(QDialogButtonBox::Ok)->click();
        } };
        select->click();
        QCOMPARE(answerer.answered, 1);
    }
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toString(), QStringLiteral("QLabel { color: blue }"));
    QCOMPARE(child<QLineEdit>(&chooser, "lineEdit_style")->text(), QStringLiteral("QLabel { color: blue }"));
}

void TestStyleEditor::setText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<bool>("bold");
    // A text that starts with a tag is loaded as HTML, so only "x" remains, and it is bold.
    QTest::newRow("html") << "<b>x</b>" << "x" << true;
    // A text that starts with a letter is kept as plain text, tags and all.
    QTest::newRow("letter first: plain text") << "a <b>x</b>" << "a <b>x</b>" << false;
    QTest::newRow("empty clears") << "" << "" << false;
}

void TestStyleEditor::setText()
{
    QFETCH(QString, text);
    QFETCH(QString, plain);
    QFETCH(bool, bold);
    MRichTextEdit editor;
    // Italic content is loaded first, so the check on the first character shows that the new text
    // replaces the old formats as well as the old text.
    editor.setText(QStringLiteral("<p><i>old</i></p>"));
    editor.setText(text);
    QCOMPARE(editor.toPlainText(), plain);
    if (!plain.isEmpty())
        QCOMPARE(formatAt(editor.textEdit(), plain.size() - 1).fontWeight() == QFont::Bold, bold);
    QVERIFY(!formatAt(editor.textEdit(), 0).fontItalic());
}

void TestStyleEditor::fontSizeIgnoresBadEntries_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<qreal>("pointSize");
    // Zero, negative and non-numeric entries must leave the point size unset instead of writing a
    // zero or negative size.
    QTest::newRow("zero") << "0" << 0.0;
    QTest::newRow("negative") << "-3" << 0.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("fourteen") << "14" << 14.0;
}

void TestStyleEditor::fontSizeIgnoresBadEntries()
{
    QFETCH(QString, entry);
    QFETCH(qreal, pointSize);
    MRichTextEdit editor;
    editor.setText(QStringLiteral("pump"));
    auto *size = child<QComboBox>(&editor, "f_fontsize");
    QVERIFY(size);
    // The size is typed into the combo box's line edit and confirmed with Return, the way a user
    // enters a size not in the list.
    size->setFocus();
    size->lineEdit()->setText(entry);
    QTest::keyClick(size->lineEdit(), Qt::Key_Return);
    // Position 1 is the 'u' of "pump", inside the word the size is applied to.
    const QTextCharFormat format = formatAt(editor.textEdit(), 1);
    QCOMPARE(format.hasProperty(QTextFormat::FontPointSize), pointSize > 0);
    if (pointSize > 0)
        QCOMPARE(format.fontPointSize(), pointSize);
}

void TestStyleEditor::boldOffIsWeightZero()
{
    MRichTextEdit editor;
    editor.setText(QStringLiteral("pump valve"));
    auto *bold = child<QToolButton>(&editor, "f_bold");
    bold->click();
    // Bold applies QFont::Bold to the word.
    QCOMPARE(formatAt(editor.textEdit(), 1).fontWeight(), int(QFont::Bold));
    bold->click();
    // Turning bold off writes a weight of 0 instead of removing the property.
    QCOMPARE(formatAt(editor.textEdit(), 1).fontWeight(), 0);
    // Position 6 is in "valve", so bolding "pump" must not touch the other word.
    QVERIFY(!formatAt(editor.textEdit(), 6).hasProperty(QTextFormat::FontWeight)); // the other word
}

void TestStyleEditor::paragraphStyles_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<qreal>("pointSize"); // 0: unset
    QTest::addColumn<int>("weight");      // -1: unset
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("fixedPitch");
    // Index is the entry in the paragraph combo box. A point size of 0 and a weight of -1 mean the
    // property must be absent. The headings use weight 75 and get smaller from 18 to 12 points,
    // and headings 2 and 4 are also italic.
    QTest::newRow("Standard") << 0 << 0.0 << -1 << false << false;
    QTest::newRow("Heading 1") << 1 << 18.0 << 75 << false << false;
    QTest::newRow("Heading 2") << 2 << 16.0 << 75 << true << false;
    QTest::newRow("Heading 3") << 3 << 14.0 << 75 << false << false;
    QTest::newRow("Heading 4") << 4 << 12.0 << 75 << true << false;
    QTest::newRow("Monospace") << 5 << 0.0 << -1 << false << true;
    // Index 6 stands for a name typed into the editable combo box. It is applied like Standard.
    QTest::newRow("typed entry") << 6 << 0.0 << -1 << false << false;
}

void TestStyleEditor::paragraphStyles()
{
    QFETCH(int, index);
    QFETCH(qreal, pointSize);
    QFETCH(int, weight);
    QFETCH(bool, italic);
    QFETCH(bool, fixedPitch);
    MRichTextEdit editor;
    // the old formats go whatever the style
    editor.setText(QStringLiteral("<p><span style=\"color:#ff0000; font-size:20pt; text-decoration:underline\">"
                                  "alarm text</span></p><p>next</p>"));
    auto *paragraph = child<QComboBox>(&editor, "f_paragraph");
    // The typed entry has no fixed index of its own, so it is entered through the combo box's line
    // edit instead of textStyle().
    if (index == 6) {
        paragraph->lineEdit()->setText(QStringLiteral("Caption"));
        QTest::keyClick(paragraph->lineEdit(), Qt::Key_Return);
        // Return adds the typed name as a seventh item after the six built-in styles.
        QCOMPARE(paragraph->count(), 7);
    } else {
        editor.textStyle(index);
    }

    // Positions 0 and 9 are the first and last characters of "alarm text", so the style must cover
    // the whole paragraph.
    for (int position : { 0, 9 }) {
        const QTextCharFormat format = formatAt(editor.textEdit(), position);
        QVERIFY(!format.hasProperty(QTextFormat::ForegroundBrush));
        QVERIFY(!format.fontUnderline());
        QCOMPARE(format.hasProperty(QTextFormat::FontPointSize), pointSize > 0);
        if (pointSize > 0)
            QCOMPARE(format.fontPointSize(), pointSize);
        QCOMPARE(format.hasProperty(QTextFormat::FontWeight), weight >= 0);
        if (weight >= 0)
            QCOMPARE(format.fontWeight(), weight);
        QCOMPARE(format.fontItalic(), italic);
        QCOMPARE(format.fontFixedPitch(), fixedPitch);
        if (fixedPitch)
            QCOMPARE(format.fontFamily(), QStringLiteral("Monospace"));
    }
    // "alarm text" and its separator fill positions 0 to 10, so position 12 lies in "next". A
    // point size of 0 there means no size was set.
    QCOMPARE(formatAt(editor.textEdit(), 12).fontPointSize(), 0.0); // the next paragraph is untouched
}

void TestStyleEditor::cursorShowsHeading()
{
    MRichTextEdit editor;
    editor.setText(QStringLiteral("<p><span style=\"font-size:14pt\">plain fourteen</span></p>"
                                  "<p style=\"font-family:Monospace\">x</p>"));
    auto *paragraph = child<QComboBox>(&editor, "f_paragraph");
    QTextCursor cursor = editor.textEdit()->textCursor();
    // Setting the cursor is enough to update the toolbar from the character format at the cursor.
    // A plain 14pt run selects entry 3 even though it is not bold.
    cursor.setPosition(3);
    editor.textEdit()->setTextCursor(cursor);
    QCOMPARE(paragraph->currentIndex(), 3);
    QVERIFY(!child<QToolButton>(&editor, "f_bold")->isChecked());
}

void TestStyleEditor::listsExcludeEachOther()
{
    MRichTextEdit editor;
    editor.setText(QStringLiteral("first\nsecond"));
    auto *bullet = child<QToolButton>(&editor, "f_list_bullet");
    auto *ordered = child<QToolButton>(&editor, "f_list_ordered");
    QTextEdit *area = editor.textEdit();

    // The ordered button wraps the cursor's block in a decimal list.
    ordered->click();
    QVERIFY(ordered->isChecked());
    QVERIFY(area->textCursor().currentList());
    QCOMPARE(area->textCursor().currentList()->format().style(), QTextListFormat::ListDecimal);

    // The bullet button changes the list style to disc and unchecks the ordered button, so at most
    // one of the two is checked.
    bullet->click();
    QVERIFY(bullet->isChecked());
    QVERIFY(!ordered->isChecked());
    QCOMPARE(area->textCursor().currentList()->format().style(), QTextListFormat::ListDisc);

    bullet->click(); // off: out of the list, indentation kept
    // Both the cursor's block and the last block must end up outside any list.
    QVERIFY(!area->textCursor().currentList());
    QVERIFY(!area->document()->lastBlock().textList());
    QVERIFY(!bullet->isChecked() && !ordered->isChecked());
}

void TestStyleEditor::indentationStaysAtZero()
{
    MRichTextEdit editor;
    editor.setText(QStringLiteral("pump"));
    QTextEdit *area = editor.textEdit();
    // Decreasing at indent 0 stays at 0.
    editor.decreaseIndentation();
    QCOMPARE(area->textCursor().blockFormat().indent(), 0);
    editor.increaseIndentation();
    editor.increaseIndentation();
    // Two increases give 2, and the three decreases that follow stop at 0 instead of going
    // negative.
    QCOMPARE(area->textCursor().blockFormat().indent(), 2);
    editor.decreaseIndentation();
    editor.decreaseIndentation();
    editor.decreaseIndentation();
    QCOMPARE(area->textCursor().blockFormat().indent(), 0);
}

void TestStyleEditor::linkAndCancelledLink()
{
    MRichTextEdit editor;
    editor.setText(QStringLiteral("see manual"));
    QTextEdit *area = editor.textEdit();
    QTextCursor cursor = area->textCursor();
    // Position 6 lies inside "manual" with no selection, and the link is requested for the word
    // around it.
    cursor.setPosition(6);
    area->setTextCursor(cursor);
    auto *link = child<QToolButton>(&editor, "f_link");

    QString initial;
    {
        ModalAnswerer answerer { [&initial](QWidget *modal) {
            auto *input = qobject_cast<QInputDialog *>(modal);
            QVERIFY(input);
            // The input dialog's title and label are checked before it is answered.
            QCOMPARE(input->windowTitle(), QStringLiteral("Create a link"));
            QCOMPARE(input->labelText(), QStringLiteral("Link URL:"));
            initial = input->textValue();
            input->setTextValue(QStringLiteral("http://plant.example/manual"));
            input->accept();
        } };
        link->click();
        QCOMPARE(answerer.answered, 1);
    }
    // An unlinked word opens the dialog with an empty URL.
    QCOMPARE(initial, QString());
    QTextCharFormat format = formatAt(area, 6);
    QVERIFY(format.isAnchor());
    QCOMPARE(format.anchorHref(), QStringLiteral("http://plant.example/manual"));
    // The linked text is underlined and takes the palette's link colour, and toHtml() writes it as
    // an anchor.
    QVERIFY(format.fontUnderline());
    QCOMPARE(format.foreground().color(), QApplication::palette().color(QPalette::Link));
    QVERIFY(editor.toHtml().contains(QLatin1String("href=\"http://plant.example/manual\"")));

    // asked again on the linked word, cancelled: the link goes
    area->setTextCursor(cursor);
    QVERIFY(link->isChecked());
    // Unchecking it first means the click turns it on again, as in the first request.
    link->setChecked(false);
    {
        ModalAnswerer answerer { [&initial](QWidget *modal) {
            auto *input = qobject_cast<QInputDialog *>(modal);
            QVERIFY(input);
            initial = input->textValue();
            input->reject();
        } };
        link->click();
        QCOMPARE(answerer.answered, 1);
    }
    // The dialog opens with the existing href filled in.
    QCOMPARE(initial, QStringLiteral("http://plant.example/manual"));
    format = formatAt(area, 6);
    // Cancelling on a linked word removes the anchor together with its underline and colour. The
    // text goes back to the palette's text colour and no anchor is left in the HTML.
    QVERIFY(!format.isAnchor());
    QVERIFY(!format.fontUnderline());
    QCOMPARE(format.foreground().color(), QApplication::palette().color(QPalette::Text));
    QVERIFY(!editor.toHtml().contains(QLatin1String("<a ")));
}

void TestStyleEditor::cancelledColourRemovesColour()
{
    MRichTextEdit editor;
    editor.setText(QStringLiteral("<p><span style=\"color:#ff0000; background-color:#00ff00\">pump</span></p>"));
    QTextEdit *area = editor.textEdit();
    QTextCursor cursor = area->textCursor();
    // The cursor lies inside "pump" with no selection.
    cursor.setPosition(2);
    area->setTextCursor(cursor);
    {
        ModalAnswerer answerer { chooseColour(QColor(0, 0, 255)) };
        editor.textFgColor();
        QCOMPARE(answerer.answered, 1);
    }
    // Position 0 also gets the chosen blue, so the colour reaches the start of the word and not
    // only the cursor position.
    QCOMPARE(formatAt(area, 0).foreground().color(), QColor(0, 0, 255));
    {
        // The two answers are used in order, one for each colour dialog: first foreground, then
        // background, both cancelled.
        ModalAnswerer answerer { chooseColour(QColor()), chooseColour(QColor()) };
        editor.textFgColor();
        editor.textBgColor();
        QCOMPARE(answerer.answered, 2);
    }
    // A cancelled colour dialog removes that brush from the word instead of leaving the old
    // colour.
    QVERIFY(!formatAt(area, 0).hasProperty(QTextFormat::ForegroundBrush));
    QVERIFY(!formatAt(area, 3).hasProperty(QTextFormat::BackgroundBrush));
}

void TestStyleEditor::removeAllFormatting()
{
    MRichTextEdit editor;
    editor.setText(QStringLiteral("<ul><li><b>bold</b> <a href=\"http://x.y\">link</a></li></ul><p><i>it</i></p>"));
    auto *bold = child<QToolButton>(&editor, "f_bold");
    // The bold button is checked by hand to show that clearing resets the toolbar as well as the
    // text.
    bold->setChecked(true);
    auto *menu = child<QToolButton>(&editor, "f_menu");
    QVERIFY(menu && menu->menu());
    // The format menu holds three actions, and the first one removes all formatting.
    QCOMPARE(menu->menu()->actions().size(), 3);
    menu->menu()->actions().at(0)->trigger();
    // The text survives, with the list item and the paragraph still on separate lines.
    QCOMPARE(editor.toPlainText(), QStringLiteral("bold link\nit"));
    QVERIFY(!bold->isChecked());
    QTextEdit *area = editor.textEdit();
    // Every fragment of every block is walked, so a list, anchor, weight or italic left anywhere
    // fails the test.
    for (QTextBlock block = area->document()->begin(); block.isValid(); block = block.next()) {
        QVERIFY(!block.textList());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            QVERIFY(!format.isAnchor());
            QVERIFY(!format.hasProperty(QTextFormat::FontWeight));
            QVERIFY(!format.hasProperty(QTextFormat::FontItalic));
        }
    }
}

void TestStyleEditor::toHtmlLinksAddresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // empty: no link at all
    // An address preceded by a blank is linked with a mailto: href.
    QTest::newRow("mail after a blank") << "x a@b.com" << "<a href=\"mailto:a@b.com\">a@b.com</a>";
    // Without a dot and letters after the '@', the text is not taken as a mail address.
    QTest::newRow("mail without a dot") << "x a@b" << "";
    QTest::newRow("web at paragraph start") << "http://x.y/z" << "<a href=\"http://x.y/z\">http://x.y/z</a>";
    // The URL ends before the quote, because quotes, blanks and angle brackets cannot be part of
    // it.
    QTest::newRow("web after a blank, up to the quote") << "see https://x.y/a?b=1'more"
                                                         << "<a href=\"https://x.y/a?b=1\">https://x.y/a?b=1</a>";
    // A ':' directly before the address is neither a blank nor a tag, so nothing is linked.
    QTest::newRow("mail after a colon") << "mail:a@b.com" << "";
}

void TestStyleEditor::toHtmlLinksAddresses()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    MRichTextEdit editor;
    editor.setText(text);
    const QString html = editor.toHtml();
    if (expected.isEmpty())
        QVERIFY2(!html.contains(QLatin1String("<a ")), qPrintable(html));
    else
        QVERIFY2(html.contains(expected), qPrintable(html));
    // Exactly one anchor is expected when a link is expected, and none otherwise.
    QCOMPARE(html.count(QLatin1String("<a ")), expected.isEmpty() ? 0 : 1);

    // stored and loaded again, the link is not doubled
    editor.setText(html);
    // Loading the produced HTML and exporting it again still gives one anchor: an address inside
    // an existing anchor is not linked a second time.
    QCOMPARE(editor.toHtml().count(QLatin1String("<a ")), expected.isEmpty() ? 0 : 1);
}

void TestStyleEditor::linkingEqualsReplacingEveryMatch()
{
    // The linking searches only around '@' and "://"; it must give what the
    // two replacements over the whole text give. Texts with an anchor start
    // are left out: there the replacements would link a link again.
    QRegExp mail(QStringLiteral(R"((<[^a][^>]+>(?:<span[^>]+>)?|\s)([a-zA-Z\d]+@[a-zA-Z\d]+\.[a-zA-Z]+))"));
    // In both patterns, group 1 is what must come right before an address: whitespace, or a tag
    // whose first character is not 'a', optionally followed by an opening span tag. The
    // replacements keep it through \1. Group 2 is the address. For mail it is letters and digits,
    // then '@', then a dot and letters; for the web it is a scheme, then "://", then characters
    // other than whitespace, quotes and angle brackets.
    QRegExp web(QStringLiteral(R"((<[^a][^>]+>(?:<span[^>]+>)?|\s)((?:http|https|ftp|file)://[^\s'"<>]+))"));
    // The pieces mix tags, blanks, two non-ASCII characters, separators and address fragments.
    // Joined at random, they build addresses both in reach of a tag or blank and out of it.
    const QStringList pieces = {
        "<", ">", "<>", "<p>", "</p>", "<span style=\"c\">", "<b>", "<img src=\"data:y\" />", " ", "\n",
        QString(QChar(0xa0)), QString(QChar(0x663)), "x", "1", "@", ".", ":", "/", "://", "\"", "'", "com",
        "http", "https", "ftp", "file://f", " a@b.com", ">a@b.c", "a1@b2.cd", "http://q", " https://w/e",
    };
    // A fixed seed makes every run produce the same texts, so a failing text can be reproduced.
    QRandomGenerator random(76);
    int linked = 0;
    for (int n = 0; n < 8000; ++n) {
        QString html;
        // bounded(1, 40) excludes 40, so each text has between 1 and 39 pieces.
        for (int i = random.bounded(1, 40); i > 0; --i)
            html += pieces.at(random.bounded(pieces.size()));
        // The check runs on the joined text, so an anchor start formed by "<" followed by a piece
        // beginning with 'a' is skipped as well.
        if (html.contains(QLatin1String("<a")))
            continue;
        QString expected = html;
        // The mail replacement runs first and the web replacement then runs on its result; the
        // linking must match exactly that order.
        expected.replace(mail, QStringLiteral(R"(\1<a href="mailto:\2">\2</a>)"));
        expected.replace(web, QStringLiteral(R"(\1<a href="\2">\2</a>)"));
        linked += expected != html;
        QCOMPARE(MRichTextEdit::linkAddresses(html), expected);
    }
    // At least 2000 of the texts must actually change, so the comparison is not passed mostly by
    // texts that hold no address.
    QVERIFY(linked > 2000);
}

void TestStyleEditor::pastedImageIsEmbeddedAsJpeg()
{
    // A missing JPEG writer makes the test fail rather than be skipped, since embedding depends on
    // it.
    if (!QImageWriter::supportedImageFormats().contains("jpg"))
        QFAIL("Qt's JPEG image plug-in is missing");
    QImage image(90, 70, QImage::Format_RGB32);
    image.fill(QColor(10, 120, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The same picture is offered both as image data and as PNG bytes under image/png.
    image.save(&buffer, "PNG");

    MRichTextEdit editor;
    editor.setText(QStringLiteral("before "));
    editor.textEdit()->moveCursor(QTextCursor::End);
    auto *mime = new QMimeData;
    mime->setImageData(image);
    mime->setData(QStringLiteral("image/png"), png);
    // QClipboard takes ownership of the mime data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(mime);
    editor.textEdit()->paste();

    QTextImageFormat embedded;
    // Only the first block is searched, because the image is pasted at the end of the single
    // paragraph "before ".
    for (auto it = editor.textEdit()->document()->begin().begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat())
            embedded = it.fragment().charFormat().toImageFormat();
    QVERIFY(embedded.isValid());
    // The embedded image keeps the source size of 90 by 70.
    QCOMPARE(embedded.width(), 90.0);
    QCOMPARE(embedded.height(), 70.0);

    // The image name is a data URL of the form data:image/<digits>.JPG;base64,<data>.
    // DotMatchesEverythingOption lets the capture run across the line breaks in the Base64 text.
    const QRegularExpressionMatch name
        = QRegularExpression(QStringLiteral("^data:image/\\d+\\.JPG;base64,(.*)$"),
                             QRegularExpression::DotMatchesEverythingOption)
              .match(embedded.name());
    QVERIFY2(name.hasMatch(), qPrintable(embedded.name().left(60)));
    // The Base64 text is broken into lines. The test expects a first line of one character, full
    // middle lines of 80 characters and a last line of at most 80.
    const QStringList lines = name.captured(1).split(QLatin1Char('\n'));
    QVERIFY(lines.size() > 3);
    QCOMPARE(lines.first().size(), 1);
    for (int i = 1; i < lines.size() - 1; ++i)
        QCOMPARE(lines.at(i).size(), 80);
    QVERIFY(lines.last().size() <= 80);

    // With the line breaks removed, the text decodes to data that starts with the JPEG
    // start-of-image marker and loads as an image of the original size.
    const QByteArray jpeg = QByteArray::fromBase64(lines.join(QString()).toLatin1());
    QVERIFY(jpeg.startsWith("\xff\xd8"));
    const QImage decoded = QImage::fromData(jpeg, "JPG");
    QCOMPARE(decoded.size(), image.size());
}

void TestStyleEditor::pastedDataWithoutKnownImageType()
{
    MRichTextEdit editor;
    auto *mime = new QMimeData;
    mime->setImageData(QImage(4, 4, QImage::Format_RGB32));
    // The clipboard reports an image, but only under image/webp. The editor is expected to fall
    // back to the text offered alongside instead of embedding anything.
    mime->setData(QStringLiteral("image/webp"), "RIFF");
    mime->setText(QStringLiteral("as text"));
    QVERIFY(mime->hasImage());
    QApplication::clipboard()->setMimeData(mime);
    editor.textEdit()->paste();
    QCOMPARE(editor.toPlainText(), QStringLiteral("as text"));
    QVERIFY(!editor.toHtml().contains(QLatin1String("data:image")));
}

void TestStyleEditor::sourceDialogAppliesHowEverClosed_data()
{
    // 0 closes the window as its title-bar button would, 1 rejects the dialog as Escape would, and
    // 2 accepts it.
    QTest::addColumn<int>("how"); // 0 window button, 1 reject, 2 accept
    QTest::newRow("window button") << 0;
    QTest::newRow("escape") << 1;
    QTest::newRow("accepted") << 2;
}

void TestStyleEditor::sourceDialogAppliesHowEverClosed()
{
    QFETCH(int, how);
    MRichTextEdit editor;
    editor.setText(QStringLiteral("<p>old</p>"));
    QString shown;
    ModalAnswerer answerer { [&](QWidget *modal) {
        QCOMPARE(modal->windowTitle(), QStringLiteral("Document source"));
        // The source dialog has a minimum size of at least 400 by 600.
        QVERIFY(modal->minimumWidth() >= 400 && modal->minimumHeight() >= 600);
        auto *source = modal->findChild<QPlainTextEdit *>();
        QVERIFY(source);
        shown = source->toPlainText();
        // The answer replaces the source before closing, so each way of closing can be checked for
        // whether it applies the edit.
        source->setPlainText(QStringLiteral("<p><b>new</b></p>"));
        if (how == 0)
            modal->close();
        else if (how == 1)
            qobject_cast<QDialog *>(modal)->reject();
        else
            qobject_cast<QDialog *>(modal)->accept();
    } };
    editor.textSource();
    QCOMPARE(answerer.answered, 1);
    QVERIFY(shown.contains(QLatin1String("old")));
    // All three ways of closing apply the edited source, including the bold weight.
    QCOMPARE(editor.toPlainText(), QStringLiteral("new"));
    QCOMPARE(formatAt(editor.textEdit(), 1).fontWeight(), int(QFont::Bold));
    // No dialog is left among the editor's children after it closes.
    QVERIFY(editor.findChildren<QDialog *>().isEmpty());
}

// QTEST_MAIN creates the application object the widgets need and runs the test slots.
QTEST_MAIN(TestStyleEditor)
#include "tst_styleeditor.moc"
