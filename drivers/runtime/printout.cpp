#include "printout.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {
bool flushPending = false;
bool debugBuffered = false;
}

void printOutFlush()
{
    flushPending = false;
    std::fflush(stdout);
    std::fflush(stderr);
}

namespace {

// Flushes on the event loop shortly after, or at once off the main thread.
void scheduleFlush()
{
    if (flushPending)
        return;
    const QCoreApplication *app = QCoreApplication::instance();
    if (app && app->thread() == QThread::currentThread()) {
        // The server's driver monitor reads a pipe: hand it the lines in batches.
        flushPending = true;
        QTimer::singleShot(100, &printOutFlush);
    } else {
        std::fflush(stdout);
        std::fflush(stderr);
    }
}

void bufferedMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QByteArray line = qFormatLogMessage(type, context, message).toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    if (type == QtFatalMsg) {
        std::fflush(stderr);
        std::abort();
    }
    if (type == QtCriticalMsg)
        printOutFlush();
    else
        scheduleFlush();
}

} // namespace

void bufferDebugOutput()
{
    static char buffer[1 << 16];
    std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
    qInstallMessageHandler(&bufferedMessageHandler);
    // lines written past the handler look the same only with the plain pattern
    debugBuffered = qEnvironmentVariableIsEmpty("QT_MESSAGE_PATTERN");
}

bool debugOutLines(const char *bytes, int size)
{
    if (!debugBuffered)
        return false;
    if (size > 0)
        std::fwrite(bytes, 1, size_t(size), stderr);
    scheduleFlush();
    return true;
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
    scheduleFlush();
}
