/*
 * Holds two access rights masks as decimal text in hidden, read-only line edits, so the ... button
 * is the only visible part. A click opens UserRightsDialog loaded from that text. On OK it writes
 * the dialog's masks back and emits valueChanged. setRights and setRights2 write the text without
 * emitting.
 */
#include "userrightswidget.h"

#include "userrightsdialog.h"
#include "zentriplexproject.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QToolButton>

#include <memory>

UserRightsWidget::UserRightsWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("UserRightsWidget"));
    resize(195, 22);
    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 1, 0, 1);
    m_rights = new QLineEdit(QStringLiteral("0"), this);
    m_rights->setObjectName(QStringLiteral("lineEdit_rightsValue"));
    m_rights2 = new QLineEdit(QStringLiteral("0"), this);
    m_rights2->setObjectName(QStringLiteral("lineEdit_rightsValue2"));
    for (QLineEdit *line : {m_rights, m_rights2}) {
        line->setEnabled(false);
        line->setReadOnly(true);
        line->hide();
    }
    m_edit = new QToolButton(this);
    m_edit->setObjectName(QStringLiteral("toolButton_rightEdit"));
    m_edit->setText(QStringLiteral("..."));
    grid->addWidget(m_rights, 0, 0);
    grid->addWidget(m_rights2, 0, 1);
    grid->addWidget(m_edit, 0, 2);
    connect(m_edit, &QToolButton::clicked, this, &UserRightsWidget::on_toolButton_rightEdit_clicked);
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
    // The text is parsed without a check, so anything that is not a decimal number reads as 0.
    return m_rights->text().toLongLong();
}

qint64 UserRightsWidget::rights2() const
{
    return m_rights2->text().toLongLong();
}

void UserRightsWidget::on_toolButton_rightEdit_clicked()
{
    auto dialog = std::make_unique<UserRightsDialog>(m_project.data());
    dialog->updateRights(m_rights->text());
    dialog->updateRights2(m_rights2->text());
    // exec runs a nested event loop, so the widget is watched through a QPointer and checked
    // before any member is touched.
    const QPointer<UserRightsWidget> self(this);
    // The panel may go while the dialog runs.
    if (dialog->exec() != QDialog::Accepted || !self)
        return;
    const qint64 rights = dialog->rights();
    const qint64 rights2 = dialog->rights2();
    // The masks are read before the dialog is destroyed. The texts are updated before the signal,
    // so receivers that call rights() see the new values.
    dialog.reset();
    m_rights->setText(QString::number(rights));
    m_rights2->setText(QString::number(rights2));
    emit valueChanged(rights, rights2);
}
