#ifndef ACCESSDESK_APPSETTINGS_H
#define ACCESSDESK_APPSETTINGS_H

#include "definitions.h"

#include <QColor>
#include <QObject>
#include <QRect>
#include <QString>

#include <memory>

class QSettings;

namespace accessdesk {

struct AppData
{
    QString language;
    QString workingDir;
    bool fullScreen = false;
    bool maximized = false;
    QRect windowGeometry;
    QColor windowColor;
    QString userName;
    LoginData loginData; // port and type are never stored
    int DbType = 0; // connection type: 1 PostgreSQL, 0 SQLite
};

// The user manager's window state and last login, in one per-user ini file of
// the organisation "Halvoren" under "ZentriplexUserManager", kept owner-only.
// The database password goes to the desktop's secret store; without one it
// serves the run only.
class AppSettings : public QObject
{
    Q_OBJECT
public:
    explicit AppSettings(QObject *parent = nullptr);

    static AppData *data();
    static void readSettings();
    // False when the file could not be written.
    static bool writeSettings();
    static std::unique_ptr<QSettings> openSettings();
    // The password new users are told to start with (key "User/DefaultPassword",
    // read only).
    static QString defaultPassword();
    // True once, after a password could not be remembered for want of a
    // secret store: the caller tells the user.
    static bool takePasswordNotice();

private:
    static void rememberPassword();

    static AppData m_data;
    static bool m_noticeDue;
    static bool m_noticeGiven;
};

} // namespace accessdesk

#endif
