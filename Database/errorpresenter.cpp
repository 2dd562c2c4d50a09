/*
 * Sends critical messages to an installed handler if there is one, otherwise to a message box on
 * the GUI thread, otherwise to a warning log.
 */
#include "errorpresenter.h"

#include <QApplication>
#include <QDebug>
#include <QMessageBox>
#include <QMutex>
#include <QThread>

namespace {
QMutex handlerMutex;
ErrorPresenter::Handler &handlerSlot()
{
    static ErrorPresenter::Handler handler;
    return handler;
}
} // namespace

void ErrorPresenter::setHandler(Handler handler)
{
    QMutexLocker lock(&handlerMutex);
    handlerSlot() = std::move(handler);
}

void ErrorPresenter::critical(const QString &title, const QString &text)
{
    // The handler is copied under the lock and called outside it, so a handler that itself calls
    // setHandler does not block on the mutex.
    Handler handler;
    {
        QMutexLocker lock(&handlerMutex);
        handler = handlerSlot();
    }
    if (handler) {
        handler(title, text);
        return;
    }
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (app && QThread::currentThread() == app->thread()) {
        QMessageBox::critical(nullptr, title, text);
        return;
    }
    qWarning().noquote() << title + QStringLiteral(": ") + text;
}
