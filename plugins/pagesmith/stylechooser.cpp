/*
 * A compact editor for one style sheet value: a line edit, a button that opens the full style
 * sheet editor dialog and a button that empties the line. Every change to the line, whether typed,
 * cleared or taken from the dialog, is re-emitted as textChanged. The exception is text given to
 * setStyleSheet, which records the value and blocks the line's signals while showing it.
 */
#include "stylechooser.h"

#include "stylesheeteditordialog.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QToolButton>

StyleChooser::StyleChooser(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Form"));
    resize(190, 26);
    auto *row = new QHBoxLayout(this);
    row->setSpacing(1);
    row->setContentsMargins(3, 0, 3, 0);
    m_line = new QLineEdit(this);
    m_line->setObjectName(QStringLiteral("lineEdit_style"));
    m_select = new QToolButton(this);
    m_select->setObjectName(QStringLiteral("toolButton_selectStyle"));
    m_select->setText(QStringLiteral("..."));
    m_clear = new QToolButton(this);
    m_clear->setObjectName(QStringLiteral("toolButton_clearStyle"));
    m_clear->setText(QStringLiteral("..."));
    // The host's image, registered by its core library.
    m_clear->setIcon(QIcon(QStringLiteral(":/core/images/clean_pane_small.png")));
    row->addWidget(m_line);
    row->addWidget(m_select);
    row->addWidget(m_clear);
    connect(m_line, &QLineEdit::textChanged, this, &StyleChooser::textChanged);
    connect(m_select, &QToolButton::clicked, this, &StyleChooser::on_toolButton_selectStyle_clicked);
    connect(m_clear, &QToolButton::clicked, this, &StyleChooser::on_toolButton_clearStyle_clicked);
}

void StyleChooser::setStyleSheet(const QString &styleSheet)
{
    m_styleSheet = styleSheet;
    const QSignalBlocker block(m_line);
    m_line->setText(styleSheet);
}

void StyleChooser::on_toolButton_selectStyle_clicked()
{
    // Owned by the chooser; the guard notices when the chooser went away
    // while the dialog ran.
    QPointer<StyleSheetEditorDialog> dialog = new StyleSheetEditorDialog(this, StyleSheetEditorDialog::ModeItem);
    dialog->setText(m_line->text());
    const int result = dialog->exec();
    // exec runs a nested event loop. If the chooser, the dialog's parent, was deleted meanwhile,
    // it took the dialog along and the guard reads null, so no member may be touched.
    if (!dialog)
        return;
    // The text is read before the delete. Only an accepted edit reaches the line, and that emits
    // textChanged through the line's connection; a cancelled one leaves everything as it was.
    const QString text = dialog->text();
    delete dialog;
    if (result == QDialog::Accepted)
        m_line->setText(text);
}

void StyleChooser::on_toolButton_clearStyle_clicked()
{
    m_line->clear();
}
