/*
 * A "Select Tag" search dialog that lists and filters the tag names of a flat tag model.
 */
#include "tagselector.h"

#include "tagfiltermodel.h"

TagSelector::TagSelector(QWidget *parent)
    : SearchSelector({QSize(218, 285), tr("Select Tag"), tr("Write a tagname..."), QStringLiteral("listView_tagList"),
                      true},
                     parent)
{
}

void TagSelector::setModel(QAbstractItemModel *source)
{
    // Each call builds a new TagFilterModel over the source, with names in column 1.
    showFiltered(std::make_unique<pagesmith::TagFilterModel>(), source, 1);
}
