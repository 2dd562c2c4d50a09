#ifndef PAGESELECTOR_H
#define PAGESELECTOR_H

#include "searchselector.h"

class QAbstractItemModel;

// "Select Page": the page names of the page picker's list, filtered by the line.
class PageSelector : public SearchSelector
{
    Q_OBJECT
public:
    explicit PageSelector(QWidget *parent = nullptr);

    // A fresh filter over the source (not owned) replaces the previous one.
    void setModel(QAbstractItemModel *source);
};

#endif // PAGESELECTOR_H
