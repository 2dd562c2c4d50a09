#include "mrichtextedit.h"

#include <QTextEdit>
#include <QVBoxLayout>

MRichTextEdit::MRichTextEdit(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setSpacing(1);
    column->setContentsMargins(1, 1, 1, 1);
    m_edit = new QTextEdit(this);
    m_edit->setTabChangesFocus(true);
    column->addWidget(m_edit);
    connect(m_edit, &QTextEdit::textChanged, this, &MRichTextEdit::textChanged);
}

void MRichTextEdit::setText(const QString &text)
{
    if (text.startsWith(QLatin1Char('<')))
        m_edit->setHtml(text);
    else
        m_edit->setPlainText(text);
}

QString MRichTextEdit::toHtml() const
{
    return m_edit->toHtml();
}
