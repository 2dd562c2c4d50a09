/*
 * Declares the tag monitor page widget, which owns its form and the filter proxy between the live
 * tag model and the tree view. Filter text arrives through one slot per column, and column
 * visibility through one triggered slot per show/hide action, each handing on to private helpers
 * that set the proxy or hide the column. The column-to-visible map is kept here and copied into
 * the app settings on each change.
 */
#ifndef PLANTSERVER_TAGMONITORTAB_H
#define PLANTSERVER_TAGMONITORTAB_H

#include <QMap>
#include <QWidget>

class QAbstractItemModel;
class QAction;
class QMenu;
class QTreeView;

namespace plantserver {

namespace Ui {
class TagMonitorTab;
}
class TagFilterModel;

// The "Tag Monitor" page: the live tag table behind a one-column filter,
// with a column menu whose choice is kept in the server settings.
class TagMonitorTab : public QWidget
{
    Q_OBJECT
public:
    explicit TagMonitorTab(QWidget *parent = nullptr);
    ~TagMonitorTab() override;

    QTreeView *tagTable() const;
    // Null until setModel, and replaced by each later call.
    TagFilterModel *filterModel() const { return m_tfmodel; }
    void setModel(QAbstractItemModel *model);

    // Applies a whole map; columns it lacks are hidden.
    void setColVisibility(const QMap<int, bool> &colVisibility);
    QMap<int, bool> colVisibility() const { return m_colVisibility; }
    // Records one column and, where it has an action, shows or hides it and updates the action's
    // check mark.
    void updateColVisibility(int col, bool state);
    void saveSettings();

    // The column menu; the caller deletes it.
    QMenu *createPopupMenu();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

public slots:
    // Routes the text by the filter type combo to one of the column slots below.
    void on_lineEdit_filter_textChanged(const QString &text);
    void lineEdit_station_textChanged(const QString &text);
    void lineEdit_channel_filter_textChanged(const QString &text);
    void lineEdit_keywords_textChanged(const QString &text);
    void lineEdit_tagId_filter_textChanged(const QString &text);
    void lineEdit_tagName_filter_textChanged(const QString &text);
    void lineEdit_device_filter_textChanged(const QString &text);
    void lineEdit_register_filter_textChanged(const QString &text);
    void lineEdit_value_filter_textChanged(const QString &text);

    void on_actionShowHide_Station_triggered(bool checked);
    void on_actionShowHide_ChannelName_triggered(bool checked);
    void on_actionShowHide_Keywords_triggered(bool checked);
    void on_actionShowHide_TagID_triggered(bool checked);
    void on_actionShowHide_TagName_triggered(bool checked);
    void on_actionShowHide_DeviceAddress_triggered(bool checked);
    void on_actionShowHide_RegisterAddress_triggered(bool checked);
    void on_actionShowHide_Time_triggered(bool checked);
    void on_actionShowHide_Counter_triggered(bool checked);
    void on_actionShowHide_Value_triggered(bool checked);

    void showHide_Station(bool checked);
    void showHide_ChannelName(bool checked);
    void showHide_Keywords(bool checked);
    void showHide_TagID(bool checked);
    void showHide_TagName(bool checked);
    void showHide_DeviceAddress(bool checked);
    void showHide_RegisterAddress(bool checked);
    void showHide_Time(bool checked);
    void showHide_Counter(bool checked);
    void showHide_Value(bool checked);

private:
    // the column's action, by column number
    QAction *columnAction(int col) const;
    void filterColumn(int col, const QString &text);
    void showHideColumn(int col, bool checked);

    // The generated form, created in the constructor and deleted in the destructor.
    Ui::TagMonitorTab *ui;
    TagFilterModel *m_tfmodel = nullptr;
    // Column number to whether it is shown.
    QMap<int, bool> m_colVisibility;
};

} // namespace plantserver

#endif
