/*
 * Wraps the designer-made Control page. It starts with the debug pane and the channel-load
 * progress bar hidden, hands its widgets out through accessors and turns Start, Stop and Restart
 * clicks into signals. The clear buttons and the debug checkbox act only on the page itself.
 */
#include "generaltab.h"

#include "serverresources.h"
#include "ui_generaltab.h"

namespace plantserver {

GeneralTab::GeneralTab(QWidget *parent)
    : QWidget(parent)
    , ui((initServerResources(), new Ui::GeneralTab))
{
    ui->setupUi(this);
    ui->widget_debug->hide();
    ui->progressBar_loadChannels->hide();
}

GeneralTab::~GeneralTab()
{
    // The tab owns the Ui object through this plain pointer, so it deletes it here.
    delete ui;
}

QPlainTextEdit *GeneralTab::console() const
{
    return ui->plainTextEdit;
}

QPlainTextEdit *GeneralTab::verbose() const
{
    return ui->plainTextEdit_verbose;
}

QPushButton *GeneralTab::startBut() const
{
    return ui->pushButton_start;
}

QPushButton *GeneralTab::stopBut() const
{
    return ui->pushButton_stop;
}

QPushButton *GeneralTab::restartBut() const
{
    return ui->pushButton_restart;
}

QCheckBox *GeneralTab::dbgVerbose() const
{
    return ui->checkBox_dbgVerbose;
}

QProgressBar *GeneralTab::chLoadProgress() const
{
    return ui->progressBar_loadChannels;
}

void GeneralTab::setActiveConnectionsCount(int count)
{
    ui->label_activeConnections->setText(QString::number(count));
}

void GeneralTab::on_pushButton_start_clicked()
{
    emit startClicked();
}

void GeneralTab::on_pushButton_stop_clicked()
{
    emit stopClicked();
}

void GeneralTab::on_pushButton_restart_clicked()
{
    emit restartClicked();
}

void GeneralTab::on_pushButton_clear_clicked()
{
    ui->plainTextEdit->clear();
}

void GeneralTab::on_checkBox_dbgVerbose_clicked(bool checked)
{
    // Only a user click toggles the pane: setChecked from code, for example through dbgVerbose(),
    // does not emit clicked.
    ui->widget_debug->setVisible(checked);
}

void GeneralTab::on_pushButton_clear_debug_clicked()
{
    ui->plainTextEdit_verbose->clear();
}

} // namespace plantserver
