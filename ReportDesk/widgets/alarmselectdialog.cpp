/*
 * Lets the user move alarms from the shared alarm tree, which holds class rows with alarm
 * children, into the favourite list model. The tree is filtered by alarm name as the user types.
 * Add copies the selected alarm rows into the list as id and name pairs, and Remove or the Delete
 * key drops list rows. The constructor strips the list's check boxes with hideChecks(true) and
 * keeps each state by id; AlarmlistDialog restores them with hideChecks(false) before this dialog
 * is destroyed. The destructor clears the tree's filter.
 */
#include "alarmselectdialog.h"

#include <QAction>
#include <QGridLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

#include "alarmfiltermodel.h"

AlarmSelectDialog::AlarmSelectDialog(AlarmFilterModel *allAlarms, QStandardItemModel *list, QWidget *parent)
    : QDialog(parent)
    , allAlarmsModel(allAlarms)
    , listModel(list)
{
    resize(572, 476);
    setWindowTitle(tr("Add Alarms to List"));
    auto *grid = new QGridLayout(this);
    lineEdit_filter = new QLineEdit(this);
    lineEdit_filter->setObjectName(QStringLiteral("lineEdit_filter"));
    treeView_alltags = new QTreeView(this);
    treeView_alltags->setObjectName(QStringLiteral("treeView_alltags"));
    auto *add = new QPushButton(tr("Add  >"), this);
    add->setObjectName(QStringLiteral("pushButton_addTags"));
    auto *remove = new QPushButton(tr("< Remove"), this);
    remove->setObjectName(QStringLiteral("pushButton_remove"));
    listView_selecteds = new QListView(this);
    listView_selecteds->setObjectName(QStringLiteral("listView_selecteds"));
    auto *done = new QPushButton(tr("Done"), this);
    done->setObjectName(QStringLiteral("pushButton_done"));
    done->setMinimumWidth(150);
    done->setAutoDefault(false);
    auto *buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    grid->addWidget(lineEdit_filter, 0, 0);
    grid->addWidget(treeView_alltags, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(listView_selecteds, 1, 2);
    grid->addWidget(done, 2, 0, 1, 3, Qt::AlignHCenter);

    hideChecks(true);
    if (allAlarmsModel) {
        // The filter column is set on the shared model, so it stays for that model's later users.
        allAlarmsModel->setFilterColumn(1);
        treeView_alltags->setModel(allAlarmsModel);
        allAlarmsModel->setHeaderData(0, Qt::Horizontal, tr("Class"));
        allAlarmsModel->setHeaderData(1, Qt::Horizontal, tr("AlarmName"));
    }
    treeView_alltags->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listView_selecteds->setModel(listModel);
    listView_selecteds->setModelColumn(1);
    listView_selecteds->setSelectionMode(QAbstractItemView::ExtendedSelection);

    deleteAction = new QAction(QIcon(QStringLiteral(":/images/remove-icon.png")), tr("Delete Alarm"), this);
    deleteAction->setShortcut(QKeySequence::Delete);
    // The action belongs to the list view, so its Delete shortcut removes the selected list rows.
    listView_selecteds->addAction(deleteAction);
    connect(deleteAction, &QAction::triggered, this, &AlarmSelectDialog::onDeleteTag);
    QMetaObject::connectSlotsByName(this);
}

AlarmSelectDialog::~AlarmSelectDialog()
{
    // the alarm tree is shared: leave it unfiltered for its next user
    if (allAlarmsModel)
        allAlarmsModel->setFilterRegExp(QString());
}

void AlarmSelectDialog::hideChecks(bool hide)
{
    if (!listModel)
        return;
    for (int r = 0; r < listModel->rowCount(); ++r) {
        const QModelIndex name = listModel->index(r, 1);
        QMap<int, QVariant> roles = listModel->itemData(name);
        const int id = listModel->index(r, 0).data().toString().toInt();
        if (hide) {
            bool isInt = false;
            const int state = roles.value(Qt::CheckStateRole).toInt(&isInt);
            // A missing or non-integer state is kept as 0, which is Qt::Unchecked.
            checkStates.insert(id, isInt ? state : 0);
            roles.remove(Qt::CheckStateRole);
        } else {
            // Rows added since hiding have no saved state and come back unchecked; for example, id
            // 12 saved as 2 comes back as Qt::Checked.
            roles.insert(Qt::CheckStateRole, checkStates.value(id, 0));
        }
        // setItemData adds roles only: clear first so a dropped role goes
        listModel->clearItemData(name);
        listModel->setItemData(name, roles);
        if (!hide) {
            // Makes the restored box toggleable by the user again.
            if (QStandardItem *item = listModel->itemFromIndex(name))
                item->setCheckable(true);
        }
    }
}

QModelIndexList AlarmSelectDialog::selectedTags() const
{
    return listView_selecteds->selectionModel() ? listView_selecteds->selectionModel()->selectedIndexes()
                                                : QModelIndexList();
}

void AlarmSelectDialog::on_lineEdit_filter_textChanged(const QString &text)
{
    if (!allAlarmsModel)
        return;
    allAlarmsModel->setFilterRegExp(text);
    // Expands every class so the matching alarms under it can be seen.
    treeView_alltags->expandAll();
}

void AlarmSelectDialog::on_pushButton_addTags_clicked()
{
    QItemSelectionModel *selection = treeView_alltags->selectionModel();
    if (!selection || !selection->hasSelection())
        return;
    // selectedIndexes has one index per selected cell, so a row can come twice;
    // addIndexIntoSelecteds drops the repeats by id.
    for (const QModelIndex &index : selection->selectedIndexes()) {
        bool isInt = false;
        // Cells whose text reads as the integer -1 are skipped.
        if (index.data().toString().toInt(&isInt) == -1 && isInt)
            continue;
        if (!index.parent().isValid())
            continue; // a class row
        addIndexIntoSelecteds(index);
    }
}

void AlarmSelectDialog::addIndexIntoSelecteds(const QModelIndex &index)
{
    if (!listModel || !index.isValid())
        return;
    const QString id = index.sibling(index.row(), 0).data().toString();
    const QString name = index.sibling(index.row(), 1).data().toString();
    // A linear scan by id text keeps each alarm in the list only once.
    for (int r = 0; r < listModel->rowCount(); ++r) {
        if (listModel->index(r, 0).data().toString() == id)
            return;
    }
    auto *idItem = new QStandardItem(id);
    idItem->setEditable(false);
    auto *nameItem = new QStandardItem(name);
    nameItem->setEditable(false);
    // New rows carry no check state until hideChecks(false) gives them one.
    listModel->appendRow({ idItem, nameItem });
}

void AlarmSelectDialog::onDeleteTag()
{
    const QModelIndexList selected = selectedTags();
    if (selected.isEmpty() || !listModel)
        return;
    QList<int> rows;
    for (const QModelIndex &index : selected) {
        // A row selected through several cells is counted once.
        if (!rows.contains(index.row()))
            rows.append(index.row());
    }
    // Rows are removed from highest to lowest so each removal leaves the remaining row numbers
    // valid: rows 1 and 3 remove 3 first, then 1.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int r : rows)
        listModel->removeRow(r);
}

void AlarmSelectDialog::on_pushButton_remove_clicked()
{
    onDeleteTag();
}

void AlarmSelectDialog::on_pushButton_done_clicked()
{
    // Closes with result 1, which exec returns.
    done(1);
}
