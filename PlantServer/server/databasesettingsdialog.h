#ifndef PLANTSERVER_DATABASESETTINGSDIALOG_H
#define PLANTSERVER_DATABASESETTINGSDIALOG_H

#include "definitions.h"

#include <QDialog>

namespace plantserver {

namespace Ui {
class DatabaseSettingsDialog;
}

// The PostgreSQL login (address, port, user, password) for the project and
// log databases. It can be confirmed only with values whose connection test
// passed after their last edit; it stores nothing itself.
class DatabaseSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DatabaseSettingsDialog(QWidget *parent = nullptr);
    ~DatabaseSettingsDialog() override;

    // Fills the fields with a saved login; empty fields keep their defaults.
    void setLogin(const LoginData &login);
    // The login of the last test.
    LoginData logindat() const { return m_logindat; }

public slots:
    void on_pushButton_testConnect_clicked();
    void on_lineEdit_userPwd_textChanged(const QString &);
    void on_lineEdit_userName_textChanged(const QString &);
    void on_lineEdit_srvAdr_textChanged(const QString &);
    void on_spinBox_srvPort_valueChanged(int);

private:
    Ui::DatabaseSettingsDialog *ui;
    LoginData m_logindat;
};

} // namespace plantserver

#endif
