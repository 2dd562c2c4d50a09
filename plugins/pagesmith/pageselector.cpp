/*
 * The page search dialog: its size, title, hint text and list name are set up once, and each
 * setModel installs a new PageFilterModel over the source.
 */
#include "pageselector.h"

#include "pagefiltermodel.h"

PageSelector::PageSelector(QWidget *parent)
    : SearchSelector({QSize(289, 361), tr("Select Page"), tr("Write a page name..."),
                      QStringLiteral("listView_pageList"), false},
                     parent)
{
}

void PageSelector::setModel(QAbstractItemModel *source)
{
    showFiltered(std::make_unique<PageFilterModel>(), source, 0);
}
