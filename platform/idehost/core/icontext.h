#ifndef CORE_ICONTEXT_H
#define CORE_ICONTEXT_H

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "context.h"

namespace Core {

// A widget and the context it brings: while the focus is inside the widget,
// actions registered for that context are the ones the commands run.
class IContext : public QObject
{
    Q_OBJECT
public:
    explicit IContext(QObject *parent = nullptr);

    virtual Context context() const { return m_context; }
    virtual QWidget *widget() const { return m_widget; }
    virtual QString contextHelpId() const { return m_contextHelpId; }

    virtual void setContext(const Context &context) { m_context = context; }
    virtual void setWidget(QWidget *widget) { m_widget = widget; }
    virtual void setContextHelpId(const QString &id) { m_contextHelpId = id; }

protected:
    Context m_context;
    QPointer<QWidget> m_widget;
    QString m_contextHelpId;
};

} // namespace Core

#endif
