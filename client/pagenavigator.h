#ifndef STATION_PAGENAVIGATOR_H
#define STATION_PAGENAVIGATOR_H

#include <QList>

namespace station {

// What the core and the alarm handler need of the page store; the page store
// implements it.
class PageNavigator
{
public:
    virtual ~PageNavigator() = default;

    // Reads the project's page list; false when there is none.
    virtual bool readPreTabInfo() = 0;
    // The pages in their order.
    virtual QList<int> pageIds() const = 0;
    virtual QList<int> tagIdsOfPage(int pageId) const = 0;
    // Shows a page; the argument is the page id plus 3.
    virtual void onRequest_change_screen(int request) = 0;
};

} // namespace station

#endif
