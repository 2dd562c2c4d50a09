/*
 * Filters the page list by name, with names in column 0.
 */
#include "pagefiltermodel.h"

PageFilterModel::PageFilterModel(QObject *parent)
    : NameFilterModel(0, parent)
{
}
