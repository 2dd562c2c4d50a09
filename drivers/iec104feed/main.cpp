/*
 * Starts the driver process: returns 1 when endWithParent fails, -1 after flushing output when no
 * ini path is given, otherwise builds the driver from the first argument and runs the event loop.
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
    bufferDebugOutput();
    printOut(QStringLiteral("Hello iec104feed..."));
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        printOutFlush();
        return -1;
    }
    const QString iniPath = args.at(1);
    iec104feed::mainparent driver(iniPath);
    printOut(QStringLiteral("IEC104 Driver (v0.1) Started ...  "));
    printOut(iniPath);
    return app.exec();
}
