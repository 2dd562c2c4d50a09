/*
 * Drives the tag monitor page. setModel wraps the given model in a new case-insensitive
 * TagFilterModel that the view shows, and the filter box is routed by the chosen filter type to a
 * per-column slot that sets the proxy's key column and expression. Column visibility runs through
 * the form's actions: a triggered action shows or hides its column, records it in the visibility
 * map and copies that map into the app settings, and the context menu is built from the same
 * actions.
 */
#include "tagmonitortab.h"

#include "appsettings.h"
#include "tagfiltermodel.h"
#include "tagviewmodel.h"
#include "ui_tagmonitortab.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QRegularExpression>

namespace plantserver {

TagMonitorTab::TagMonitorTab(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::TagMonitorTab)
{
    ui->setupUi(this);
    // Columns keep widths the user can drag.
    ui->treeView_tagMonitor->header()->setSectionResizeMode(QHeaderView::Interactive);
    // Each column's action starts checked and the map records it as shown; the view's columns are
    // not hidden or shown here.
    for (int col = 0; col < TagViewModel::ColumnCount; ++col) {
        columnAction(col)->setChecked(true);
        m_colVisibility.insert(col, true);
    }
}

TagMonitorTab::~TagMonitorTab()
{
    // The column map is copied to the settings before the form is deleted.
    saveSettings();
    // The proxy is created without a parent, so the tab deletes it itself.
    delete m_tfmodel;
    delete ui;
}

QTreeView *TagMonitorTab::tagTable() const
{
    return ui->treeView_tagMonitor;
}

void TagMonitorTab::setModel(QAbstractItemModel *model)
{
    ui->treeView_tagMonitor->setUniformRowHeights(true);
    // Each call replaces the proxy, so its filter and sort start fresh and a pointer from
    // filterModel() taken earlier no longer holds.
    delete m_tfmodel;
    m_tfmodel = new TagFilterModel;
    m_tfmodel->setSourceModel(model);
    m_tfmodel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    ui->treeView_tagMonitor->setModel(m_tfmodel);
}

QAction *TagMonitorTab::columnAction(int col) const
{
    switch (col) {
    case TagViewModel::ColStation:
        return ui->actionShowHide_Station;
    case TagViewModel::ColChannel:
        return ui->actionShowHide_ChannelName;
    case TagViewModel::ColKeywords:
        return ui->actionShowHide_Keywords;
    case TagViewModel::ColTagId:
        return ui->actionShowHide_TagID;
    case TagViewModel::ColTagName:
        return ui->actionShowHide_TagName;
    case TagViewModel::ColDevice:
        return ui->actionShowHide_DeviceAddress;
    case TagViewModel::ColRegister:
        return ui->actionShowHide_RegisterAddress;
    case TagViewModel::ColTime:
        return ui->actionShowHide_Time;
    case TagViewModel::ColCounter:
        return ui->actionShowHide_Counter;
    case TagViewModel::ColValue:
        return ui->actionShowHide_Value;
    }
    // Any column number outside the ten listed gets null.
    return nullptr;
}

// ---------------------------------------------------------------------------
// Filter

void TagMonitorTab::on_lineEdit_filter_textChanged(const QString &text)
{
    // The combo's index is read as a column number, so its entries must be in TagViewModel's
    // column order.
    switch (ui->comboBox_filterType->currentIndex()) {
    case TagViewModel::ColStation:
        lineEdit_station_textChanged(text);
        break;
    case TagViewModel::ColChannel:
        lineEdit_channel_filter_textChanged(text);
        break;
    case TagViewModel::ColKeywords:
        lineEdit_keywords_textChanged(text);
        break;
    case TagViewModel::ColTagId:
        lineEdit_tagId_filter_textChanged(text);
        break;
    case TagViewModel::ColTagName:
        lineEdit_tagName_filter_textChanged(text);
        break;
    case TagViewModel::ColDevice:
        lineEdit_device_filter_textChanged(text);
        break;
    case TagViewModel::ColRegister:
        lineEdit_register_filter_textChanged(text);
        break;
    case TagViewModel::ColValue:
        lineEdit_value_filter_textChanged(text);
        break;
    default:
        break; // Time and Counter keep the filter in force
    }
}

void TagMonitorTab::filterColumn(int col, const QString &text)
{
    // Before setModel there is no proxy and the text is dropped.
    if (!m_tfmodel)
        return;
    m_tfmodel->setFilterKeyColumn(col);
    // The text is a regular expression: empty shows every row, and a half-typed one such as "("
    // hides them all until it is closed.
    m_tfmodel->setFilterRegularExpression(QRegularExpression(text, QRegularExpression::CaseInsensitiveOption));
}

// Each per-column slot fixes its column and passes the text on, whatever filter type is selected.
void TagMonitorTab::lineEdit_station_textChanged(const QString &text)
{
    filterColumn(TagViewModel::ColStation, text);
}

void TagMonitorTab::lineEdit_channel_filter_textChanged(const QString &text)
{
    filterColumn(TagViewModel::ColChannel, text);
}

void TagMonitorTab::lineEdit_keywords_textChanged(const QString &text)
{
    filterColumn(TagViewModel::ColKeywords, text);
}

void TagMonitorTab::lineEdit_tagId_filter_textChanged(const QString &text)
{
    filterColumn(TagViewModel::ColTagId, text);
}

void TagMonitorTab::lineEdit_tagName_filter_textChanged(const QString &text)
{
    filterColumn(TagViewModel::ColTagName, text);
}

void TagMonitorTab::lineEdit_device_filter_textChanged(const QString &text)
{
    filterColumn(TagViewModel::ColDevice, text);
}

void TagMonitorTab::lineEdit_register_filter_textChanged(const QString &text)
{
    filterColumn(TagViewModel::ColRegister, text);
}

void TagMonitorTab::lineEdit_value_filter_textChanged(const QString &text)
{
    filterColumn(TagViewModel::ColValue, text);
}

// ---------------------------------------------------------------------------
// Columns

void TagMonitorTab::showHideColumn(int col, bool checked)
{
    // Each change reaches the settings object at once.
    ui->treeView_tagMonitor->setColumnHidden(col, !checked);
    m_colVisibility.insert(col, checked);
    saveSettings();
}

void TagMonitorTab::updateColVisibility(int col, bool state)
{
    m_colVisibility.insert(col, state);
    // A column with no action is only recorded; one with an action is also shown or hidden.
    if (QAction *action = columnAction(col)) {
        showHideColumn(col, state);
        action->setChecked(state); // toggled, not triggered: no second round
    }
    saveSettings();
}

void TagMonitorTab::setColVisibility(const QMap<int, bool> &colVisibility)
{
    m_colVisibility = colVisibility;
    // Columns missing from the map read as false: a map holding only {0: true} hides every other
    // column.
    for (int col = 0; col < TagViewModel::ColumnCount; ++col)
        updateColVisibility(col, colVisibility.value(col, false));
    saveSettings();
}

// Copies the map into the shared settings object; nothing is read back from it here.
void TagMonitorTab::saveSettings()
{
    AppSettings::data()->colvisibility = m_colVisibility;
}

QMenu *TagMonitorTab::createPopupMenu()
{
    // The menu has no parent; the column actions are only added to it, so deleting the menu leaves
    // them with the tab, while the disabled title goes with the menu.
    auto *menu = new QMenu;
    QAction *title = new QAction(tr("Show/Hide Columns"), menu);
    title->setEnabled(false);
    menu->addAction(title);
    for (int col = 0; col < TagViewModel::ColumnCount; ++col)
        menu->addAction(columnAction(col));
    return menu;
}

void TagMonitorTab::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createPopupMenu();
    // exec blocks until the menu closes; a chosen column action fires its triggered slot before it
    // returns.
    menu->exec(event->globalPos());
    delete menu;
}

// Each action's triggered slot hands on through the matching showHide_ slot to showHideColumn.
void TagMonitorTab::on_actionShowHide_Station_triggered(bool checked)
{
    showHide_Station(checked);
}

void TagMonitorTab::on_actionShowHide_ChannelName_triggered(bool checked)
{
    showHide_ChannelName(checked);
}

void TagMonitorTab::on_actionShowHide_Keywords_triggered(bool checked)
{
    showHide_Keywords(checked);
}

void TagMonitorTab::on_actionShowHide_TagID_triggered(bool checked)
{
    showHide_TagID(checked);
}

void TagMonitorTab::on_actionShowHide_TagName_triggered(bool checked)
{
    showHide_TagName(checked);
}

void TagMonitorTab::on_actionShowHide_DeviceAddress_triggered(bool checked)
{
    showHide_DeviceAddress(checked);
}

void TagMonitorTab::on_actionShowHide_RegisterAddress_triggered(bool checked)
{
    showHide_RegisterAddress(checked);
}

void TagMonitorTab::on_actionShowHide_Time_triggered(bool checked)
{
    showHide_Time(checked);
}

void TagMonitorTab::on_actionShowHide_Counter_triggered(bool checked)
{
    showHide_Counter(checked);
}

void TagMonitorTab::on_actionShowHide_Value_triggered(bool checked)
{
    showHide_Value(checked);
}

// Each showHide_ slot fixes one TagViewModel column and can be called directly as well as from its
// action.
void TagMonitorTab::showHide_Station(bool checked)
{
    showHideColumn(TagViewModel::ColStation, checked);
}

void TagMonitorTab::showHide_ChannelName(bool checked)
{
    showHideColumn(TagViewModel::ColChannel, checked);
}

void TagMonitorTab::showHide_Keywords(bool checked)
{
    showHideColumn(TagViewModel::ColKeywords, checked);
}

void TagMonitorTab::showHide_TagID(bool checked)
{
    showHideColumn(TagViewModel::ColTagId, checked);
}

void TagMonitorTab::showHide_TagName(bool checked)
{
    showHideColumn(TagViewModel::ColTagName, checked);
}

void TagMonitorTab::showHide_DeviceAddress(bool checked)
{
    showHideColumn(TagViewModel::ColDevice, checked);
}

void TagMonitorTab::showHide_RegisterAddress(bool checked)
{
    showHideColumn(TagViewModel::ColRegister, checked);
}

void TagMonitorTab::showHide_Time(bool checked)
{
    showHideColumn(TagViewModel::ColTime, checked);
}

void TagMonitorTab::showHide_Counter(bool checked)
{
    showHideColumn(TagViewModel::ColCounter, checked);
}

void TagMonitorTab::showHide_Value(bool checked)
{
    showHideColumn(TagViewModel::ColValue, checked);
}

} // namespace plantserver
