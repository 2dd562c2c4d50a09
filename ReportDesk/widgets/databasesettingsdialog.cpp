/*
 * Lets the user choose between an SQLite file and a PostgreSQL login and keeps the result in
 * m_login. The radio slots switch which fields are enabled and set m_login.dbType. For SQLite, Ok
 * is on only while the name field holds an existing file. For PostgreSQL, Ok turns on only after a
 * passed connection test, and any edit to the login fields turns it off again. The browse button
 * uses a replaceable static file chooser.
 */
#include "databasesettingsdialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "projectdatabase.h"
#include "ui_databasesettingsdialog.h"

namespace reportdesk {

namespace {
DatabaseSettingsDialog::FileChooser &fileChooser()
{
    // A function-local static, so the default exists on first use and setFileChooser replaces it
    // for every dialog from then on.
    static DatabaseSettingsDialog::FileChooser chooser
        = [](QWidget *parent, const QString &caption, const QString &dir, const QString &filter) {
              return QFileDialog::getOpenFileName(parent, caption, dir, filter);
          };
    return chooser;
}
} // namespace

void DatabaseSettingsDialog::setFileChooser(FileChooser chooser)
{
    fileChooser() = std::move(chooser);
}

DatabaseSettingsDialog::DatabaseSettingsDialog(LoginData login, int type, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DatabaseSettingsDialog)
{
    ui->setupUi(this);
    // only the port is taken over; the texts come from the fields
    m_login.serverPort = login.serverPort;
    ui->pushButton_ok->setEnabled(false);
    connect(ui->pushButton_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->pushButton_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->lineEdit_userPwd, &QLineEdit::returnPressed, ui->pushButton_testConnect, &QPushButton::click);

    // setChecked does not emit clicked, so the slot is called directly to enable the matching
    // fields and set m_login.dbType.
    if (type == DB_PGSQL) {
        ui->radioButton_pgsql->setChecked(true);
        on_radioButton_pgsql_clicked(true);
        // These setText calls fire the textChanged slots, which keep Ok off until a test passes.
        ui->lineEdit_proDB->setText(login.dbName);
        ui->lineEdit_userPwd->setText(login.dbPassword);
        ui->lineEdit_userName->setText(login.dbUserName);
        ui->lineEdit_srvAdr->setText(login.serverAdr);
    } else {
        ui->radioButton_sqlite->setChecked(true);
        on_radioButton_sqlite_clicked(true);
        // A non-empty name fires on_lineEdit_dbName_textChanged, which judges Ok and stores the
        // name in m_login.dbName.
        ui->lineEdit_dbName->setText(login.dbName);
        updateOkForFile(); // an unchanged (empty) text runs no rule
    }
}

DatabaseSettingsDialog::~DatabaseSettingsDialog()
{
    delete ui;
}

void DatabaseSettingsDialog::on_radioButton_sqlite_clicked(bool checked)
{
    ui->groupBox_srvSettings->setEnabled(!checked);
    ui->lineEdit_dbName->setEnabled(checked);
    ui->toolButton_dbName->setEnabled(checked);
    // The type is set whatever checked is.
    m_login.dbType = DB_SQLITE;
}

void DatabaseSettingsDialog::on_radioButton_pgsql_clicked(bool checked)
{
    ui->lineEdit_dbName->setEnabled(!checked);
    ui->toolButton_dbName->setEnabled(!checked);
    ui->groupBox_srvSettings->setEnabled(checked);
    m_login.dbType = DB_PGSQL;
}

void DatabaseSettingsDialog::updateOkForFile()
{
    const QString name = ui->lineEdit_dbName->text();
    // Example: "/home/u/p.db" enables Ok only when that path is a regular file; a folder or a
    // missing path leaves it off.
    ui->pushButton_ok->setEnabled(!name.isEmpty() && QFileInfo(name).isFile());
}

void DatabaseSettingsDialog::on_lineEdit_dbName_textChanged(const QString &text)
{
    updateOkForFile();
    // The name is stored as typed, even when Ok stays off.
    m_login.dbName = text;
}

void DatabaseSettingsDialog::on_toolButton_dbName_clicked()
{
    // The chooser starts in the home folder and offers only .db files. A cancel returns an empty
    // string and leaves the field as it was.
    const QString chosen = fileChooser()(this, tr("Open DB File"), QDir::homePath(), tr("DB Files (*.db)"));
    if (!chosen.isEmpty())
        ui->lineEdit_dbName->setText(chosen);
    // Called here as well, because setText with an unchanged text emits no textChanged.
    updateOkForFile();
}

// a changed login has to pass the test again
void DatabaseSettingsDialog::on_lineEdit_proDB_textChanged(const QString &)
{
    ui->pushButton_ok->setEnabled(false);
}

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

void DatabaseSettingsDialog::on_pushButton_testConnect_clicked()
{
    // The fields go into m_login before the probe, so a failed test still leaves the typed login
    // there.
    m_login.dbName = ui->lineEdit_proDB->text();
    m_login.dbPassword = ui->lineEdit_userPwd->text();
    m_login.dbUserName = ui->lineEdit_userName->text();
    m_login.serverAdr = ui->lineEdit_srvAdr->text();

    bool ok = false;
    QString error;
    {
        // open and close only: a test must not bring a foreign database's
        // schema up to date
        ProjectDatabase probe(DB_PGSQL, ui->lineEdit_proDB->text());
        // The probe lives in its own block, so it is destroyed right after the test whatever the
        // outcome.
        probe.setLoginInfo(m_login);
        ok = probe.connectOnlyDataBase();
        if (!ok)
            error = probe.lastError();
        probe.disconnectDataBase();
    }
    if (ok) {
        ui->label_dbState->setText(tr("Ok.."));
        ui->pushButton_ok->setEnabled(true);
        // A passed test also sets the type to PostgreSQL.
        m_login.dbType = DB_PGSQL;
    } else {
        ui->label_dbState->setText(tr("Error ! : %1").arg(error));
        ui->pushButton_ok->setEnabled(false);
    }
}

} // namespace reportdesk
