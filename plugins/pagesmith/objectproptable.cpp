#include "objectproptable.h"

#include <QGridLayout>
#include <QTabWidget>

CustomPropTable::CustomPropTable(QWidget *parent)
    : QTreeWidget(parent)
{
    setColumnCount(2);
    setHeaderLabels({tr("Property"), tr("Value")});
}

ObjectPropTable::ObjectPropTable(QWidget *parent)
    : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(this);
    grid->addWidget(m_tabs);
    const QString titles[3] = {tr("Object Properties"), tr("Tags"), tr("Other")};
    for (int i = 0; i < 3; ++i) {
        m_trees[i] = new CustomPropTable;
        m_tabs->addTab(m_trees[i], titles[i]);
    }
    m_tabs->setCurrentIndex(0);
}

QTreeWidget *ObjectPropTable::tree(int n) const
{
    return n >= 1 && n <= 3 ? m_trees[n - 1] : nullptr;
}

QModelIndex ObjectPropTable::itemModelIndex(QTreeWidgetItem *item, int n) const
{
    return n >= 1 && n <= 3 ? m_trees[n - 1]->itemModelIndex(item) : QModelIndex();
}
