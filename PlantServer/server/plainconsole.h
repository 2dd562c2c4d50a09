#ifndef PLANTSERVER_PLAINCONSOLE_H
#define PLANTSERVER_PLAINCONSOLE_H

#include "serverconsole.h"

#include <QAtomicInt>
#include <QString>

namespace plantserver {

// The server console without a window: every line goes to the debug log with
// its level mark, message boxes become error lines and the login prompt is
// declined (nobody is there to answer it).
class PlainConsole : public ServerConsole
{
public:
    void print_debug_message(const QString &text, DebugType type) override;
    void setActiveConnectionsCount(int count) override;
    void showMessage(WarningReason reason) override;
    bool askDatabaseLogin(LoginData *login) override;
    void setWindowTitle(const QString &title) override;

    void setVerbose(bool on) { m_verbose.storeRelaxed(on ? 1 : 0); }
    bool isVerbose() const { return m_verbose.loadRelaxed() != 0; }
    int activeConnectionsCount() const { return m_connections.loadRelaxed(); }
    QString windowTitle() const { return m_title; }

    // "[OK]", "[INFO]", "[ERROR]", "[VERBOSE]"
    static QString levelMark(DebugType type);

private:
    QAtomicInt m_verbose{0};
    QAtomicInt m_connections{0};
    QString m_title;
};

} // namespace plantserver

#endif
