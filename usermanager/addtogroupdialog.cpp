/*
 * Lets the user pick groups for the named user from the database's list of groups the user is not
 * yet in, several at once. Accepting collects the ids of the selected rows into m_groups and
 * closes the dialog, and Cancel rejects it. The dialog itself writes nothing to the database.
 */
#include "addtogroupdialog.h"

#include "projectdatabase.h"
#include "sqlquerymodel.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTreeView>

namespace accessdesk {

AddToGroupDialog::AddToGroupDialog(ProjectDatabase *db, const QString &userName, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_userName(userName)
{
    setObjectName(QStringLiteral("AddToGroupDialog"));
    setWindowTitle(tr("Dialog"));
    resize(426, 464);
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("Select groups for user"), this), 0, 0, 1, 2);
    treeView_groups = new QTreeView(this);
    treeView_groups->setObjectName(QStringLiteral("treeView_groups"));
    grid->addWidget(treeView_groups, 1, 0, 1, 2);
    auto *buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    grid->addWidget(buttonBox, 3, 1);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Links the button box's accepted signal to on_buttonBox_accepted through its object name
    // "buttonBox", which is why only rejected is connected by hand.
    QMetaObject::connectSlotsByName(this);

    // The model is refilled for this user before the view takes it, so the list matches
    // m_userName.
    m_db->initUserNonMemberOfGroupsModel(m_userName);
    treeView_groups->setModel(m_db->getUserNonMemberOfGroupsModel());
    titleGroupColumns(treeView_groups->model());
    treeView_groups->setSelectionMode(QAbstractItemView::ExtendedSelection);
    treeView_groups->setRootIsDecorated(false);
}

void AddToGroupDialog::titleGroupColumns(QAbstractItemModel *model)
{
    if (!model)
        return;
    model->setHeaderData(0, Qt::Horizontal, tr("Group ID"));
    model->setHeaderData(1, Qt::Horizontal, tr("Group Name"));
}

void AddToGroupDialog::on_buttonBox_accepted()
{
    m_groups.clear();
    // Column 0 of each selected row holds the group id. The list is cleared first, so accepting
    // twice adds no duplicates.
    for (const QModelIndex &index : treeView_groups->selectionModel()->selectedRows(0))
        m_groups << index.data().toInt();
    accept();
}

} // namespace accessdesk
