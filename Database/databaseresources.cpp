/*
 * Registers the compiled database resource at most once, even across threads.
 */
#include "databaseresources.h"

#include <QtGlobal>

#include <mutex>

static void registerDatabaseQrc()
{
    Q_INIT_RESOURCE(database);
}

void initDatabaseResources()
{
    static std::once_flag once;
    std::call_once(once, registerDatabaseQrc);
}
