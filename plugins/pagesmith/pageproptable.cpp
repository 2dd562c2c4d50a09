/*
 * A two-column tree of fixed page property rows, built once; only the first row, PageName, is bold
 * and has a tooltip.
 */
#include "pageproptable.h"

PagePropTable::PagePropTable(QWidget *parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("PagePropTable"));
    resize(271, 354);
    // The stylesheet's alternate background shows only because alternating row colours are turned
    // on next.
    setStyleSheet(QStringLiteral("QTreeWidget {\n\talternate-background-color: #eabfff;\n    background-color: #f4deff;\n}"));
    setAlternatingRowColors(true);
    setColumnCount(2);
    setHeaderLabels({tr("Property"), tr("Value")});
    // The editing widget stores by row position, so this order is binding.
    const QStringList rows = {
        QStringLiteral("PageName"), QStringLiteral("PageID"), QStringLiteral("PageOrder"),
        QStringLiteral("PageType"), QStringLiteral("ScaleOnStart"), QStringLiteral("CustomPageSize"),
        QStringLiteral("PageWidth"), QStringLiteral("PageHeight"), QStringLiteral("BgImage"),
        QStringLiteral("PageIcon"), QStringLiteral("Add Scroll Text"), QStringLiteral("Access Rights")};
    for (const QString &label : rows)
        addTopLevelItem(new QTreeWidgetItem(QStringList(label)));
    QTreeWidgetItem *first = topLevelItem(0);
    QFont bold = first->font(0);
    bold.setWeight(75);
    first->setFont(0, bold);
    first->setToolTip(0, tr("ObjectName"));
    // Starting widths of 130 and 90 pixels for the property and value columns.
    setColumnWidth(0, 130);
    setColumnWidth(1, 90);
}
