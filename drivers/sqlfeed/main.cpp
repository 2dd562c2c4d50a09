#include "mainparent.h"

#include <QCoreApplication>

// No greeting and no banner: this driver prints no lines of its own.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return -1;
    sqlfeed::mainparent driver(args);
    return app.exec();
}
