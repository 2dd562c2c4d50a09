/*
 * Builds a two-row password form whose OK is enabled only while both edits hold the same non-empty
 * text. The two textChanged slots, connected by object name, cache the texts in m_pwd and m_pwd2
 * and call check(); pwd() returns the cached first text. The password label and edit get a tooltip
 * built from AppSettings::defaultPassword().
 */
#include "pwdchangedialog.h"

#include "appsettings.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace accessdesk {

PwdChangeDialog::PwdChangeDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PwdChangeDialog"));
    setWindowTitle(tr("Change Password"));
    resize(264, 108);
    auto *form = new QFormLayout(this);
    auto *label_4 = new QLabel(tr("Password"), this);
    label_4->setObjectName(QStringLiteral("label_4"));
    line_password = new QLineEdit(this);
    line_password->setObjectName(QStringLiteral("line_password"));
    // typed characters stay hidden, as in the new-user dialog
    line_password->setEchoMode(QLineEdit::Password);
    auto *label_5 = new QLabel(tr("Confirm Password"), this);
    label_5->setObjectName(QStringLiteral("label_5"));
    line_passwordConf = new QLineEdit(this);
    line_passwordConf->setObjectName(QStringLiteral("line_passwordConf"));
    line_passwordConf->setEchoMode(QLineEdit::Password);
    form->addRow(label_4, line_password);
    form->addRow(label_5, line_passwordConf);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    form->addRow(buttonBox);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The same tooltip goes on the label and on the edit, so hovering either shows it.
    const QString tip = tr("Default :  \"%1\"").arg(AppSettings::defaultPassword());
    label_4->setToolTip(tip);
    line_password->setToolTip(tip);

    // Runs after both edits are named so that on_line_password_textChanged and
    // on_line_passwordConf_textChanged get connected.
    QMetaObject::connectSlotsByName(this);
    // Both edits start empty and check() runs only on text changes, so OK must start disabled
    // here.
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
}

void PwdChangeDialog::on_line_password_textChanged(const QString &text)
{
    m_pwd = text;
    check();
}

void PwdChangeDialog::on_line_passwordConf_textChanged(const QString &text)
{
    m_pwd2 = text;
    check();
}

// E.g. "abc" and "abc" enables OK; "abc" and "abd", or two empty texts, disable it.
void PwdChangeDialog::check()
{
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(m_pwd == m_pwd2 && !m_pwd.isEmpty());
}

} // namespace accessdesk
