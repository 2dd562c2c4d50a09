#include "mainparent.h"
#include "parentwatch.h"

#include <QCoreApplication>

// No greeting and no banner: this driver prints no lines of its own.
int main(int argc, char *argv[])
{
    if (!endWithParent())
        return 1; // the server is already gone
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return -1;
    sqlfeed::mainparent driver(args);
    return app.exec();
}
