#ifndef ACCESSDESK_NEWUSERDIALOG_H
#define ACCESSDESK_NEWUSERDIALOG_H

#include "datacontainers.h"

#include <QDialog>

class QDialogButtonBox;
class QLineEdit;
class QSpinBox;

namespace accessdesk {

// Collects a new user's data; OK only with a name, a surname, a user name and
// two equal passwords. Writes nothing itself.
class NewUserDialog : public QDialog
{
    Q_OBJECT
public:
    explicit NewUserDialog(QWidget *parent = nullptr);

    QString uname() const;
    // The typed password is not hashed here.
    UserData_t user();
    bool checkValid();

public slots:
    void on_lineEdit_pwd_textChanged(const QString &text);
    void on_lineEdit_pwd2_textChanged(const QString &text);
    void on_line_uname_textChanged(const QString &);
    void on_line_name_textChanged(const QString &);
    void on_line_surname_textChanged(const QString &);

private:
    QLineEdit *field(const char *name, const QString &label, int row);

    QString m_pwd;
    QString m_pwd2;
    UserData_t m_user;
    QWidget *m_fields;
    QLineEdit *line_uname;
    QLineEdit *line_name;
    QLineEdit *line_surname;
    QSpinBox *spin_priLevel;
    QLineEdit *lineEdit_pwd;
    QLineEdit *lineEdit_pwd2;
    QLineEdit *line_email;
    QLineEdit *line_phoneNumber;
    QDialogButtonBox *buttonBox;
};

} // namespace accessdesk

#endif
