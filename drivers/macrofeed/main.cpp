/*
 * Starts the macro driver with the channel ini named by the first argument and runs the Qt event
 * loop.
 */
#include "mainparent.h"
#include "parentwatch.h"
#include "printout.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    if (!endWithParent())
        return 1; // the server is already gone
    QCoreApplication app(argc, argv);
    printOut(QStringLiteral("Hello macrofeed..."));
    const QStringList args = app.arguments();
    // Without an ini path the driver exits with -1 after flushing its output.
    if (args.size() < 2) {
        printOutFlush();
        return -1;
    }
    const QString iniPath = args.at(1);
    macrofeed::mainparent driver(iniPath);
    printOut(QStringLiteral("Macro Driver (v2.15) Started ...  "));
    printOut(iniPath);
    return app.exec();
}
