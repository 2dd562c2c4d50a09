#ifndef ACCESSDESK_IMODE_H
#define ACCESSDESK_IMODE_H

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace accessdesk {

// One side tab of the program: its page, tab text and icon, and its place
// among the tabs (higher priority first).
class IMode : public QObject
{
    Q_OBJECT
public:
    explicit IMode(QObject *parent = nullptr);

    QString displayName() const { return m_displayName; }
    void setDisplayName(const QString &name) { m_displayName = name; }
    QIcon icon() const { return m_icon; }
    void setIcon(const QIcon &icon) { m_icon = icon; }
    int priority() const { return m_priority; }
    void setPriority(int priority) { m_priority = priority; }
    QWidget *widget() const { return m_widget; }
    void setWidget(QWidget *widget) { m_widget = widget; }
    int id() const { return m_id; }
    void setId(int id) { m_id = id; }

    bool isEnabled() const { return m_enabled; }
    // Emits enabledStateChanged only when the state changes.
    void setEnabled(bool enabled);

    // Loads or reloads the page's data; modes without a page do nothing.
    virtual void setReady() {}

signals:
    void enabledStateChanged(bool enabled);

private:
    QString m_displayName;
    QIcon m_icon;
    int m_priority = 0;
    bool m_enabled = true;
    QPointer<QWidget> m_widget;
    int m_id = 0;
};

} // namespace accessdesk

#endif
