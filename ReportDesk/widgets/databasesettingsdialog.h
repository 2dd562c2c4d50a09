#ifndef REPORTDESK_DATABASESETTINGSDIALOG_H
#define REPORTDESK_DATABASESETTINGSDIALOG_H

#include <QDialog>

#include <functional>

#include "definitions.h"

namespace reportdesk {

namespace Ui {
class DatabaseSettingsDialog;
}

// Names the project database to read: an existing SQLite file, or a
// PostgreSQL login that passed "Test Connection". Ok is on only then.
class DatabaseSettingsDialog : public QDialog {
    Q_OBJECT

public:
    // type 1 is PostgreSQL, anything else SQLite; the login's port comes back
    // unchanged.
    DatabaseSettingsDialog(LoginData login, int type, QWidget *parent = nullptr);
    ~DatabaseSettingsDialog() override;

    LoginData logindat() const { return m_login; }
    int dbType() const { return m_login.dbType; }

    // The open-file chooser (parent, caption, folder, filter) -> the chosen
    // path or "" when cancelled; QFileDialog unless replaced.
    using FileChooser = std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;
    static void setFileChooser(FileChooser chooser);

private slots:
    void on_radioButton_sqlite_clicked(bool checked);
    void on_radioButton_pgsql_clicked(bool checked);
    void on_lineEdit_dbName_textChanged(const QString &text);
    void on_toolButton_dbName_clicked();
    void on_lineEdit_proDB_textChanged(const QString &text);
    void on_lineEdit_srvAdr_textChanged(const QString &text);
    void on_lineEdit_userName_textChanged(const QString &text);
    void on_lineEdit_userPwd_textChanged(const QString &text);
    void on_pushButton_testConnect_clicked();

private:
    void updateOkForFile();

    Ui::DatabaseSettingsDialog *ui;
    LoginData m_login;
};

} // namespace reportdesk

#endif
