/*
 * Keeps one process-wide core that the static accessors reach through a file-level pointer. The
 * constructor sets that pointer and the destructor of the same instance clears it. Context objects
 * are held as guarded pointers. Adding or removing one, destroying one, or any focus change
 * recomputes the active context and hands it to the action manager; contextChanged is emitted only
 * when the context differs from the last one.
 */
#include "icore.h"

#include "actionmanager.h"
#include "editormanager.h"
#include "icontext.h"
#include "ieditor.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QSettings>

namespace Core {

namespace {
// While this is null, the static accessors return null, an empty list or the fallback path.
ICore *s_instance = nullptr;
} // namespace

ICore::ICore(QMainWindow *window)
    : QObject(window)
    , m_window(window)
    , m_settings(new QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Halvoren"),
                               QStringLiteral("Zentriplex"), this))
{
    // A later core replaces this one as the instance, which is why the destructor clears the
    // pointer only if it still points here.
    s_instance = this;
    connect(qApp, &QApplication::focusChanged, this, &ICore::focusChanged);
}

ICore::~ICore()
{
    if (s_instance == this)
        s_instance = nullptr;
}

ICore *ICore::instance()
{
    return s_instance;
}

QMainWindow *ICore::mainWindow()
{
    return s_instance ? s_instance->m_window : nullptr;
}

QSettings *ICore::settings()
{
    return s_instance ? s_instance->m_settings : nullptr;
}

QString ICore::documentationPath()
{
    // cleanPath folds the "..", so a program in /opt/app/bin gets a folder under /opt/app/share.
    const QString fallback =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/zentriplex/doc"));
    if (!s_instance)
        return fallback;
    return s_instance->m_settings->value(QStringLiteral("Host/DocumentationPath"), fallback).toString();
}

void ICore::addContextObject(IContext *context)
{
    if (!s_instance || !context)
        return;
    // Adding the same object twice is ignored, so it is listed and connected once.
    for (const QPointer<IContext> &c : qAsConst(s_instance->m_contexts)) {
        if (c == context)
            return;
    }
    s_instance->m_contexts.append(context);
    // A destroyed object leaves a null entry, which currentContext skips; the entry itself stays
    // until the next removeContextObject purges it.
    connect(context, &QObject::destroyed, s_instance, [] {
        if (s_instance)
            s_instance->updateContext();
    });
    s_instance->updateContext();
}

void ICore::removeContextObject(IContext *context)
{
    if (!s_instance || !context)
        return;
    // Walks backwards so removeAt keeps the remaining indices valid, and drops dead entries along
    // the way.
    for (int i = s_instance->m_contexts.size() - 1; i >= 0; --i) {
        if (s_instance->m_contexts.at(i) == context || !s_instance->m_contexts.at(i))
            s_instance->m_contexts.removeAt(i);
    }
    disconnect(context, &QObject::destroyed, s_instance, nullptr);
    s_instance->updateContext();
}

QList<IContext *> ICore::contextObjects()
{
    QList<IContext *> result;
    if (!s_instance)
        return result;
    for (const QPointer<IContext> &c : qAsConst(s_instance->m_contexts)) {
        if (c)
            result.append(c);
    }
    return result;
}

Context ICore::currentContext() const
{
    Context result;
    // Walks from the focus widget up through its parents, so an inner widget's context comes
    // before an outer one's.
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        for (const QPointer<IContext> &c : m_contexts) {
            if (c && c->widget() == w)
                result.add(c->context());
        }
    }
    if (IEditor *editor = EditorManager::currentEditor())
        result.add(editor->context());
    result.add(Id(Constants::C_GLOBAL));
    return result;
}

void ICore::updateContext()
{
    const Context now = currentContext();
    if (ActionManager *am = ActionManager::instance())
        am->setContext(now);
    // The action manager gets the context on every call, but only a real change is signalled.
    if (!(now == m_last)) {
        m_last = now;
        emit contextChanged(now);
    }
}

void ICore::focusChanged(QWidget *, QWidget *)
{
    updateContext();
}

} // namespace Core
