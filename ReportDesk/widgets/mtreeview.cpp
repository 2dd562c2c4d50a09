/*
 * Adds column control and row deletion to a tree view. The header's context menu holds one
 * checkable action per model column, made once a model exists, and toggling an action hides or
 * shows the column at that action's position. The Delete shortcut removes the selected rows,
 * highest first, only when deletion is switched on.
 */
#include "mtreeview.h"

#include "griddelegate.h"

#include <QAction>
#include <QDebug>
#include <QHeaderView>
#include <QMenu>

#include <algorithm>

MTreeView::MTreeView(QWidget *parent)
    : QTreeView(parent)
{
    header()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header(), &QWidget::customContextMenuRequested, this, &MTreeView::customHeaderMenuRequested);
    setSelectionMode(QAbstractItemView::ExtendedSelection);

    m_deleteAction = new QAction(tr("Delete"), this);
    m_deleteAction->setShortcut(QKeySequence::Delete);
    // The shortcut works only while the view or one of its children has focus.
    m_deleteAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(m_deleteAction);
    connect(m_deleteAction, &QAction::triggered, this, &MTreeView::onDeleteRow);
    qDebug().noquote() << "MTreeView >> " + objectName();
}

MTreeView::~MTreeView() = default;

void MTreeView::arrangeColumnWidths()
{
    if (!model())
        return;
    for (int col = 0; col < model()->columnCount(); ++col) {
        if (col != 2)
            resizeColumnToContents(col);
    }
}

void MTreeView::showGrids()
{
    setItemDelegate(new GridDelegate(this));
}

void MTreeView::customHeaderMenuRequested(QPoint pos)
{
    QMenu *menu = createPopupMenu();
    menu->exec(header()->viewport()->mapToGlobal(pos));
    // The menu is deleted once exec returns. Its column actions are parented to the view and
    // survive.
    delete menu;
}

QMenu *MTreeView::createPopupMenu()
{
    if (!actionsCreated) {
        createActions();
        // without a model there are no columns yet: try again next time
        actionsCreated = model() != nullptr;
    }
    auto *menu = new QMenu(this);
    for (QAction *action : qAsConst(m_actions))
        menu->addAction(action);
    return menu;
}

void MTreeView::createActions()
{
    if (!model())
        return;
    for (int col = 0; col < model()->columnCount(); ++col)
        m_actions.append(createActionForName(model()->headerData(col, Qt::Horizontal).toString()));
}

QAction *MTreeView::createActionForName(const QString &name)
{
    auto *action = new QAction(name, this);
    action->setCheckable(true);
    action->setChecked(true);
    connect(action, &QAction::triggered, this, &MTreeView::showHideColumns);
    return action;
}

void MTreeView::showHideColumns(bool st)
{
    // The column is the sender's position in m_actions, so the actions must stay in column order.
    // A call that does not come from one of them does nothing.
    const int col = m_actions.indexOf(qobject_cast<QAction *>(sender()));
    if (col < 0)
        return;
    setColumnHidden(col, !st);
}

void MTreeView::onDeleteRow()
{
    if (!m_deleteEnabled || !model() || !selectionModel())
        return;
    QList<int> rows;
    // selectedIndexes gives one index per selected cell, so a row appears once per column; the
    // repeats are dropped.
    for (const QModelIndex &index : selectionModel()->selectedIndexes()) {
        if (!rows.contains(index.row()))
            rows.append(index.row());
    }
    // Example: selected rows 5 and 2 sort to 2, 5. Row 5 goes first, so 2 still names the right
    // row.
    std::sort(rows.begin(), rows.end());
    // highest first, so the rows still to go keep their numbers
    for (int i = rows.size() - 1; i >= 0; --i)
        model()->removeRow(rows.at(i), QModelIndex());
}
