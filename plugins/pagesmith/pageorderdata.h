#ifndef PAGEORDERDATA_H
#define PAGEORDERDATA_H

#include <QString>

// One entry of the page order dialog's list.
struct PageOrderData
{
    int orderIndex = 0; // place in the order text when read, row when accepted
    int pageId = 0;
    QString pageName; // empty until found in the page tree
};

#endif // PAGEORDERDATA_H
