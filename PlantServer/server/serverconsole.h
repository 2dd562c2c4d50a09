#ifndef PLANTSERVER_SERVERCONSOLE_H
#define PLANTSERVER_SERVERCONSOLE_H

#include "definitions.h"
#include "messagehandler.h"

#include <QString>

namespace plantserver {

// What the server runtime needs of the window that hosts it: the console, the
// connection counter, the fixed message boxes, the database login prompt and
// the title. The tray window implements it; tests and a headless server use
// PlainConsole.
class ServerConsole
{
public:
    virtual ~ServerConsole() = default;

    // One console line; DBG_VERBOSE lines only while the verbose option is on.
    // May be called from any thread.
    virtual void print_debug_message(const QString &text, DebugType type) = 0;
    virtual void setActiveConnectionsCount(int count) = 0;
    virtual void showMessage(WarningReason reason) = 0;
    // Asks for the database login; true when confirmed, with the entered
    // address, port, user name and password in *login.
    virtual bool askDatabaseLogin(LoginData *login) = 0;
    virtual void setWindowTitle(const QString &title) = 0;

    static QString warningText(WarningReason reason) { return MessageHandler::text(reason); }
};

} // namespace plantserver

#endif
