/*
 * Filters tag names for the tag search, on column 1 of the flat tag model.
 */
#include "tagfiltermodel.h"

namespace pagesmith {

TagFilterModel::TagFilterModel(QObject *parent)
    : NameFilterModel(1, parent)
{
}

} // namespace pagesmith
