#ifndef CORE_COMMAND_H
#define CORE_COMMAND_H

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>

#include "context.h"

namespace Core {

class ActionManager;

// One command id: a proxy action (in menus, with the shortcut) that runs the
// registered action of the innermost active context.
class Command : public QObject
{
    Q_OBJECT
public:
    Id id() const { return m_id; }
    // The proxy: what menus show and what the shortcut triggers.
    QAction *action() const { return m_proxy; }
    // The registered action the proxy runs now, or null.
    QAction *currentAction() const { return m_current; }
    bool isActive() const { return m_current != nullptr; }

    void setDefaultKeySequence(const QKeySequence &key);
    QKeySequence defaultKeySequence() const { return m_defaultKey; }
    QKeySequence keySequence() const { return m_proxy->shortcut(); }
    void setDescription(const QString &text);
    QString description() const { return m_proxy->text(); }

signals:
    void activeStateChanged();
    void keySequenceChanged();

private:
    friend class ActionManager;
    Command(Id id, QObject *parent);
    void addOverride(QAction *action, const Context &context);
    void removeOverride(QAction *action);
    void removeAll();
    void setCurrentContext(const Context &context);
    void syncProxy();
    void proxyTriggered(bool checked);

    Id m_id;
    QAction *m_proxy;
    QKeySequence m_defaultKey;
    Context m_context;
    QList<QPair<Id, QPointer<QAction>>> m_overrides;
    QPointer<QAction> m_current;
    QMetaObject::Connection m_currentChanged;
};

} // namespace Core

#endif
