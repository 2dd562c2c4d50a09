/*
 * A dialog around a StyleSheetEditor that validates the text on every change and offers toolbar
 * actions to insert colours and fonts as CSS declarations. Each edit triggers validateStyleSheet.
 * It runs Qt's CSS parser and enables OK only when the text parses as a full sheet or as a bare
 * declaration list. The colour and font actions open the standard pickers and turn the choice into
 * text through insertCssProperty. That method places a declaration on a new line at the end of the
 * cursor's paragraph, indented when it falls inside an open rule.
 */
#include "stylesheeteditordialog.h"

#include "stylesheeteditor.h"

#include <QAction>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>

// Qt's own style sheet parser; private API, tied to the exact Qt version.
#include <QtGui/private/qcssparser_p.h>

StyleSheetEditorDialog::StyleSheetEditorDialog(QWidget *parent, int mode)
    : QDialog(parent)
    , m_editor(new StyleSheetEditor(this))
    , m_buttonBox(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help))
    , m_validityLabel(new QLabel(tr("Valid Style Sheet")))
    , m_addColorAction(new QAction(tr("Add Color..."), this))
    , m_addFontAction(new QAction(tr("Add Font..."), this))
{
    Q_UNUSED(mode)
    setWindowTitle(tr("Edit Style Sheet"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_buttonBox->button(QDialogButtonBox::Help)->setShortcut(QKeySequence::HelpContents);

    m_editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_editor, &QWidget::customContextMenuRequested, this,
            &StyleSheetEditorDialog::slotContextMenuRequested);
    connect(m_editor, &QTextEdit::textChanged, this, &StyleSheetEditorDialog::validateStyleSheet);

    auto *colorMenu = new QMenu(this);
    colorMenu->addAction(QStringLiteral("color"), this, [this] { slotAddColor(QStringLiteral("color")); });
    m_addColorAction->setMenu(colorMenu);
    // Pressing the button itself passes an empty property name, so insertCssProperty puts only the
    // value at the cursor. The menu entry passes "color" instead.
    connect(m_addColorAction, &QAction::triggered, this, [this] { slotAddColor(QString()); });
    connect(m_addFontAction, &QAction::triggered, this, &StyleSheetEditorDialog::slotAddFont);

    auto *toolBar = new QToolBar(this);
    toolBar->addAction(m_addColorAction);
    toolBar->addAction(m_addFontAction);
    // The button itself inserts a bare value, its arrow offers the properties.
    if (auto *colorButton = qobject_cast<QToolButton *>(toolBar->widgetForAction(m_addColorAction)))
        colorButton->setPopupMode(QToolButton::MenuButtonPopup);

    auto *layout = new QGridLayout(this);
    layout->addWidget(toolBar, 0, 0, 1, 2);
    layout->addWidget(m_editor, 1, 0, 1, 2);
    layout->addWidget(m_validityLabel, 2, 0);
    layout->addWidget(m_buttonBox, 2, 1);

    m_editor->setFocus();
}

QString StyleSheetEditorDialog::text() const
{
    return m_editor->toPlainText();
}

void StyleSheetEditorDialog::setText(const QString &text)
{
    m_editor->setPlainText(text);
}

void StyleSheetEditorDialog::setOkButtonEnabled(bool enabled)
{
    m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(enabled);
    // Apply is not among the buttons created here, so button() returns null for it unless a caller
    // adds one through buttonBox().
    if (QPushButton *apply = m_buttonBox->button(QDialogButtonBox::Apply))
        apply->setEnabled(enabled);
}

bool StyleSheetEditorDialog::isStyleSheetValid(const QString &styleSheet)
{
    QCss::StyleSheet sheet;
    QCss::Parser parser(styleSheet);
    // The text is first tried as a complete sheet; for example, "QLabel { color: red; }" passes
    // here.
    if (parser.parse(&sheet, Qt::CaseSensitive))
        return true;
    QCss::StyleSheet wrapped;
    // Otherwise the text is wrapped in a universal selector. A bare list such as "color: red;"
    // becomes "* { color: red;}" and is checked as the body of a rule.
    QCss::Parser declarations(QStringLiteral("* { ") + styleSheet + QLatin1Char('}'));
    return declarations.parse(&wrapped, Qt::CaseSensitive);
}

void StyleSheetEditorDialog::insertCssProperty(const QString &name, const QString &value)
{
    // An empty value inserts nothing. insertFontProperties relies on this to skip text-decoration
    // when the font has neither underline nor strike-out.
    if (value.isEmpty())
        return;

    QTextCursor cursor = m_editor->textCursor();
    if (name.isEmpty()) {
        cursor.insertText(value);
        return;
    }

    // One edit block, so a single undo takes back both the removed selection and the inserted
    // declaration.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    // The end of the paragraph, not of the wrapped screen line, so a long
    // declaration is never split.
    cursor.movePosition(QTextCursor::EndOfBlock);

    const QTextDocument *document = m_editor->document();
    const QTextCursor closing = document->find(QStringLiteral("}"), cursor, QTextDocument::FindBackward);
    const QTextCursor opening = document->find(QStringLiteral("{"), cursor, QTextDocument::FindBackward);
    // Both searches run backward from the paragraph end. The cursor is inside an open rule when
    // the nearest "{" lies after the nearest "}". For example, "QLabel {" on the line above with
    // no "}" after it gives true, and the declaration is indented by a tab.
    const bool inSelector
        = !opening.isNull() && (closing.isNull() || closing.position() < opening.position());

    QString insertion;
    // A non-empty paragraph gets the declaration on a new line after it; an empty one receives it
    // in place.
    if (!cursor.block().text().isEmpty())
        insertion += QLatin1Char('\n');
    if (inSelector)
        insertion += QLatin1Char('\t');
    insertion += name + QStringLiteral(": ") + value + QLatin1Char(';');
    cursor.insertText(insertion);
    cursor.endEditBlock();
}

void StyleSheetEditorDialog::slotAddColor(const QString &property)
{
    const QColor color = QColorDialog::getColor(Qt::white, this, QString(), QColorDialog::ShowAlphaChannel);
    if (!color.isValid())
        return;

    // Opaque colours are written as rgb() and others as rgba() with alpha as an integer from 0 to
    // 255. For example, red at alpha 128 gives "rgba(255, 0, 0, 128)".
    const QString value = color.alpha() == 255
        ? QStringLiteral("rgb(%1, %2, %3)").arg(color.red()).arg(color.green()).arg(color.blue())
        : QStringLiteral("rgba(%1, %2, %3, %4)")
              .arg(color.red())
              .arg(color.green())
              .arg(color.blue())
              .arg(color.alpha());
    insertCssProperty(property, value);
}

void StyleSheetEditorDialog::slotAddFont()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, QFont(), this);
    if (ok)
        insertFontProperties(font);
}

void StyleSheetEditorDialog::insertFontProperties(const QFont &font)
{
    insertCssProperty(QStringLiteral("font-family"), font.family());
    // Only the exact Bold weight is written; any other weight produces no font-weight line.
    if (font.weight() == QFont::Bold)
        insertCssProperty(QStringLiteral("font-weight"), QStringLiteral("bold "));

    switch (font.style()) {
    case QFont::StyleItalic:
        insertCssProperty(QStringLiteral("font-style"), QStringLiteral("italic "));
        break;
    case QFont::StyleOblique:
        insertCssProperty(QStringLiteral("font-style"), QStringLiteral("oblique "));
        break;
    default:
        break;
    }

    // The point size is written with a px unit; for example, a 12-point font gives "font-size:
    // 12px;".
    insertCssProperty(QStringLiteral("font-size"), QString::number(font.pointSize()) + QStringLiteral("px"));

    QStringList decoration;
    if (font.underline())
        decoration << QStringLiteral("underline");
    if (font.strikeOut())
        decoration << QStringLiteral("line-through");
    // Underline and strike-out combine into one value such as "underline line-through".
    insertCssProperty(QStringLiteral("text-decoration"), decoration.join(QLatin1Char(' ')));
}

void StyleSheetEditorDialog::validateStyleSheet()
{
    const bool valid = isStyleSheetValid(m_editor->toPlainText());
    setOkButtonEnabled(valid);
    if (valid) {
        m_validityLabel->setText(tr("Valid Style Sheet"));
        m_validityLabel->setStyleSheet(QStringLiteral("color: green"));
    } else {
        m_validityLabel->setText(tr("Invalid Style Sheet"));
        m_validityLabel->setStyleSheet(QStringLiteral("color: red"));
    }
}

void StyleSheetEditorDialog::slotContextMenuRequested(const QPoint &position)
{
    QMenu *menu = m_editor->createStandardContextMenu();
    menu->addSeparator();
    // popup returns at once and nothing else keeps the menu, so WA_DeleteOnClose deletes it once
    // it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_editor->viewport()->mapToGlobal(position));
}
