/*
 * Runs the groups page. Pressing a group row loads that group's data model and member list, and
 * the data mapper copies the two rights columns into two hidden line edits. The text of those
 * fields feeds the check boxes of RightsBoxes, and saving reads the boxes back into two 64-bit
 * words for updateGroup(). A rename typed into the groups table is sent as its own UPDATE
 * statement from onDataChanged, and the table model itself is never submitted. setReady() must run
 * before any details can show, since it creates the mapper.
 */
#include "groupswidget.h"

#include "adduserdialog.h"
#include "customtableview.h"
#include "datacontainers.h"
#include "projectdatabase.h"
#include "readonlydelegate.h"
#include "rightsboxes.h"
#include "rightscheck.h"
#include "sqlquerymodel.h"

#include <QCheckBox>
#include <QDataWidgetMapper>
#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>

namespace accessdesk {


GroupsWidget::GroupsWidget(ProjectDatabase *db, QWidget *parent)
    : QWidget(parent)
    , m_db(db)
{
    buildForm();
    // Connected before the mapper exists, so every text the mapper later writes into either hidden
    // field reaches the boxes.
    connect(line_rights, &QLineEdit::textChanged, this, &GroupsWidget::rightsUpdated);
    connect(line_rights2, &QLineEdit::textChanged, this, &GroupsWidget::rightsUpdated);

    m_rights = std::make_unique<RightsBoxes>(treeWidget_rights, this);
    line_rights->hide();
    line_rights2->hide();
    // Disabled until a group is pressed, which also keeps Save and the member buttons from acting
    // on group id 0.
    widget_group->setEnabled(false);

    SqlQueryModel *groups = m_db->getGroupsListModel();
    // Manual submit keeps table edits in the model's cache; the database change comes from
    // onDataChanged instead.
    groups->setEditStrategy(QSqlTableModel::OnManualSubmit);
    groups->select();
    groups->setHeaderData(0, Qt::Horizontal, tr("Id"));
    groups->setHeaderData(1, Qt::Horizontal, tr("Group Name"));
    treeView_groups->setModel(groups);
    // Column 0 holds the id that identifies the row in every statement, so it cannot be edited.
    treeView_groups->setItemDelegateForColumn(0, new ReadOnlyDelegate(treeView_groups));
    treeView_groups->sortByColumn(0, Qt::AscendingOrder);
    treeView_groups->resizeColumnToContents(0);
    treeView_groups->resizeColumnToContents(1);
    treeView_groups->setSelectionBehavior(QAbstractItemView::SelectItems);

    treeView_groupMembers->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Overrides the rights tab that buildForm() left current, so the page opens on Members.
    tabWidget->setCurrentIndex(0);
    connect(groups, &QAbstractItemModel::dataChanged, this, &GroupsWidget::onDataChanged);
}

GroupsWidget::~GroupsWidget() = default;

QCheckBox *GroupsWidget::rightBox(int row) const
{
    return m_rights->box(row);
}

void GroupsWidget::buildForm()
{
    setWindowTitle(tr("Form"));
    resize(976, 545);
    auto *grid = new QGridLayout(this);
    grid->setHorizontalSpacing(0);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setOpaqueResize(true);
    splitter->setHandleWidth(3);
    grid->addWidget(splitter, 0, 0);

    auto *left = new QWidget(splitter);
    auto *leftGrid = new QGridLayout(left);
    leftGrid->setContentsMargins(0, 0, 0, 0);
    treeView_groups = new CustomTableView(left);
    treeView_groups->setObjectName(QStringLiteral("treeView_groups"));
    leftGrid->addWidget(treeView_groups, 0, 0);

    widget_group = new QWidget(splitter);
    widget_group->setObjectName(QStringLiteral("widget_group"));
    auto *right = new QGridLayout(widget_group);
    right->addWidget(new QLabel(tr("Group Name:"), widget_group), 0, 0);
    lineEdit_groupName = new QLineEdit(widget_group);
    lineEdit_groupName->setObjectName(QStringLiteral("lineEdit_groupName"));
    lineEdit_groupName->setEnabled(false);
    right->addWidget(lineEdit_groupName, 0, 1);
    tabWidget = new QTabWidget(widget_group);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    right->addWidget(tabWidget, 1, 0, 1, 2);

    auto *members = new QWidget(tabWidget);
    auto *membersGrid = new QGridLayout(members);
    pushButton_adduser = new QPushButton(tr("Add User"), members);
    pushButton_adduser->setObjectName(QStringLiteral("pushButton_adduser"));
    pushButton_removeUsers = new QPushButton(tr("Remove Users"), members);
    pushButton_removeUsers->setObjectName(QStringLiteral("pushButton_removeUsers"));
    treeView_groupMembers = new QTreeView(members);
    treeView_groupMembers->setObjectName(QStringLiteral("treeView_groupMembers"));
    membersGrid->addWidget(pushButton_adduser, 0, 0);
    membersGrid->addWidget(pushButton_removeUsers, 0, 1);
    membersGrid->addWidget(treeView_groupMembers, 1, 0, 1, 2);
    tabWidget->addTab(members, tr("Members"));

    auto *rights = new QWidget(tabWidget);
    auto *rightsGrid = new QGridLayout(rights);
    rightsGrid->addLayout(RightsBoxes::linkBar(rights), 0, 0);
    line_rights = new QLineEdit(rights);
    line_rights->setObjectName(QStringLiteral("line_rights"));
    line_rights->setEnabled(false);
    line_rights2 = new QLineEdit(rights);
    line_rights2->setObjectName(QStringLiteral("line_rights2"));
    line_rights2->setEnabled(false);
    rightsGrid->addWidget(line_rights, 0, 1);
    rightsGrid->addWidget(line_rights2, 0, 2);
    treeWidget_rights = new QTreeWidget(rights);
    treeWidget_rights->setObjectName(QStringLiteral("treeWidget_rights"));
    rightsGrid->addWidget(treeWidget_rights, 1, 0, 1, 4);
    rightsGrid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 0, 1, 3);
    pushButton_save = new QPushButton(tr("Save Changes"), rights);
    pushButton_save->setObjectName(QStringLiteral("pushButton_save"));
    rightsGrid->addWidget(pushButton_save, 2, 3);
    tabWidget->addTab(rights, tr("Group Access Rights"));
    tabWidget->setCurrentIndex(1);

    // Must come last: it links the on_<objectName>_<signal> slots only to children that exist and
    // carry those object names at this point.
    QMetaObject::connectSlotsByName(this);
}

void GroupsWidget::setReady()
{
    ++m_loads;
    // Each call builds a new mapper on the current group data model and replaces the pointer that
    // refreshDetails() uses.
    m_mapper = new QDataWidgetMapper(this);
    m_mapper->setSubmitPolicy(QDataWidgetMapper::ManualSubmit);
    m_mapper->setModel(m_db->getGroupDataModel());
    // Column 0 is the name, and columns 1 and 2 are the two rights words.
    m_mapper->addMapping(lineEdit_groupName, 0);
    m_mapper->addMapping(line_rights, 1);
    m_mapper->addMapping(line_rights2, 2);

    m_db->initGroupsListModel();
    SqlQueryModel *members = m_db->getGroupMembersModel();
    members->setHeaderData(0, Qt::Horizontal, tr("Users"));
    treeView_groupMembers->setModel(members);
    treeView_groupMembers->resizeColumnToContents(0);

    // Gives the boxes their labels from the database's rights list.
    m_rights->setNames(m_db->rightsList());
}

void GroupsWidget::on_treeView_groups_pressed(const QModelIndex &index)
{
    // The id is read from column 0 of the pressed row, whichever column was clicked.
    m_groupId = index.sibling(index.row(), 0).data().toInt();
    widget_group->setEnabled(true);
    showGroup(m_groupId);
}

void GroupsWidget::showGroup(int id)
{
    // Both models are set to the group before the mapper reads, so the fields show the new group.
    m_db->initGroupDataModel(id);
    m_db->initGroupMembers(id);
    refreshDetails();
}

void GroupsWidget::refreshDetails()
{
    // after a rights save the data model holds no row: the side stays as it is
    if (!m_mapper || m_db->getGroupDataModel()->rowCount() == 0)
        return;
    m_mapper->toFirst();
    // a field whose text did not change sends nothing: set the boxes here
    m_rights->setWords(line_rights->text().toLongLong(), line_rights2->text().toLongLong());
}

void GroupsWidget::rightsUpdated(const QString &text)
{
    // The sender picks the word: the first field starts at right 0 and the second at right 64. A
    // call from anything else, or a direct call with no sender, is ignored.
    const int first = sender() == line_rights ? 0 : sender() == line_rights2 ? 64 : -1;
    if (first < 0)
        return;
    m_rights->setWord(first, text);
}

void GroupsWidget::on_label_invert_linkActivated(const QString &)
{
    m_rights->invert();
}

void GroupsWidget::on_label_all_linkActivated(const QString &)
{
    m_rights->setAll(true);
}

void GroupsWidget::on_label_none_linkActivated(const QString &)
{
    m_rights->setAll(false);
}

void GroupsWidget::on_pushButton_save_clicked()
{
    qint64 w1 = 0;
    qint64 w2 = 0;
    // Both words come from the current box states, covering all 128 rights.
    m_rights->words(w1, w2);
    // Writing the fields fires rightsUpdated(), which hands the same words back to the boxes.
    line_rights->setText(QString::number(w1));
    line_rights2->setText(QString::number(w2));
    GroupInfo info;
    info.id = m_groupId;
    info.rights = w1;
    info.rights2 = w2;
    if (!m_db->updateGroup(info)) {
        warnFailure();
        showGroup(m_groupId); // what the database holds
    }
}

void GroupsWidget::onDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    // revertAll() inside reload() sends dataChanged too, and that must not turn into another
    // UPDATE.
    if (m_reloading)
        return;
    qDebug() << "dataChanged" << topLeft.data() << bottomRight.data();
    // Only the name cell can be edited, because column 0 is read-only, so the id is taken from
    // column 0 of the same row.
    const int id = topLeft.sibling(topLeft.row(), 0).data().toInt();
    // The name and id are bound as parameters; the result decides below whether the edit is
    // undone.
    const bool ok = m_db->executeQuery(QStringLiteral("UPDATE user_groups SET group_name= :name WHERE group_id = :id "),
                                       {{QStringLiteral(":name"), topLeft.data().toString()},
                                        {QStringLiteral(":id"), id}});
    // The side is refreshed whether or not the statement worked.
    refreshDetails();
    if (!ok) {
        // not inside the model's own change: reload once it has returned
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The warning shows first; reload then brings back the name the database still
                // holds.
                warnFailure();
                reload();
            },
            Qt::QueuedConnection);
    }
}

void GroupsWidget::on_pushButton_adduser_clicked()
{
    AddUserDialog dialog(m_db, m_groupId, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Each chosen name is added on its own, and the member list is read again once, after all of
    // them.
    for (const QString &name : dialog.users())
        m_db->addUserToGroup(name, m_groupId);
    m_db->initGroupMembers(m_groupId);
}

void GroupsWidget::on_pushButton_removeUsers_clicked()
{
    QStringList names;
    // Names are copied out first. With no selection nothing is removed, but the list is still
    // reread.
    if (QItemSelectionModel *selection = treeView_groupMembers->selectionModel()) {
        // selectedRows(0) gives column 0 of each fully selected row, which holds the user name.
        for (const QModelIndex &index : selection->selectedRows(0))
            names << index.data().toString();
    }
    for (const QString &name : qAsConst(names))
        m_db->removeUserFromGroup(name, m_groupId);
    m_db->initGroupMembers(m_groupId);
}

void GroupsWidget::warnFailure()
{
    QMessageBox::warning(this, tr("User Manager"), tr("Cannot update userdata ! "));
}

// What the database holds, dropping an edit its statement refused; reverting
// the edit is no rename.
void GroupsWidget::reload()
{
    m_reloading = true;
    // Drops the cached edit before the list is read again from the database.
    m_db->getGroupsListModel()->revertAll();
    m_db->initGroupsListModel();
    m_reloading = false;
}

} // namespace accessdesk
