/*
 * Wraps the export dialog's designer form; the bar's maximum is set before its value, since a
 * value beyond the old maximum would be ignored.
 */
#include "exportprogressdialog.h"

#include "ui_exportprogressdialog.h"

ExportProgressDialog::ExportProgressDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ExportProgressDialog)
{
    ui->setupUi(this);
}

ExportProgressDialog::~ExportProgressDialog()
{
    delete ui;
}

void ExportProgressDialog::setProgressState(int cur, int tot)
{
    ui->progressBar->setMaximum(tot);
    ui->progressBar->setValue(cur);
}

void ExportProgressDialog::on_pushButton_cancel_clicked()
{
    m_isCancelled = true;
}
