#include "mainparent.h"
#include "parentwatch.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    if (!endWithParent())
        return 1; // the server is already gone
    // A console driver has no use for the GLib event loop; Qt's own is lighter.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
    QCoreApplication app(argc, argv);
    mbgroupfeed::mainparent driver(app.arguments());
    return app.exec();
}
