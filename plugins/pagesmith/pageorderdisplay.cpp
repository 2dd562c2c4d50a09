/*
 * Shows the page order as read-only text next to a button that refreshes the page order dialog and
 * opens it; the text itself is set from outside through setText.
 */
#include "pageorderdisplay.h"

#include "pageordereditor.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

PageOrderDisplay::PageOrderDisplay(PageOrderEditor *editor, QWidget *parent)
    : QWidget(parent)
    , m_editor(editor)
{
    setObjectName(QStringLiteral("PageOrderDisplay"));
    resize(189, 24);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_line = new QLineEdit(this);
    m_line->setObjectName(QStringLiteral("lineEdit_pagePlace"));
    m_line->setReadOnly(true);
    m_edit = new QPushButton(this);
    m_edit->setObjectName(QStringLiteral("pushButton_sortPages"));
    m_edit->setIcon(QIcon(QStringLiteral(":/images/sort.png")));
    m_edit->setMaximumWidth(30);
    grid->addWidget(m_line, 0, 0);
    grid->addWidget(m_edit, 0, 1);
    connect(m_edit, &QPushButton::clicked, this, &PageOrderDisplay::on_pushButton_sortPages_clicked);
}

void PageOrderDisplay::setText(const QString &text)
{
    m_line->setText(text);
}

QString PageOrderDisplay::text() const
{
    return m_line->text();
}

void PageOrderDisplay::on_pushButton_sortPages_clicked()
{
    // The editor is held through a QPointer, so once the editor is destroyed a click does nothing.
    if (!m_editor)
        return;
    // The list is rebuilt just before the modal run so that it shows the page tree as it is now.
    m_editor->updateList();
    m_editor->exec();
}
