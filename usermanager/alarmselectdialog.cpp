/*
 * Shows every alarm in the left tree and the user's subscribed alarms in the right tree, each with
 * class items at the top and alarm rows under them. Each add or remove runs one database statement
 * per alarm and only then changes the shared item model, so the right tree follows the database. A
 * failed statement shows a warning and reloads both trees from the database. The add and remove
 * buttons, the views' own subscribe and unsubscribe signals, and the done button are the entry
 * points.
 */
#include "alarmselectdialog.h"

#include "projectdatabase.h"
#include "subscriptiontreeview.h"
#include "tagchannelitemmodel.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QSpacerItem>
#include <QStandardItemModel>

namespace accessdesk {

AlarmSelectDialog::AlarmSelectDialog(ProjectDatabase *db, int userId, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_userId(userId)
{
    // The form must exist before the trees load. The selection model is connected afterwards
    // because setModel in loadTrees can replace it.
    buildForm();
    loadTrees();
    connect(treeView_allalarms->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &AlarmSelectDialog::itemAllAlarmsSelected);
    connect(treeView_allalarms, &SubscriptionTreeView::subscribeAlarmToUser, this,
            &AlarmSelectDialog::on_pushButton_addAlarms_clicked);
    connect(treeView_subscribedAlarms, &SubscriptionTreeView::unsubscribeAlarmFromUser, this,
            &AlarmSelectDialog::on_pushButton_removeAlarms_clicked);
    setWindowState(windowState() | Qt::WindowMaximized);
}

void AlarmSelectDialog::buildForm()
{
    setObjectName(QStringLiteral("AlarmSelectDialog"));
    setWindowTitle(tr("Alarm Subscriptions"));
    resize(779, 374);
    auto *grid = new QGridLayout(this);
    lineEdit_filterAllAlarms = new QLineEdit(this);
    lineEdit_filterAllAlarms->setObjectName(QStringLiteral("lineEdit_filterAllAlarms"));
    lineEdit_filterSubscribedAlarms = new QLineEdit(this);
    lineEdit_filterSubscribedAlarms->setObjectName(QStringLiteral("lineEdit_filterSubscribedAlarms"));
    grid->addWidget(lineEdit_filterAllAlarms, 0, 0);
    grid->addItem(new QSpacerItem(20, 92, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1, 2, 1);
    grid->addWidget(lineEdit_filterSubscribedAlarms, 0, 2);
    treeView_allalarms = new SubscriptionTreeView(this);
    treeView_allalarms->setObjectName(QStringLiteral("treeView_allalarms"));
    treeView_subscribedAlarms = new SubscriptionTreeView(this);
    treeView_subscribedAlarms->setObjectName(QStringLiteral("treeView_subscribedAlarms"));
    for (SubscriptionTreeView *view : {treeView_allalarms, treeView_subscribedAlarms}) {
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setAlternatingRowColors(true);
    }
    grid->addWidget(treeView_allalarms, 1, 0, 4, 1);
    grid->addWidget(treeView_subscribedAlarms, 1, 2, 4, 1);
    auto *add = new QPushButton(tr("Add  >"), this);
    add->setObjectName(QStringLiteral("pushButton_addAlarms"));
    auto *remove = new QPushButton(tr("< Remove"), this);
    remove->setObjectName(QStringLiteral("pushButton_removeAlarms"));
    grid->addWidget(add, 2, 1);
    grid->addWidget(remove, 3, 1);
    grid->addItem(new QSpacerItem(20, 310, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 1);
    grid->addItem(new QSpacerItem(304, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 5, 0);
    auto *done = new QPushButton(tr("Done"), this);
    done->setObjectName(QStringLiteral("pushButton_done"));
    grid->addWidget(done, 5, 1);
    grid->addItem(new QSpacerItem(304, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 5, 2);
    // Connects the on_<objectName>_clicked slots to the add, remove and done buttons, so those
    // object names must stay as set above.
    QMetaObject::connectSlotsByName(this);
}

void AlarmSelectDialog::loadTrees()
{
    TagChannelItemModel *items = m_db->tagChannelItemModel();
    // The database fills both alarm models held by the item model: all alarms, and those this user
    // subscribes to.
    m_db->initAlarmModel();
    m_db->initAlarmsOfUserModel(m_userId);
    // Only these four columns get titles and stay visible; any further model columns are hidden
    // below. Column 0 holds the alarm id that adding and removing read.
    const QStringList headers{tr("ID"), tr("Alarm Name"), tr("Description"), tr("Class")};
    const QList<QPair<SubscriptionTreeView *, QStandardItemModel *>> trees{
        {treeView_allalarms, items->getAlarmModel()}, {treeView_subscribedAlarms, items->getAlarmsOfUserModel()}};
    for (const auto &tree : trees) {
        QStandardItemModel *model = tree.second;
        for (int c = 0; c < headers.size(); ++c)
            model->setHeaderData(c, Qt::Horizontal, headers.at(c));
        // Skipped when the view already shows this model. A reload after a refusal therefore keeps
        // the view's selection model and the connection made in the constructor.
        if (tree.first->model() != model)
            tree.first->setModel(model);
        tree.first->setSortingEnabled(true);
        for (int c = headers.size(); c < model->columnCount(); ++c)
            tree.first->hideColumn(c);
        tree.first->expandAll();
    }
}

void AlarmSelectDialog::itemAllAlarmsSelected(const QItemSelection &, const QItemSelection &)
{
    // Items deeper than an alarm row leave m_lastCurrent as it was. Adding later needs
    // m_lastCurrent to be an alarm row.
    const QModelIndex current = treeView_allalarms->currentIndex();
    // a class item (depth 0) or an alarm row (depth 1)
    if (current.isValid() && !current.parent().parent().isValid())
        m_lastCurrent = current;
}

void AlarmSelectDialog::on_pushButton_addAlarms_clicked()
{
    QItemSelectionModel *selection = treeView_allalarms->selectionModel();
    if (!selection->hasSelection())
        return;
    // Adding needs the last remembered current item to be an alarm row, not a class item. For
    // example, clicking only a class item leaves m_lastCurrent at depth 0, and nothing is added.
    if (!treeView_allalarms->currentIndex().isValid() || !m_lastCurrent.isValid() || !m_lastCurrent.parent().isValid())
        return;
    const QModelIndexList indexes = selection->selectedIndexes();
    QSet<QPair<QModelIndex, int>> rows; // the cells of one row are one alarm
    for (const QModelIndex &index : indexes) {
        if (!index.parent().isValid())
            continue; // a class item is no alarm
        // selectedIndexes gives one index per selected cell, so a row with four visible columns
        // arrives four times. Keying on parent and row lets each alarm through once.
        if (!rows.contains({index.parent(), index.row()}))
            rows.insert({index.parent(), index.row()});
        else
            continue;
        // Stops at the first refusal. Alarms added before it stay subscribed, and refused()
        // reloads both trees so they show what the database took.
        if (!addIndexIntoSelecteds(index)) {
            refused();
            return;
        }
    }
}

bool AlarmSelectDialog::addIndexIntoSelecteds(const QModelIndex &index)
{
    TagChannelItemModel *items = m_db->tagChannelItemModel();
    // Reads the id from column 0 of the index's row, whichever cell was selected.
    const int alarmId = index.sibling(index.row(), 0).data().toInt();
    if (items->getClassModelItemAlarm(alarmId, 0))
        return true; // already subscribed
    // the tree changes only after the database did
    if (!m_db->subscribeUserToAlarm(m_userId, alarmId))
        return false;
    // Mirrors the stored subscription in the item model so the right tree shows it without a
    // reload.
    items->addUserAlarm(alarmId);
    return true;
}

void AlarmSelectDialog::on_pushButton_removeAlarms_clicked()
{
    QList<int> ids;
    // Only alarm rows count, since they have a class parent; a selected class item removes
    // nothing. Ids are gathered first because removeUserAlarm changes the model that these
    // selection indexes point into.
    for (const QModelIndex &index : treeView_subscribedAlarms->selectionModel()->selectedRows(0)) {
        if (index.parent().isValid())
            ids << index.data().toInt();
    }
    TagChannelItemModel *items = m_db->tagChannelItemModel();
    for (int id : qAsConst(ids)) {
        // As with adding, this stops at the first failed statement, and earlier removals stay
        // done.
        if (!m_db->unsubscribeUserFromAlarm(m_userId, id)) {
            refused();
            return;
        }
        items->removeUserAlarm(id);
    }
}

void AlarmSelectDialog::refused()
{
    QMessageBox::warning(this, tr("User Manager"), tr("Cannot update userdata ! "));
    loadTrees(); // as the database holds them
}

void AlarmSelectDialog::on_pushButton_done_clicked()
{
    close();
}

} // namespace accessdesk
