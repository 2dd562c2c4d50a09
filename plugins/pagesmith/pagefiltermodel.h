#ifndef PAGEFILTERMODEL_H
#define PAGEFILTERMODEL_H

#include "namefiltermodel.h"

// The page search's filter over the page list: page names are column 0.
class PageFilterModel : public NameFilterModel
{
    Q_OBJECT
public:
    explicit PageFilterModel(QObject *parent = nullptr);
};

#endif // PAGEFILTERMODEL_H
