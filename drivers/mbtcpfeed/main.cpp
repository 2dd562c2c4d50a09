#include "mainparent.h"
#include "printout.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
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
