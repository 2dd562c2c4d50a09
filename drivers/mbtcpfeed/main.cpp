#include "mainparent.h"
#include "parentwatch.h"
#include "printout.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    if (!endWithParent())
        return 1; // the server is already gone
    // A console driver has no use for the GLib event loop; Qt's own is lighter
    // per turn, and the poll cycle takes one turn per request.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
    QCoreApplication app(argc, argv);
    printOut(QStringLiteral("Hello mbtcpfeed..."));
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        printOutFlush();
        return -1;
    }
    const QString iniPath = args.at(1);
    mbtcpfeed::mainparent driver(iniPath);
    printOut(QStringLiteral("Modbus Driver (v2.16) Started ...  "));
    printOut(iniPath);
    return app.exec();
}
