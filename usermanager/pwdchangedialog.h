#ifndef ACCESSDESK_PWDCHANGEDIALOG_H
#define ACCESSDESK_PWDCHANGEDIALOG_H

#include <QDialog>

class QDialogButtonBox;
class QLineEdit;

namespace accessdesk {

// Asks for a new password twice; OK only for two equal, non-empty texts.
class PwdChangeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PwdChangeDialog(QWidget *parent = nullptr);

    QString pwd() const { return m_pwd; }

public slots:
    void on_line_password_textChanged(const QString &text);
    void on_line_passwordConf_textChanged(const QString &text);

private:
    void check();

    QString m_pwd;
    QString m_pwd2;
    QLineEdit *line_password;
    QLineEdit *line_passwordConf;
    QDialogButtonBox *buttonBox;
};

} // namespace accessdesk

#endif
