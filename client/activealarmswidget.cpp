/*
 * Shows the active alarms through an AlarmFilterModel stacked on the alarm handler's display
 * model. The filter line sets a case-insensitive pattern on the column picked in the type box. The
 * four export buttons write the proxy's rows with hidden columns left out. The context menu
 * remembers the right-clicked alarm's id for the acknowledge and open-page actions, and both
 * actions go to the AlarmHandler singleton. Most slots are wired by object name, so widget names
 * and slot names must stay in step.
 */
#include "activealarmswidget.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include "ackalarmdialog.h"
#include "activealarmsfiltermodel.h"
#include "alarmfiltermodel.h"
#include "alarmhandler.h"
#include "exportfilename.h"
#include "mtreeview.h"

namespace station {

namespace {

// One chooser serves every widget in the process and is built on first use. setSaveChooser
// replaces it for all of them.
ActiveAlarmsWidget::SaveChooser &saveChooser()
{
    static ActiveAlarmsWidget::SaveChooser chooser
        = [](QWidget *parent, const QString &caption, const QString &dir, const QString &filter) {
              return QFileDialog::getSaveFileName(parent, caption, dir, filter);
          };
    return chooser;
}

// Each filter entry filters the column it names.
const int kFilterColumns[] = { 3, 4, 5, 6, 7, 8, 0, 10, 11 };

const char kButtonStyle[] = "QToolButton { border: none; background: none; color: black; font: 12px \"Arial\"; }"
                            "QToolButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                            "stop:0 rgba(255, 254, 228, 255), stop:0.4 rgba(255, 233, 168, 255), "
                            "stop:0.42 rgba(255, 215, 103, 255), stop:1 rgba(255, 230, 159, 255)); }"
                            "QToolButton:pressed { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                            "stop:0 rgba(255, 217, 170, 255), stop:0.4 rgba(255, 187, 110, 255), "
                            "stop:0.42 rgba(255, 171, 63, 255), stop:1 rgba(254, 225, 122, 255)); }"
                            "QToolButton:checked { border: none; background: none; }";

} // namespace

void ActiveAlarmsWidget::setSaveChooser(SaveChooser chooser)
{
    // Passing an empty function puts the QFileDialog chooser back, so a caller can undo its
    // replacement by passing {}.
    saveChooser() = chooser ? std::move(chooser)
                            : [](QWidget *parent, const QString &caption, const QString &dir, const QString &filter) {
                                  return QFileDialog::getSaveFileName(parent, caption, dir, filter);
                              };
}

int ActiveAlarmsWidget::filterColumnOf(int entry)
{
    // Maps a filter-type entry to a model column through kFilterColumns. Entry 0 "ID" gives 3,
    // entry 4 "Name" gives 7, and entry 6 "State" gives 0. Any index outside the 9 entries, such
    // as -1 from an emptied box, falls back to 7.
    return entry >= 0 && entry < int(sizeof kFilterColumns / sizeof *kFilterColumns) ? kFilterColumns[entry] : 7;
}

ActiveAlarmsWidget::ActiveAlarmsWidget(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(tr("Form"));
    resize(815, 492);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto *label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    label->setPixmap(QPixmap(QStringLiteral(":/images/filter.png")));
    comboBox_filterType = new QComboBox(this);
    comboBox_filterType->setObjectName(QStringLiteral("comboBox_filterType"));
    comboBox_filterType->addItems({ tr("ID"), tr("Station"), tr("Channel"), tr("Class"), tr("Name"),
        tr("Description"), tr("State"), tr("Tag Name"), tr("Event Time") });
    // "Name" is preselected here, before connectSlotsByName runs. No slot fires for it, so the
    // filter column is set by hand further down.
    comboBox_filterType->setCurrentIndex(4);
    lineEdit_filter = new QLineEdit(this);
    lineEdit_filter->setObjectName(QStringLiteral("lineEdit_filter"));
    auto *exportPanel = new QWidget(this);
    exportPanel->setObjectName(QStringLiteral("widget_fileExport"));
    exportPanel->setMinimumWidth(50);
    auto *exportGrid = new QGridLayout(exportPanel);
    exportGrid->setObjectName(QStringLiteral("gridLayout_3"));
    exportGrid->setSpacing(0);
    exportGrid->setContentsMargins(0, 0, 0, 0);
    const struct {
        const char *name;
        const char *icon;
        const char *tip;
    } buttons[] = {
        { "toolButton_export_filter_period_html", ":/images/html-icon.png", QT_TR_NOOP("Export to Html") },
        { "toolButton_export_filter_period_xml", ":/images/xml-icon.png", QT_TR_NOOP("Export to Xml") },
        { "toolButton_export_filter_period_excell", ":/images/xlsx-icon.png", QT_TR_NOOP("Export to Excel") },
        { "toolButton_export_filter_period_csv", ":/images/csv-icon.png", QT_TR_NOOP("Export to CSV") },
    };
    int col = 0;
    for (const auto &b : buttons) {
        auto *button = new QToolButton(exportPanel);
        // These object names are what tie each button to its
        // on_toolButton_export_filter_period_*_clicked slot in the header.
        button->setObjectName(QLatin1String(b.name));
        button->setIcon(QIcon(QLatin1String(b.icon)));
        button->setIconSize(QSize(32, 32));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // The tips are marked with QT_TR_NOOP and translated here at run time.
        button->setToolTip(tr(b.tip));
        button->setStyleSheet(QLatin1String(kButtonStyle));
        exportGrid->addWidget(button, 0, col++);
    }
    // The trailing spacer keeps the export icons packed to the left.
    exportGrid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, col);
    checkBox_disableSound = new QCheckBox(tr("Disable Alarm Sound"), this);
    checkBox_disableSound->setObjectName(QStringLiteral("checkBox_disableSound"));
    treeView_alarmBanner = new MTreeView(this);
    treeView_alarmBanner->setObjectName(QStringLiteral("treeView_alarmBanner"));
    treeView_alarmBanner->setAlternatingRowColors(true);
    grid->addWidget(label, 0, 0);
    grid->addWidget(comboBox_filterType, 0, 1);
    grid->addWidget(lineEdit_filter, 0, 2);
    grid->addWidget(exportPanel, 0, 3);
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 4);
    grid->addWidget(checkBox_disableSound, 0, 5);
    grid->addWidget(treeView_alarmBanner, 1, 0, 1, 6);

    AlarmHandler *handler = AlarmHandler::instance();
    // The proxy's source is the handler's alarm display model. The tree view and every export read
    // from this proxy, so both see the same filtered and sorted rows.
    proxy = new AlarmFilterModel(this, AlarmFilterModel::AllColumns);
    proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    proxy->setFilterColumn(filterColumnOf(comboBox_filterType->currentIndex()));
    proxy->setSourceModel(handler->getActiveAlarmsFilterModel());
    treeView_alarmBanner->setModel(proxy);
    treeView_alarmBanner->setContextMenuPolicy(Qt::CustomContextMenu);
    treeView_alarmBanner->setSortingEnabled(true);
    treeView_alarmBanner->showGrids();
    treeView_alarmBanner->header()->setSectionResizeMode(QHeaderView::Interactive);

    // The menu and both actions are parented to the tree view, so they are destroyed along with
    // it.
    contextMenu = new QMenu(treeView_alarmBanner);
    ackAction = new QAction(QIcon(QStringLiteral(":/images/imageNotFound.png")), tr("Acknowledge the alarm"),
        treeView_alarmBanner);
    goStationAction = new QAction(QIcon(QStringLiteral(":/images/imageNotFound.png")), tr("Open station page"),
        treeView_alarmBanner);
    contextMenu->addAction(ackAction);
    contextMenu->addAction(goStationAction);
    connect(treeView_alarmBanner, &QWidget::customContextMenuRequested, this,
        &ActiveAlarmsWidget::onCustomContextMenu);
    connect(ackAction, &QAction::triggered, this, &ActiveAlarmsWidget::onAckAction);
    connect(goStationAction, &QAction::triggered, this, &ActiveAlarmsWidget::onGoStationAction);
    // Each alarm list the handler applies re-lays the view through onModelSet.
    connect(handler, &AlarmHandler::modelset, this, &ActiveAlarmsWidget::onModelSet);
    QMetaObject::connectSlotsByName(this);
}

void ActiveAlarmsWidget::setHiddenColumns(const QList<int> &columns)
{
    // Only hides columns: a column not in the list keeps whatever state it had.
    for (int c : columns)
        treeView_alarmBanner->setColumnHidden(c, true);
}

QList<int> ActiveAlarmsWidget::getHiddenColumns() const
{
    QList<int> hidden;
    // Counts the proxy's columns, so a view with no model reports nothing hidden.
    const int n = treeView_alarmBanner->model() ? treeView_alarmBanner->model()->columnCount() : 0;
    for (int c = 0; c < n; ++c) {
        if (treeView_alarmBanner->isColumnHidden(c))
            hidden.append(c);
    }
    return hidden;
}

void ActiveAlarmsWidget::on_lineEdit_filter_textChanged(const QString &text)
{
    // The text is taken as a regular expression and matched without regard to case. An empty text
    // keeps every row.
    proxy->setFilterRegExp(text);
}

void ActiveAlarmsWidget::on_comboBox_filterType_currentIndexChanged(int index)
{
    proxy->setFilterColumn(filterColumnOf(index));
}

void ActiveAlarmsWidget::on_checkBox_disableSound_clicked(bool checked)
{
    // The switch is held by the AlarmHandler singleton, not by this widget.
    AlarmHandler::instance()->setSoundDisabled(checked);
}

bool ActiveAlarmsWidget::prepareMenu(const QPoint &pos)
{
    const QModelIndex index = treeView_alarmBanner->indexAt(pos);
    if (!index.isValid())
        return false;
    // Id and state are read from siblings in the same proxy row, so sorting and filtering cannot
    // mix rows. selectedAlarmId keeps the id for the action slots, which receive no position.
    selectedAlarmId = index.sibling(index.row(), ActiveAlarmsFilterModel::IdColumn).data().toString().toInt();
    const QString state = index.sibling(index.row(), ActiveAlarmsFilterModel::StateColumn).data().toString();
    // Acknowledging is offered only when the state text equals the translated triggered word. The
    // display model shows that word for every state except 0 and 2.
    ackAction->setEnabled(state == QCoreApplication::translate("QIdentityProxyModel", "ALARM TRIGGERED"));
    goStationAction->setEnabled(true);
    return true;
}

void ActiveAlarmsWidget::onCustomContextMenu(const QPoint &pos)
{
    // A right-click beside the rows opens no menu.
    if (prepareMenu(pos))
        contextMenu->exec(treeView_alarmBanner->viewport()->mapToGlobal(pos));
}

void ActiveAlarmsWidget::onAckAction()
{
    // The id is copied before the dialog's event loop starts, and it is sent only if the operator
    // confirms.
    const int alarmId = selectedAlarmId;
    AckAlarmDialog dialog;
    if (dialog.exec() == QDialog::Accepted)
        AlarmHandler::instance()->setAlarmAckowledged(alarmId, dialog.ackMessage());
}

void ActiveAlarmsWidget::onGoStationAction()
{
    AlarmHandler::instance()->goAlarmStation(selectedAlarmId);
}

void ActiveAlarmsWidget::onModelSet()
{
    // On the first list only, the columns are sized to their contents, and those widths are read
    // back. The header then switches to Interactive and each width is set again, so the user can
    // drag the columns afterwards.
    if (firstModelSet) {
        QHeaderView *header = treeView_alarmBanner->header();
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        QList<int> widths;
        for (int c = 0; c < header->count(); ++c)
            widths.append(header->sectionSize(c));
        header->setSectionResizeMode(QHeaderView::Interactive);
        for (int c = 0; c < widths.size(); ++c)
            header->resizeSection(c, widths.at(c));
        firstModelSet = false;
    }
    // Repaints the view so that cells changed in place show at once.
    treeView_alarmBanner->viewport()->update();
    // once for the widget's life, however many lists arrive
    connect(proxy, &QAbstractItemModel::dataChanged, this, &ActiveAlarmsWidget::onModelChanged, Qt::UniqueConnection);
}

void ActiveAlarmsWidget::onModelChanged(const QModelIndex &, const QModelIndex &, const QVector<int> &)
{
    // Runs on every data change the proxy reports, once onModelSet has connected it.
    treeView_alarmBanner->arrangeColumnWidths();
}

void ActiveAlarmsWidget::exportTo(ExportFormat format, const QString &filter)
{
    const QString caption = tr("Save File");
    // The dialog opens in the home folder. Its result passes through exportFileName together with
    // the format, and an empty result ends the export without writing anything.
    const QString file
        = reportdesk::exportFileName(this, caption, format, saveChooser()(this, caption, QDir::homePath(), filter));
    if (file.isEmpty())
        return;
    // the rows as filtered and sorted, the texts as shown; the result is not reported
    ReportEngine::exportModelTo(format, proxy, file, getHiddenColumns());
}

} // namespace station
