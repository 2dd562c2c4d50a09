/*
 * Builds the object property panel: a tab widget holding three CustomPropTable trees, each filled
 * with bold group rows and their child rows. The order of groups and rows is fixed here and is
 * read by position, as the images lookup below shows. tree and itemModelIndex number the tabs from
 * 1 and return null or an invalid index for any other number.
 */
#include "objectproptable.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QTabWidget>

namespace {
// One group: name becomes the bold top-level text and each entry of rows becomes a child under it;
// an empty rows list gives a group with no children.
struct Group
{
    const char *name;
    QStringList rows;
};

// Group rows bold, their rows below; the editing widget walks them by position.
void addGroups(QTreeWidget *tree, const QList<Group> &groups)
{
    for (const Group &group : groups) {
        auto *top = new QTreeWidgetItem(tree, QStringList(QString::fromLatin1(group.name)));
        QFont bold = top->font(0);
        // Weight 75 is Qt's bold weight.
        bold.setWeight(75);
        top->setFont(0, bold);
        for (const QString &row : group.rows)
            new QTreeWidgetItem(top, QStringList(row));
    }
}

// Both ends are included: numbered("Im", 0, 9) gives Im0 to Im9, ten rows; a from greater than to
// gives an empty list.
QStringList numbered(const QString &prefix, int from, int to)
{
    QStringList rows;
    for (int i = from; i <= to; ++i)
        rows << prefix + QString::number(i);
    return rows;
}
} // namespace

ObjectPropTable::ObjectPropTable(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ObjectPropTable"));
    resize(301, 441);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    grid->addWidget(m_tabs);
    const QString titles[3] = {tr("Object Properties"), tr("Tags"), tr("Other")};
    for (int i = 0; i < 3; ++i) {
        m_trees[i] = new CustomPropTable;
        m_trees[i]->setObjectName(QStringLiteral("treeWidget_%1").arg(i + 1));
        m_tabs->addTab(m_trees[i], titles[i]);
    }

    // Only the first tree gets these header settings; the second gets only a wider default
    // section.
    QHeaderView *header1 = m_trees[0]->header();
    header1->setDefaultSectionSize(150);
    header1->setMinimumSectionSize(37);
    header1->setSortIndicatorShown(false);
    header1->setStretchLastSection(true);
    m_trees[1]->header()->setDefaultSectionSize(150);

    addGroups(m_trees[0], {{"objectName", {}},
                           {"objectType", {}},
                           {"geometry", {"X", "Y", "Width", "Height", "Rotation"}},
                           {"static", {"Label Offset X", "Label Offset Y", "Label Text", "Label Stylesheet", "Text Width"}},
                           {"events", {"Event Type", "Event Action", "Event Target Tag", "Go to Page"}}});
    addGroups(m_trees[1], {{"property tags",
                            {"Image Index Tag", "Label Tag", "Position X", "Position Y", "Width", "Height",
                             "Rotation Angle", "Text Color", "Mask Color", "Mask Opacity"}},
                           {"custom tags", numbered(QStringLiteral("Custom Property"), 1, 7)}});
    addGroups(m_trees[2], {{"limits", {"Values"}},
                           {"tooltip", {"Text"}},
                           {"macro", {"Macro"}},
                           {"weblink", {"Link"}},
                           {"images", numbered(QStringLiteral("Im"), 0, 9)}});
    // Index 4 is the fifth group added to the third tree, images, so reordering the groups above
    // changes which rows get the taller size in column 1.
    QTreeWidgetItem *images = m_trees[2]->topLevelItem(4);
    for (int i = 0; i < images->childCount(); ++i)
        images->child(i)->setSizeHint(1, QSize(90, 40));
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
