/*
 * Shows the favourite alarm list, a QStandardItemModel of id and name rows, through a filtering
 * proxy that lists the names only. Typing filters the list by name, and the check-all box sets the
 * check state of every row. The add button opens AlarmSelectDialog to change the list, after which
 * the ids in the list are written to reporter.ini.
 */
#include "alarmlistdialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "alarmfiltermodel.h"
#include "alarmselectdialog.h"

AlarmlistDialog::AlarmlistDialog(QStandardItemModel *list, AlarmFilterModel *allAlarms, QWidget *parent)
    : QDialog(parent)
    , listModel(list)
    , allAlarmsModel(allAlarms)
    , listProxy(new AlarmFilterModel(this, AlarmFilterModel::FirstTwoColumns))
{
    resize(328, 481);
    setWindowTitle(tr("Select Alarms"));
    auto *outer = new QVBoxLayout(this);
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("widget"));
    panel->setStyleSheet(QStringLiteral("QWidget#widget {background-color: #7986CB;}"));
    auto *grid = new QGridLayout(panel);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    grid->setSpacing(2);
    grid->setContentsMargins(2, 2, 2, 2);
    lineEdit = new QLineEdit(panel);
    lineEdit->setObjectName(QStringLiteral("lineEdit"));
    lineEdit->setPlaceholderText(tr("Write alarm name to filter"));
    auto *line = new QFrame(panel);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    checkBox_checkAll = new QCheckBox(tr("Check/Uncheck All"), panel);
    checkBox_checkAll->setObjectName(QStringLiteral("checkBox_checkAll"));
    checkBox_checkAll->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);"));
    listView_taglist = new QListView(panel);
    listView_taglist->setObjectName(QStringLiteral("listView_taglist"));
    auto *addTags = new QPushButton(tr("Add/Remove tags to list"), panel);
    addTags->setObjectName(QStringLiteral("pushButton_addTags"));
    grid->addWidget(lineEdit, 1, 0, 1, 2);
    grid->addWidget(line, 2, 0);
    grid->addWidget(checkBox_checkAll, 2, 1);
    grid->addWidget(listView_taglist, 3, 0, 1, 2);
    grid->addWidget(addTags, 6, 0, 1, 2);
    auto *close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("pushButton_close"));
    outer->addWidget(panel);
    outer->addWidget(close);

    // The proxy filters on column 1, the names, without regard to case, and the view shows that
    // same column. The filter column is set before any pattern, so the first pattern already uses
    // it.
    listProxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    listProxy->setFilterColumn(1);
    listProxy->setSourceModel(listModel);
    listView_taglist->setModel(listProxy);
    listView_taglist->setModelColumn(1);
    QMetaObject::connectSlotsByName(this);
}

void AlarmlistDialog::on_pushButton_close_clicked()
{
    // Closes with result 1, which exec returns to the caller.
    done(1);
}

void AlarmlistDialog::on_lineEdit_textChanged(const QString &text)
{
    // The text is a regular expression, so "." or "(" act as pattern syntax, and empty text shows
    // all rows.
    listProxy->setFilterRegExp(text);
}

void AlarmlistDialog::on_checkBox_checkAll_clicked(bool checked)
{
    if (!listModel)
        return;
    // every row, the filtered-out ones too
    for (int r = 0; r < listModel->rowCount(); ++r)
        listModel->setData(listModel->index(r, 1), checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

void AlarmlistDialog::on_pushButton_addTags_clicked()
{
    if (!allAlarmsModel || !listModel)
        return;
    // Has no parent, so it opens as its own top-level window.
    AlarmSelectDialog picker(allAlarmsModel, listModel, nullptr);
    picker.exec();
    // The picker hid the check boxes when it was built; this restores them from the states it
    // kept, so it must run while the picker still exists.
    picker.hideChecks(false);
    saveSelectedListModel();
}

void AlarmlistDialog::saveSelectedListModel()
{
    if (!listModel)
        return;
    // A relative file name, resolved against the working directory.
    QSettings settings(QStringLiteral("reporter.ini"), QSettings::IniFormat);
    QStringList ids;
    // Saves the id of every row, checked or not, and replaces the stored list; check states are
    // not saved.
    for (int r = 0; r < listModel->rowCount(); ++r)
        ids << listModel->index(r, 0).data().toString();
    settings.setValue(QStringLiteral("favalarms"), ids);
}
