/*
 * Turns one command id into a proxy action whose enabled state and trigger follow the registered
 * action matching the innermost active context. Overrides are pairs of context id and action;
 * setCurrentContext scans the context in order and takes the first pair whose action is still
 * alive, connecting its changed signal so the proxy's enabled state tracks it. Triggering the
 * proxy refreshes the context first, then triggers the chosen action if it is enabled.
 */
#include "command.h"

#include "icore.h"

namespace Core {

Command::Command(Id id, QObject *parent)
    : QObject(parent)
    , m_id(id)
    , m_proxy(new QAction(this))
{
    // Disabled until an override becomes current; the application-wide shortcut context lets the
    // key fire in any active window of the application.
    m_proxy->setEnabled(false);
    m_proxy->setShortcutContext(Qt::ApplicationShortcut);
    connect(m_proxy, &QAction::triggered, this, &Command::proxyTriggered);
}

void Command::setDefaultKeySequence(const QKeySequence &key)
{
    m_defaultKey = key;
    m_proxy->setShortcut(key);
    emit keySequenceChanged();
}

void Command::setDescription(const QString &text)
{
    m_proxy->setText(text);
}

void Command::addOverride(QAction *action, const Context &context)
{
    if (m_proxy->text().isEmpty())
        m_proxy->setText(action->text());
    if (m_proxy->icon().isNull())
        m_proxy->setIcon(action->icon());
    // One pair per id: an action registered for contexts X and Y gives two entries pointing at it.
    const Context c = context.isEmpty() ? Context(Constants::C_GLOBAL) : context;
    for (Id id : c)
        m_overrides.append(qMakePair(id, QPointer<QAction>(action)));
    // A destroyed action leaves a null QPointer, and re-resolving the context then skips it.
    connect(action, &QObject::destroyed, this, [this] { setCurrentContext(m_context); });
    setCurrentContext(m_context);
}

void Command::removeOverride(QAction *action)
{
    for (int i = m_overrides.size() - 1; i >= 0; --i) {
        // Also sweeps out entries whose action is already gone.
        if (m_overrides.at(i).second == action || !m_overrides.at(i).second)
            m_overrides.removeAt(i);
    }
    if (action)
        disconnect(action, &QObject::destroyed, this, nullptr);
    setCurrentContext(m_context);
}

void Command::removeAll()
{
    for (const auto &o : qAsConst(m_overrides)) {
        if (o.second)
            disconnect(o.second, &QObject::destroyed, this, nullptr);
    }
    m_overrides.clear();
    setCurrentContext(m_context);
}

void Command::setCurrentContext(const Context &context)
{
    m_context = context;
    QAction *found = nullptr;
    // Example: context [Editor, Global] with overrides (Global, a) and (Editor, b) picks b, since
    // Editor comes first; once b is deleted it falls back to a.
    for (Id c : context) {
        for (const auto &o : qAsConst(m_overrides)) {
            if (o.first == c && o.second) {
                found = o.second;
                break;
            }
        }
        if (found)
            break;
    }
    // Only a change of action rewires the changed connection and emits activeStateChanged;
    // otherwise the enabled state is just refreshed.
    if (found != m_current) {
        disconnect(m_currentChanged);
        m_current = found;
        if (found)
            m_currentChanged = connect(found, &QAction::changed, this, &Command::syncProxy);
        syncProxy();
        emit activeStateChanged();
    } else {
        syncProxy();
    }
}

void Command::syncProxy()
{
    m_proxy->setEnabled(m_current && m_current->isEnabled());
}

void Command::proxyTriggered(bool checked)
{
    // The focus may have moved since the last update (a click in another
    // pane); pick the action for where it is now.
    if (ICore *core = ICore::instance())
        core->updateContext();
    if (QAction *a = m_current) {
        if (a->isEnabled())
            a->trigger();
    }
}

} // namespace Core
