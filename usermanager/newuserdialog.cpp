/*
 * Builds the new-user form in code: an image column, then a grid of labelled fields, with OK
 * disabled until checkValid passes. connectSlotsByName links each on_<objectName>_textChanged slot
 * to the edit with that object name, so field() must name every edit before that call. Each change
 * to the two password edits, the user name, the name or the surname reruns checkValid, which turns
 * OK on or off. user() copies the field texts into m_user when asked; the dialog writes nothing to
 * a database.
 */
#include "newuserdialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace accessdesk {

namespace {
// the width of the users table's text columns
const int MaxTextLength = 30;
}

NewUserDialog::NewUserDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("NewUserDialog"));
    setWindowTitle(tr("New User"));
    resize(534, 446);
    auto *grid = new QGridLayout(this);
    auto *image = new QLabel(this);
    image->setPixmap(QPixmap(QStringLiteral(":/general/images/new-user.png")));
    grid->addWidget(image, 0, 0, Qt::AlignTop);
    m_fields = new QWidget(this);
    auto *fields = new QGridLayout(m_fields);
    grid->addWidget(m_fields, 0, 1);

    // field() adds its row to the layout of m_fields, so the QGridLayout made on m_fields just
    // above must exist before the first call.
    line_uname = field("line_uname", tr("Username"), 0);
    line_name = field("line_name", tr("Name"), 1);
    line_surname = field("line_surname", tr("Surname"), 2);
    spin_priLevel = new QSpinBox(m_fields);
    spin_priLevel->setObjectName(QStringLiteral("spin_priLevel"));
    // Uses the same 0 to 256 range as the privilege spin box on the user edit page.
    spin_priLevel->setRange(0, 256);
    auto *priLabel = new QLabel(tr("Privilege Level"), m_fields);
    priLabel->setBuddy(spin_priLevel);
    fields->addWidget(priLabel, 3, 0);
    fields->addWidget(spin_priLevel, 3, 1);
    lineEdit_pwd = field("lineEdit_pwd", tr("Password"), 4);
    lineEdit_pwd->setEchoMode(QLineEdit::Password);
    // field() capped this edit at MaxTextLength; 32767, QLineEdit's default limit, lifts that cap
    // so passwords are not cut at 30 characters.
    lineEdit_pwd->setMaxLength(32767);
    lineEdit_pwd2 = field("lineEdit_pwd2", tr("Password(Confirm)"), 5);
    lineEdit_pwd2->setEchoMode(QLineEdit::Password);
    lineEdit_pwd2->setMaxLength(32767);
    line_email = field("line_email", tr("Email"), 6);
    // These are real texts, not placeholders, so user() returns them unchanged unless they are
    // edited.
    line_email->setText(QStringLiteral("name@example.com"));
    line_phoneNumber = field("line_phoneNumber", tr("Phone Number"), 7);
    line_phoneNumber->setText(QStringLiteral("+90-0000-0000000"));
    fields->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 8, 0);

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    grid->addWidget(buttonBox, 1, 1);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    setTabOrder(line_uname, line_name);
    setTabOrder(line_name, line_surname);
    setTabOrder(line_surname, spin_priLevel);
    setTabOrder(spin_priLevel, lineEdit_pwd);
    setTabOrder(lineEdit_pwd, lineEdit_pwd2);
    setTabOrder(lineEdit_pwd2, line_email);
    setTabOrder(line_email, line_phoneNumber);

    // Must come after every object name is set, or the on_..._textChanged slots find no sender.
    QMetaObject::connectSlotsByName(this);
    // No textChanged has fired yet and all required fields are empty, so OK starts off; only the
    // slots turn it on.
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
}

// Makes an edit limited to MaxTextLength characters with a buddy label, so the label's mnemonic
// focuses the edit, and puts them in columns 0 and 1 of the given row.
QLineEdit *NewUserDialog::field(const char *name, const QString &label, int row)
{
    auto *edit = new QLineEdit(m_fields);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(MaxTextLength);
    auto *text = new QLabel(label, m_fields);
    text->setBuddy(edit);
    auto *grid = static_cast<QGridLayout *>(m_fields->layout());
    grid->addWidget(text, row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

QString NewUserDialog::uname() const
{
    return line_uname->text();
}

// Sets active to true and project to 0; other UserData_t members keep whatever m_user already
// held, and the caller fills create date, rights and the digest.
UserData_t NewUserDialog::user()
{
    m_user.active = true;
    m_user.firstname = line_name->text();
    m_user.lastname = line_surname->text();
    m_user.privilegelevel = spin_priLevel->value();
    m_user.phonenumber = line_phoneNumber->text();
    m_user.email = line_email->text();
    m_user.username = line_uname->text();
    m_user.password = lineEdit_pwd->text();
    m_user.project = 0;
    return m_user;
}

// The passwords come from m_pwd and m_pwd2, cached by the slots, not from the edits. E.g. "ab" and
// "ab" with an empty surname gives false and OK stays off.
bool NewUserDialog::checkValid()
{
    // blanks count: nothing is trimmed
    const bool ok = m_pwd == m_pwd2 && !m_pwd.isEmpty() && !line_uname->text().isEmpty()
                    && !line_name->text().isEmpty() && !line_surname->text().isEmpty();
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(ok);
    return ok;
}

// The cache is updated before checking, so checkValid sees the new text.
void NewUserDialog::on_lineEdit_pwd_textChanged(const QString &text)
{
    m_pwd = text;
    checkValid();
}

void NewUserDialog::on_lineEdit_pwd2_textChanged(const QString &text)
{
    m_pwd2 = text;
    checkValid();
}

void NewUserDialog::on_line_uname_textChanged(const QString &)
{
    checkValid();
}

void NewUserDialog::on_line_name_textChanged(const QString &)
{
    checkValid();
}

void NewUserDialog::on_line_surname_textChanged(const QString &)
{
    checkValid();
}

} // namespace accessdesk
