#include "userrightswidget.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QToolButton>

UserRightsWidget::UserRightsWidget(QWidget *parent)
    : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 1, 0, 1);
    m_rights = new QLineEdit(QStringLiteral("0"), this);
    m_rights2 = new QLineEdit(QStringLiteral("0"), this);
    for (QLineEdit *line : {m_rights, m_rights2}) {
        line->setEnabled(false);
        line->setReadOnly(true);
        line->hide();
    }
    m_edit = new QToolButton(this);
    m_edit->setText(QStringLiteral("..."));
    grid->addWidget(m_rights, 0, 0);
    grid->addWidget(m_rights2, 0, 1);
    grid->addWidget(m_edit, 0, 2);
}

void UserRightsWidget::setProject(ProjectDeck::ZentriplexProject *project)
{
    m_project = project;
}

void UserRightsWidget::setRights(const qint64 &rights)
{
    m_rights->setText(QString::number(rights));
}

void UserRightsWidget::setRights2(const qint64 &rights2)
{
    m_rights2->setText(QString::number(rights2));
}

qint64 UserRightsWidget::rights() const
{
    return m_rights->text().toLongLong();
}

qint64 UserRightsWidget::rights2() const
{
    return m_rights2->text().toLongLong();
}
