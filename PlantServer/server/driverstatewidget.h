#ifndef PLANTSERVER_DRIVERSTATEWIDGET_H
#define PLANTSERVER_DRIVERSTATEWIDGET_H

#include "driverinfo.h"

#include <QByteArray>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

class QProcess;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace plantserver {

namespace Ui {
class DriverStateWidget;
}

// One row of the driver monitor: state text and lamp refreshed every second
// from the process, and the process output for the row's pane. Output is
// drained every second whether or not it is shown, and what waits to be
// shown is bounded, so a chatty driver cannot fill the server's memory.
class DriverStateWidget : public QWidget
{
    Q_OBJECT
public:
    // Lines a pane keeps, and bytes of output kept while the log is not shown.
    static constexpr int MaxPaneLines = 2000;
    static constexpr int MaxPendingBytes = 256 * 1024;

    DriverStateWidget(QTreeWidget *tree, QWidget *parent = nullptr);
    ~DriverStateWidget() override;

    void setDinfo(DriverInfo *dinfo);
    void setOutput(QTextEdit *output);
    void setState(const DriverState &state);
    void setEnableLog(bool enabled) { loggingEnabled = enabled; }
    bool isLogEnabled() const { return loggingEnabled; }

    QString driverName() const;
    QString channelName() const;
    DriverState state() const;
    QProcess *process() const;
    void setProcess(QProcess *process);
    DriverInfo *dinfo() const { return m_dinfo; }
    QTextEdit *output() const { return m_output; }
    QTreeWidgetItem *treeItem() const { return m_treeItem; }
    void setTreeItem(QTreeWidgetItem *item) { m_treeItem = item; }
    QCheckBox *showLogBox() const { return m_showlog; }
    QPushButton *clearButton() const { return m_clearButton; }
    int pendingBytes() const { return m_pending.size(); }

signals:
    void showProcess(DriverStateWidget *row);

public slots:
    void updateDriverState();
    // Appends what the driver wrote since the last read to the pane.
    void readProcessOutput();
    void onCheckBox_showlog_clicked(bool checked);
    void onItemClicked(QTreeWidgetItem *item, int column);

protected:
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // Moves the process's output into m_pending, keeping its newest part.
    void drainOutput();

    Ui::DriverStateWidget *ui;
    DriverInfo *m_dinfo = nullptr;
    QTextEdit *m_output = nullptr;
    QTreeWidgetItem *m_treeItem = nullptr;
    QTreeWidget *m_tree = nullptr;
    // placed in the row's cells, so the tree's viewport is their parent
    QPointer<QCheckBox> m_showlog;
    QPointer<QPushButton> m_clearButton;
    QByteArray m_pending;
    int m_timer = 0;
    bool loggingEnabled = false;
};

} // namespace plantserver

#endif
