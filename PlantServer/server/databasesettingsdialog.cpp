/*
 * Dialog that tests a PostgreSQL login through the shared maintenance connection and lets it be
 * confirmed only after a test passes. The test slot copies the fields into the stored login,
 * reconnects with it and enables OK on success. Every edit of a field disables OK again, so the
 * login read back after accept is the one that connected.
 */
#include "databasesettingsdialog.h"

#include "defaultdatabase.h"
#include "ui_databasesettingsdialog.h"

namespace plantserver {

DatabaseSettingsDialog::DatabaseSettingsDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DatabaseSettingsDialog)
{
    // setupUi also connects the on_<object>_<signal> slots by name; that is how the test button
    // and the edit handlers are reached, while OK and Cancel are wired by hand below.
    ui->setupUi(this);
    ui->pushButton_ok->setEnabled(false);
    connect(ui->pushButton_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->pushButton_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Return belongs to the test, not to a default button
    ui->pushButton_ok->setAutoDefault(false);
    ui->pushButton_cancel->setAutoDefault(false);
    ui->pushButton_testConnect->setAutoDefault(false);
}

void DatabaseSettingsDialog::setLogin(const LoginData &login)
{
    if (!login.serverAdr.isEmpty())
        ui->lineEdit_srvAdr->setText(login.serverAdr);
    // A port of zero or less keeps the spin box's default, but the password is written even when
    // it is empty.
    if (login.serverPort > 0)
        ui->spinBox_srvPort->setValue(login.serverPort);
    if (!login.dbUserName.isEmpty())
        ui->lineEdit_userName->setText(login.dbUserName);
    ui->lineEdit_userPwd->setText(login.dbPassword);
    ui->pushButton_ok->setEnabled(false); // the filled values are not tested yet
}

DatabaseSettingsDialog::~DatabaseSettingsDialog()
{
    delete ui;
}

void DatabaseSettingsDialog::on_pushButton_testConnect_clicked()
{
    // Copied before the test so that logindat returns exactly the values tried, whether or not
    // they connected.
    m_logindat.dbPassword = ui->lineEdit_userPwd->text();
    m_logindat.dbUserName = ui->lineEdit_userName->text();
    m_logindat.serverAdr = ui->lineEdit_srvAdr->text();
    m_logindat.serverPort = ui->spinBox_srvPort->value();

    // An open maintenance connection would answer for the old values: every
    // test logs in anew.
    DefaultDatabase *db = DefaultDatabase::instance();
    db->disconnectDataBase();
    db->setLoginInfo(m_logindat);
    const bool ok = db->connectDataBase();
    ui->label_dbState->setText(ok ? tr("Ok..") : tr("Error !"));
    ui->pushButton_ok->setEnabled(ok);
}

void DatabaseSettingsDialog::on_lineEdit_userPwd_textChanged(const QString &)
{
    ui->pushButton_ok->setEnabled(false);
}

void DatabaseSettingsDialog::on_lineEdit_userName_textChanged(const QString &)
{
    ui->pushButton_ok->setEnabled(false);
}

void DatabaseSettingsDialog::on_lineEdit_srvAdr_textChanged(const QString &)
{
    ui->pushButton_ok->setEnabled(false);
}

void DatabaseSettingsDialog::on_spinBox_srvPort_valueChanged(int)
{
    ui->pushButton_ok->setEnabled(false);
}

} // namespace plantserver
