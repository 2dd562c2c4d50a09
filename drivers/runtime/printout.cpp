#include "printout.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {
bool flushPending = false;
}

void printOutFlush()
{
    flushPending = false;
    std::fflush(stdout);
}

void printOut(const QString &text)
{
    const QByteArray line = text.toLocal8Bit() + '\n';
    printOutLines(line.constData(), line.size());
}

void printOutLines(const char *bytes, int size)
{
    if (size > 0)
        std::fwrite(bytes, 1, size_t(size), stdout);
    if (flushPending)
        return;
    const QCoreApplication *app = QCoreApplication::instance();
    if (app && app->thread() == QThread::currentThread()) {
        // The server's driver monitor reads a pipe: hand it the lines in batches.
        flushPending = true;
        QTimer::singleShot(100, &printOutFlush);
    } else {
        std::fflush(stdout);
    }
}
