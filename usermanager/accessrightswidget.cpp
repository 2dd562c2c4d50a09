/*
 * Shows the access-rights table in a tree view with a read-only id column and writes each edited
 * name straight back with an UPDATE keyed on the row's id. A refused UPDATE is reported, and the
 * model is reverted and refilled later from the event loop. m_reloading mutes dataChanged during
 * that reload so its own changes are not written back. setReady counts loads and asks the database
 * to refill the model.
 */
#include "accessrightswidget.h"

#include "projectdatabase.h"
#include "readonlydelegate.h"

#include <QDebug>
#include <QGridLayout>
#include <QMessageBox>
#include <QSqlTableModel>
#include <QTreeView>

namespace accessdesk {

AccessRightsWidget::AccessRightsWidget(ProjectDatabase *db, QWidget *parent)
    : QWidget(parent)
    , m_db(db)
{
    setWindowTitle(tr("Form"));
    resize(742, 543);
    auto *grid = new QGridLayout(this);
    treeView = new QTreeView(this);
    treeView->setObjectName(QStringLiteral("treeView"));
    grid->addWidget(treeView, 0, 0);

    QSqlTableModel *model = m_db->getAccessRightsModel();
    // Edits are kept out of the model's own writes, so a rename is stored only by the UPDATE in
    // onDataChanged, and revertAll in reload can still undo a refused one.
    model->setEditStrategy(QSqlTableModel::OnManualSubmit);
    model->select();
    model->setHeaderData(0, Qt::Horizontal, tr("Id"));
    model->setHeaderData(1, Qt::Horizontal, tr("Access Right"));
    connect(model, &QAbstractItemModel::dataChanged, this, &AccessRightsWidget::onDataChanged);
    treeView->setModel(model);
    treeView->setItemDelegateForColumn(0, new ReadOnlyDelegate(treeView));
    treeView->sortByColumn(0, Qt::AscendingOrder);
    treeView->resizeColumnToContents(0);
    treeView->setRootIsDecorated(false);
}

void AccessRightsWidget::setReady()
{
    ++m_loads;
    m_db->initAccessRightsModel();
}

void AccessRightsWidget::onDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (m_reloading)
        return;
    qDebug() << "dataChanged" << topLeft.data() << bottomRight.data();
    // The id comes from column 0 of the edited row. Only topLeft is written, so a change spanning
    // several cells stores just its first value.
    const int id = topLeft.sibling(topLeft.row(), 0).data().toInt();
    const bool ok =
        m_db->executeQuery(QStringLiteral("UPDATE access_rights SET right_name= :name WHERE right_id = :id "),
                           {{QStringLiteral(":name"), topLeft.data().toString()}, {QStringLiteral(":id"), id}});
    if (!ok) {
        // not inside the model's own change: reload once it has returned
        QMetaObject::invokeMethod(
            this,
            [this] {
                QMessageBox::warning(this, tr("User Manager"), tr("Cannot update userdata ! "));
                reload();
            },
            Qt::QueuedConnection);
    }
}

// What the database holds, dropping an edit its statement refused; reverting
// the edit is no rename.
void AccessRightsWidget::reload()
{
    m_reloading = true;
    m_db->getAccessRightsModel()->revertAll();
    m_db->initAccessRightsModel();
    m_reloading = false;
}

} // namespace accessdesk
