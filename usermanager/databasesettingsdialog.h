/*
 * Declares the login dialog whose results the caller reads after it closes: the tested login, the
 * SQLite file name and whether a test passed.
 */
#ifndef ACCESSDESK_DATABASESETTINGSDIALOG_H
#define ACCESSDESK_DATABASESETTINGSDIALOG_H

#include "definitions.h"

#include <QDialog>

namespace accessdesk {

namespace Ui {
class DatabaseSettingsDialog;
}

// Asks for the database login: "Ok" only after a connection test worked.
class DatabaseSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DatabaseSettingsDialog(int connectionType, QWidget *parent = nullptr);
    ~DatabaseSettingsDialog() override;

    // Filled only by a connection test, with database name "postgres", whether or not that test
    // passed.
    LoginData logindat() const { return m_loginData; }
    QString dbName() const { return m_dbName; }
    // True only when the latest test connected.
    bool isTested() const { return m_tested; }
    Ui::DatabaseSettingsDialog *form() const { return ui; }

public slots:
    void on_pushButton_testConnect_clicked();
    void on_lineEdit_srvAdr_textChanged(const QString &text);
    void on_lineEdit_userName_textChanged(const QString &text);
    void on_lineEdit_userPwd_textChanged(const QString &text);
    void on_lineEdit_dbName_textChanged(const QString &text);
    void on_radioButton_sqlite_clicked(bool checked);
    void on_toolButton_dbName_clicked();
    void accepted();

private:
    void fillFromSettings();
    void updateOkForFile();

    Ui::DatabaseSettingsDialog *ui;
    int m_connectionType;
    bool m_tested = false;
    LoginData m_loginData;
    QString m_dbName;
};

} // namespace accessdesk

#endif
