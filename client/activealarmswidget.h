#ifndef STATION_ACTIVEALARMSWIDGET_H
#define STATION_ACTIVEALARMSWIDGET_H

#include <QModelIndex>
#include <QVector>
#include <QWidget>

#include <functional>

#include "reportengine.h"

class AlarmFilterModel;
class MTreeView;
class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;

namespace station {

// The active alarms table: filter line and column, exports, the alarm sound
// switch, and a context menu to acknowledge an alarm or open its tag's page.
class ActiveAlarmsWidget : public QWidget {
    Q_OBJECT

public:
    explicit ActiveAlarmsWidget(QWidget *parent = nullptr);

    // The save chooser (parent, caption, folder, filter) -> path or "" when
    // cancelled; QFileDialog unless replaced.
    using SaveChooser = std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;
    static void setSaveChooser(SaveChooser chooser);

    void setHiddenColumns(const QList<int> &columns);
    QList<int> getHiddenColumns() const;
    MTreeView *treeView() const { return treeView_alarmBanner; }
    QMenu *menu() const { return contextMenu; }
    // The filter column of each entry of the filter-type box, in order.
    static int filterColumnOf(int entry);

private slots:
    void on_lineEdit_filter_textChanged(const QString &text);
    void on_comboBox_filterType_currentIndexChanged(int index);
    void on_checkBox_disableSound_clicked(bool checked);
    void on_toolButton_export_filter_period_csv_clicked() { exportTo(FILE_CSV, tr("CSV File (*.csv)")); }
    void on_toolButton_export_filter_period_excell_clicked() { exportTo(FILE_XLSX, tr("XLSX File (*.xlsx)")); }
    void on_toolButton_export_filter_period_xml_clicked() { exportTo(FILE_XML, tr("XML File (*.xml)")); }
    void on_toolButton_export_filter_period_html_clicked() { exportTo(FILE_HTML, tr("HTML File (*.html)")); }

public slots:
    void onCustomContextMenu(const QPoint &pos);
    void onAckAction();
    void onGoStationAction();
    void onModelSet();
    void onModelChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles);

private:
    void exportTo(ExportFormat format, const QString &filter);
    // Decides what the menu offers for the row at pos; false when no row is there.
    bool prepareMenu(const QPoint &pos);

    AlarmFilterModel *proxy;
    MTreeView *treeView_alarmBanner;
    QComboBox *comboBox_filterType;
    QLineEdit *lineEdit_filter;
    QCheckBox *checkBox_disableSound;
    QMenu *contextMenu;
    QAction *ackAction;
    QAction *goStationAction;
    int selectedAlarmId = -1;
    bool firstModelSet = true;

    friend class ActiveAlarmsWidgetTest;
};

} // namespace station

#endif
