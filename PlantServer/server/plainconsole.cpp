/*
 * Implements the console interface on the debug log. Its only state is the verbose flag, the
 * connection count and the title.
 */
#include "plainconsole.h"

#include <QDebug>

namespace plantserver {

QString PlainConsole::levelMark(DebugType type)
{
    switch (type) {
    case DBG_OK:
        return QStringLiteral("[OK]");
    case DBG_INFO:
        return QStringLiteral("[INFO]");
    case DBG_ERROR:
        return QStringLiteral("[ERROR]");
    case DBG_VERBOSE:
        return QStringLiteral("[VERBOSE]");
    }
    // A value outside the four levels gets "[?]".
    return QStringLiteral("[?]");
}

void PlainConsole::print_debug_message(const QString &text, DebugType type)
{
    // Verbose lines are dropped unless verbose is on.
    if (type == DBG_VERBOSE && !isVerbose())
        return;
    qInfo().noquote() << levelMark(type) << text;
}

void PlainConsole::setActiveConnectionsCount(int count)
{
    m_connections.storeRelaxed(count);
}

void PlainConsole::showMessage(WarningReason reason)
{
    print_debug_message(warningText(reason), DBG_ERROR);
}

bool PlainConsole::askDatabaseLogin(LoginData *)
{
    // Declined, and nothing is written into the login data.
    return false;
}

void PlainConsole::setWindowTitle(const QString &title)
{
    m_title = title;
}

} // namespace plantserver
