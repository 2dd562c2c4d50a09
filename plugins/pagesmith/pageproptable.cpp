#include "pageproptable.h"

PagePropTable::PagePropTable(QWidget *parent)
    : QTreeWidget(parent)
{
    setColumnCount(2);
    setHeaderLabels({tr("Property"), tr("Value")});
    const QStringList rows = {
        QStringLiteral("PageName"), QStringLiteral("PageID"), QStringLiteral("PageOrder"),
        QStringLiteral("PageType"), QStringLiteral("ScaleOnStart"), QStringLiteral("CustomPageSize"),
        QStringLiteral("PageWidth"), QStringLiteral("PageHeight"), QStringLiteral("BgImage"),
        QStringLiteral("PageIcon"), QStringLiteral("Add Scroll Text"), QStringLiteral("Access Rights")};
    for (const QString &label : rows)
        addTopLevelItem(new QTreeWidgetItem(QStringList(label)));
}
