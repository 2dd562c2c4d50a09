/*
 * Runs the login dialog. For PostgreSQL, the typed server login must pass a test connection before
 * OK is enabled, and a passing test is written into the shared settings at once. For SQLite, OK is
 * enabled once the named file exists. Editing the address, user name, password or file name
 * disables OK again until the login is tested or the file checked anew.
 */
#include "databasesettingsdialog.h"

#include "appsettings.h"
#include "defaultdatabase.h"
#include "mainwindow.h"
#include "ui_databasesettingsdialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace accessdesk {

DatabaseSettingsDialog::DatabaseSettingsDialog(int connectionType, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DatabaseSettingsDialog)
    , m_connectionType(connectionType)
{
    ui->setupUi(this);
    ui->pushButton_ok->setEnabled(false);
    connect(ui->pushButton_ok, &QPushButton::clicked, this, &QDialog::accept);
    // OK both accepts the dialog and saves the settings through accepted().
    connect(ui->pushButton_ok, &QPushButton::clicked, this, &DatabaseSettingsDialog::accepted);
    connect(ui->pushButton_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the password field runs the connection test.
    connect(ui->lineEdit_userPwd, &QLineEdit::returnPressed, ui->pushButton_testConnect, &QPushButton::click);
    // The connection type fixes the form: SQLite disables the server settings and the type choice,
    // and PostgreSQL disables the file fields.
    if (connectionType == DB_SQLITE) {
        ui->groupBox_srvSettings->setEnabled(false);
        ui->radioButton->setEnabled(false);
        ui->radioButton_sqlite->setChecked(true);
    } else {
        ui->radioButton_sqlite->setEnabled(false);
        ui->lineEdit_dbName->setEnabled(false);
        ui->toolButton_dbName->setEnabled(false);
    }
    fillFromSettings();
}

// The login the program was started with (switches over the stored one), so
// that a missing password is all there is left to type.
void DatabaseSettingsDialog::fillFromSettings()
{
    const LoginData &login = AppSettings::data()->loginData;
    if (m_connectionType == DB_SQLITE) {
        ui->lineEdit_dbName->setText(login.dbName);
        // The stored file name alone can enable OK when it names an existing file.
        updateOkForFile();
        return;
    }
    if (!login.serverAdr.isEmpty())
        ui->lineEdit_srvAdr->setText(login.serverAdr);
    if (login.serverPort > 0) // 0: no port given, the form's default stands
        ui->spinBox_srvPort->setValue(login.serverPort);
    if (!login.dbUserName.isEmpty())
        ui->lineEdit_userName->setText(login.dbUserName);
}

DatabaseSettingsDialog::~DatabaseSettingsDialog()
{
    delete ui;
}

void DatabaseSettingsDialog::on_pushButton_testConnect_clicked()
{
    // The test connects to the "postgres" maintenance database, so it checks only the server, port
    // and credentials, not whether the project database exists.
    m_loginData.dbName = QStringLiteral("postgres");
    m_loginData.dbPassword = ui->lineEdit_userPwd->text();
    m_loginData.dbUserName = ui->lineEdit_userName->text();
    m_loginData.serverAdr = ui->lineEdit_srvAdr->text();
    m_loginData.serverPort = ui->spinBox_srvPort->value();
    m_loginData.dbType = DB_PGSQL;

    DefaultDatabase *maintenance = DefaultDatabase::instance();
    // An open connection would pass the test whatever was typed.
    maintenance->disconnectDataBase();
    const bool ok = maintenance->setLoginInfo(m_loginData) && maintenance->connectDataBase();
    m_tested = ok;
    ui->pushButton_ok->setEnabled(ok);
    if (!ok) {
        ui->label_dbState->setText(tr("Error !"));
        return;
    }
    ui->label_dbState->setText(tr("Ok.."));
    // A passing test copies the login into the shared settings and writes them. The password is
    // therefore remembered even if the dialog is then cancelled; the database name is not copied.
    LoginData &login = AppSettings::data()->loginData;
    login.serverAdr = m_loginData.serverAdr;
    login.serverPort = m_loginData.serverPort;
    login.dbUserName = m_loginData.dbUserName;
    login.dbPassword = m_loginData.dbPassword;
    AppSettings::writeSettings();
    MainWindow::tellPasswordNotice();
}

// Each of these edits withdraws the result that OK showed, while m_tested stays as the last test
// left it.
void DatabaseSettingsDialog::on_lineEdit_srvAdr_textChanged(const QString &)
{
    ui->pushButton_ok->setEnabled(false);
}

void DatabaseSettingsDialog::on_lineEdit_userName_textChanged(const QString &)
{
    ui->pushButton_ok->setEnabled(false);
}

void DatabaseSettingsDialog::on_lineEdit_userPwd_textChanged(const QString &)
{
    ui->pushButton_ok->setEnabled(false);
}

void DatabaseSettingsDialog::on_lineEdit_dbName_textChanged(const QString &text)
{
    ui->pushButton_ok->setEnabled(false);
    // m_dbName keeps the typed or chosen SQLite file, which the caller reads through dbName().
    m_dbName = text;
}

void DatabaseSettingsDialog::on_radioButton_sqlite_clicked(bool checked)
{
    ui->groupBox_srvSettings->setEnabled(!checked);
}

void DatabaseSettingsDialog::on_toolButton_dbName_clicked()
{
    const QString file =
        QFileDialog::getOpenFileName(this, tr("Open DB File"), QDir::homePath(), tr("DB Files (*.db)"));
    if (!file.isEmpty())
        ui->lineEdit_dbName->setText(file);
    // Runs even when the file dialog is cancelled, re-checking what the field already holds.
    updateOkForFile();
}

void DatabaseSettingsDialog::updateOkForFile()
{
    // OK needs an existing regular file; a directory or a missing path keeps it disabled.
    ui->pushButton_ok->setEnabled(QFileInfo(ui->lineEdit_dbName->text()).isFile());
}

void DatabaseSettingsDialog::accepted()
{
    AppSettings::writeSettings();
    MainWindow::tellPasswordNotice();
}

} // namespace accessdesk
