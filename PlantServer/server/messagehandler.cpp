/*
 * Turns each WarningReason into a translated message under one shared title and shows it in a
 * modal box. show asks text for the message, then uses isWarning to pick a warning or an
 * information box.
 */
#include "messagehandler.h"

#include "orvikaapi.h"

#include <QMessageBox>

namespace plantserver {

bool MessageHandler::s_headless = false;

QString MessageHandler::title()
{
    return tr("Plant Server");
}

QString MessageHandler::text(WarningReason reason)
{
    // There is no default case, so a reason outside the listed ones falls through to the empty
    // string at the end.
    switch (reason) {
    case ERROR_DRIVER:
        return tr("PGSQL driver error! Application will exit.");
    case ERROR_PASSWORD:
        return tr("Password mismatch!");
    case ERROR_USERNAME:
        return tr("This username is not available!");
    case ERROR_DBUSERTABLE:
        return tr("Userdata table: \"sca_users\" does nor exist in the database! ");
    case ERROR_DBCONNECT:
        return tr("Cannot connect to database ! Please check your database username and password ");
    case ERROR_USERDBCONNECT:
        return tr("Cannot connect to user database ! Please run User Manager to create user database ");
    case ERROR_TAGNOTSELECTED:
        return tr("No tags selected ! ");
    case INFO_DBCONNECT:
        return tr("Database server connection established. ");
    case INFO_USERUPDATE:
        return tr("Userdata updated");
    case INFO_LANGUAGEUPDATE:
        return tr("Language update will take effect after restart");
    // The %1 is filled with the server's version text from the runtime API.
    case INFO_HELP:
        return tr("Halvoren SCADA Plant Server %1\n\n"
                  "Runs the plant's field drivers, logs values, alarms and events, and serves the operator "
                  "stations.\n\nCopyright Halvoren. All rights reserved.")
            .arg(kavo::mRti::OrvikaApi::serverVersionText());
    }
    return QString();
}

void MessageHandler::show(WarningReason reason)
{
    const QString message = text(reason);
    // An empty message means the reason has no text, so no box appears at all.
    if (message.isEmpty())
        return;
    // Both boxes have no parent and only an Ok button, and they block until it is pressed.
    if (isWarning(reason))
        QMessageBox::warning(nullptr, title(), message, QMessageBox::Ok);
    else
        QMessageBox::information(nullptr, title(), message, QMessageBox::Ok);
}

} // namespace plantserver
