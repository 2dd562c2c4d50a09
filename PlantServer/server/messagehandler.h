#ifndef PLANTSERVER_MESSAGEHANDLER_H
#define PLANTSERVER_MESSAGEHANDLER_H

#include <QObject>
#include <QString>

namespace plantserver {

// The server's fixed message boxes, by code.
enum WarningReason : int {
    ERROR_DRIVER = 0,
    ERROR_PASSWORD = 1,
    ERROR_USERNAME = 2,
    ERROR_DBUSERTABLE = 3,
    ERROR_DBCONNECT = 4,
    ERROR_USERDBCONNECT = 5,
    ERROR_TAGNOTSELECTED = 6,
    INFO_DBCONNECT = 7,
    INFO_USERUPDATE = 8,
    INFO_LANGUAGEUPDATE = 9,
    INFO_HELP = 10
};

// Shows the box of a code, modal and without a parent: warnings for the
// errors, information for the rest, all titled "Plant Server".
class MessageHandler : public QObject
{
    Q_OBJECT
public:
    // A code outside the enumeration shows nothing.
    static void show(WarningReason reason);
    // The translated text of a code; empty for an unknown one.
    static QString text(WarningReason reason);
    static QString title();
    static bool isWarning(WarningReason reason) { return reason >= ERROR_DRIVER && reason <= ERROR_TAGNOTSELECTED; }
    // Without a display nobody can answer a box: the server then writes what
    // it would show to its console and takes the box's default answer.
    static void setHeadless(bool on) { s_headless = on; }
    static bool headless() { return s_headless; }

private:
    MessageHandler() = default;
    static bool s_headless;
};

} // namespace plantserver

#endif
