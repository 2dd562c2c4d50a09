#ifndef TAGSELECTOR_H
#define TAGSELECTOR_H

#include "searchselector.h"

class QAbstractItemModel;

// "Select Tag": the tag names of the flat tag model, filtered by the line.
class TagSelector : public SearchSelector
{
    Q_OBJECT
public:
    explicit TagSelector(QWidget *parent = nullptr);

    // A fresh filter over the source (not owned) replaces the previous one.
    void setModel(QAbstractItemModel *source);
};

#endif // TAGSELECTOR_H
