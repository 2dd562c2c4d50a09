/*
 * Page that pairs each driver row with an output pane kept at the same index in the stacked
 * widget. addLine takes a record and builds its row and pane. Clicks on a row switch the stack to
 * that row's pane through getProcess, and the enable box turns output reading on or off for every
 * row. clearAll tears everything down and is also run by the destructor.
 */
#include "drivermonitor.h"

#include "driverinfo.h"
#include "driverstatewidget.h"
#include "ui_drivermonitor.h"

#include <QTextEdit>

namespace plantserver {

DriverMonitor::DriverMonitor(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::DriverMonitor)
{
    ui->setupUi(this);
    // Applies the box's initial state to the table and the pane stack before any row exists.
    on_checkBox_enable_clicked(ui->checkBox_enable->isChecked());
}

DriverMonitor::~DriverMonitor()
{
    // Rows and panes live in widgets owned by ui, so they are removed before ui is deleted.
    clearAll();
    delete ui;
}

QTreeWidget *DriverMonitor::driverTable() const
{
    return ui->DriverTable;
}

QStackedWidget *DriverMonitor::debugStack() const
{
    return ui->stackedWidget_debug;
}

QCheckBox *DriverMonitor::enableBox() const
{
    return ui->checkBox_enable;
}

DriverStateWidget *DriverMonitor::addLine(DriverInfo *info)
{
    m_driverInfoList.append(info);
    auto *row = new DriverStateWidget(ui->DriverTable, this);
    row->setDinfo(info);
    // a row added while the monitor is on reads its output like the others
    row->setEnableLog(ui->checkBox_enable->isChecked());
    connect(row, &DriverStateWidget::showProcess, this, &DriverMonitor::getProcess);

    auto *pane = new QTextEdit(this);
    pane->append(info->DriverName + info->ChannelFile);
    row->setOutput(pane);
    // The row's constructor has already added its tree item, so count minus one is the new row's
    // position, which keeps pane n with row n.
    ui->stackedWidget_debug->insertWidget(ui->DriverTable->topLevelItemCount() - 1, pane);

    widgetList.append(row);
    return row;
}

void DriverMonitor::startMonitoring()
{
    QList<int> sizes = ui->splitter->sizes();
    if (sizes.size() >= 2) {
        sizes[0] = int(width() / 0.3);
        sizes[1] = int(width() / 0.7);
        ui->splitter->setSizes(sizes);
    }
    if (!widgetList.isEmpty())
        getProcess(widgetList.first());
}

void DriverMonitor::clearAll()
{
    while (!widgetList.isEmpty()) {
        DriverStateWidget *row = widgetList.takeFirst();
        // The item and the pane are read from the row before it is deleted, because they are
        // reached only through it.
        QTreeWidgetItem *item = row->treeItem();
        QTextEdit *pane = row->output();
        delete row;
        delete item;
        if (pane) {
            ui->stackedWidget_debug->removeWidget(pane);
            delete pane;
        }
    }
    qDeleteAll(m_driverInfoList);
    m_driverInfoList.clear();
    m_currentDrivWid = nullptr;
}

void DriverMonitor::getProcess(DriverStateWidget *row)
{
    m_currentDrivWid = row;
    if (row && row->output())
        ui->stackedWidget_debug->setCurrentWidget(row->output());
}

void DriverMonitor::on_checkBox_enable_clicked(bool checked)
{
    for (DriverStateWidget *row : qAsConst(widgetList))
        row->setEnableLog(checked);
    ui->DriverTable->setEnabled(checked);
    ui->stackedWidget_debug->setEnabled(checked);
}

} // namespace plantserver
