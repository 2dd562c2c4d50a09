#ifndef PAGESMITH_TAGFILTERMODEL_H
#define PAGESMITH_TAGFILTERMODEL_H

#include "namefiltermodel.h"

namespace pagesmith {

// The tag search's filter over the flat tag model: tag names are column 1.
class TagFilterModel : public NameFilterModel
{
    Q_OBJECT
public:
    explicit TagFilterModel(QObject *parent = nullptr);
};

} // namespace pagesmith

#endif // PAGESMITH_TAGFILTERMODEL_H
