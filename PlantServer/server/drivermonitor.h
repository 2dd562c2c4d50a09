#ifndef PLANTSERVER_DRIVERMONITOR_H
#define PLANTSERVER_DRIVERMONITOR_H

#include <QList>
#include <QWidget>

class QCheckBox;
class QStackedWidget;
class QTreeWidget;

namespace plantserver {

namespace Ui {
class DriverMonitor;
}
class DriverInfo;
class DriverStateWidget;

// The "Driver Monitor" page: one row per driver process of the last Start,
// each with an output pane; pane n belongs to row n.
class DriverMonitor : public QWidget
{
    Q_OBJECT
public:
    explicit DriverMonitor(QWidget *parent = nullptr);
    ~DriverMonitor() override;

    // Takes ownership of the record.
    DriverStateWidget *addLine(DriverInfo *info);
    void startMonitoring();
    // Removes every row with its pane and record (Stop deletes the processes).
    void clearAll();
    QList<DriverInfo *> driverInfoList() const { return m_driverInfoList; }
    QList<DriverStateWidget *> rows() const { return widgetList; }
    DriverStateWidget *currentRow() const { return m_currentDrivWid; }

    QTreeWidget *driverTable() const;
    QStackedWidget *debugStack() const;
    QCheckBox *enableBox() const;

public slots:
    void getProcess(DriverStateWidget *row);
    void on_checkBox_enable_clicked(bool checked);

private:
    Ui::DriverMonitor *ui;
    QList<DriverStateWidget *> widgetList;
    QList<DriverInfo *> m_driverInfoList;
    DriverStateWidget *m_currentDrivWid = nullptr;
};

} // namespace plantserver

#endif
