#include "pageorderdisplay.h"

#include "pageordereditor.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

PageOrderDisplay::PageOrderDisplay(PageOrderEditor *editor, QWidget *parent)
    : QWidget(parent)
    , m_editor(editor)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_line = new QLineEdit(this);
    m_line->setReadOnly(true);
    m_edit = new QToolButton(this);
    m_edit->setText(QStringLiteral("..."));
    row->addWidget(m_line);
    row->addWidget(m_edit);
    connect(m_edit, &QToolButton::clicked, this, [this] {
        if (m_editor)
            m_editor->exec();
    });
}

void PageOrderDisplay::setText(const QString &text)
{
    m_line->setText(text);
}
