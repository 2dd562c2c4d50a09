/*
 * Builds a dialog listing the users who are not yet in one group. Several users can be selected,
 * and OK collects their names for the caller to read through users(). The project database
 * prepares the list model for the given group id before the view is attached.
 */
#include "adduserdialog.h"

#include "projectdatabase.h"
#include "sqlquerymodel.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTreeView>

namespace accessdesk {

AddUserDialog::AddUserDialog(ProjectDatabase *db, int groupId, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_groupId(groupId)
{
    setObjectName(QStringLiteral("AddUserDialog"));
    setWindowTitle(tr("Add Users"));
    resize(492, 550);
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("Select users for group"), this), 0, 0);
    treeView_users = new QTreeView(this);
    treeView_users->setObjectName(QStringLiteral("treeView_users"));
    grid->addWidget(treeView_users, 1, 0);
    auto *buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    grid->addWidget(buttonBox, 2, 0);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connects on_buttonBox_accepted to the box's accepted signal by object name, so the button
    // box must keep the name "buttonBox".
    QMetaObject::connectSlotsByName(this);

    m_db->initGroupNonMembersModel(m_groupId);
    treeView_users->setModel(m_db->getGroupNonMembersModel());
    treeView_users->setSelectionMode(QAbstractItemView::ExtendedSelection);
    treeView_users->setRootIsDecorated(false);
}

void AddUserDialog::on_buttonBox_accepted()
{
    m_users.clear();
    // Takes the cell in column 1 of each fully selected row as the user name, so the model's
    // second column must hold names.
    for (const QModelIndex &index : treeView_users->selectionModel()->selectedRows(1))
        m_users << index.data().toString();
    accept();
}

} // namespace accessdesk
