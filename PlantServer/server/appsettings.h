#ifndef PLANTSERVER_APPSETTINGS_H
#define PLANTSERVER_APPSETTINGS_H

#include "definitions.h"

#include <QByteArray>
#include <QColor>
#include <QMap>
#include <QObject>
#include <QString>

#include <memory>

class QSettings;

namespace plantserver {

struct GeneralData
{
    QString language;
    QString workingDir;
};

struct MainwinData
{
    QByteArray windowGeometry;
    QColor windowColor;
};

// The settings' user name; not a user of the project database.
struct UserData
{
    QString userName;
};

constexpr int DefaultMaxTrendIds = 64;
constexpr int DefaultMaxWaitingRequests = 16;
constexpr int DefaultMaxReportRows = 100000;
constexpr int DefaultMaxBufferedLogRows = 1000000;

// The server's per-user, per-project settings.
struct AppData
{
    GeneralData genData;
    MainwinData winData;
    UserData userData;
    LoginData loginData;
    QMap<int, bool> colvisibility; // tag monitor column -> shown
    int serverPort = 0;            // port the stations connect to
    int zombieCheckPeriod = 0;     // ms between checks for silent stations
    int maxStationFrameLength = 0; // longest frame a station may send, bytes
    int maxReportLength = 0;       // longest report answer frame sent to a station, bytes
    int maxTrendIds = DefaultMaxTrendIds;               // tag ids one trend request may ask for
    int maxWaitingRequests = DefaultMaxWaitingRequests; // trend and report requests one session may have waiting
    int maxReportRows = DefaultMaxReportRows;           // rows one report may read
    int maxBufferedLogRows = DefaultMaxBufferedLogRows; // rows kept while the database is away
    int maxSessions = 0;           // open station connections at once
    qint64 maxQueuedBytes = 0;     // bytes one station may leave unread
    qint64 maxQueuedBytesTotal = 0; // bytes all stations together may leave unread
    int loginDelay = 0;            // ms an answer waits after the first failed login
    int loginDelayMax = 0;         // ms the doubling wait stops at
    int loginFailuresPerSession = 0; // failed logins after which a session is closed
    bool isLoggingActive = false;
    bool isLoggingDisconnections = false;
    QString SMTP_user;
    QString SMTP_pwd;
    QString SMTP_host;
    int SMTP_port = 0;
    int SMTP_mailDelay = 0; // seconds an alarm is active before it is mailed
    QString SMTP_sender = QStringLiteral("tarvelin"); // envelope and header sender of alarm mail
    QString SMTP_caFile;    // PEM certificates the mail server may chain to besides the system's
};

// One settings record per process, kept in an ini file of the organisation
// "Halvoren" under the application name "DoradIraziv/<project>/PlantServer".
// The file holds database and mail passwords, so it is kept owner-only.
class AppSettings : public QObject
{
    Q_OBJECT
public:
    explicit AppSettings(QObject *parent = nullptr);

    static AppData *data();
    static void readSettings();
    // False when the file could not be written.
    static bool writeSettings();
    // The name becomes part of a settings path: separators, "." and ".."
    // parts and NUL are taken out (ordinary names stay as they are).
    static void setProjectName(const QString &name);
    static QString safeProjectName(const QString &name);
    static QString proName();

    // The settings file itself, for the keys other parts read directly (the
    // TLS certificate and key paths, "Tls/..."); the caller owns it.
    static std::unique_ptr<QSettings> openSettings();
    static QString fileName();

    // The single-instance guard's loopback port, "Connection/InstancePort" in
    // the settings file of no project (Halvoren/PlantServer.ini): the guard
    // runs before the project is known. A missing key is written with the
    // default; a value that is no port gives the default and *problem.
    static constexpr quint16 DefaultInstancePort = 55033;
    static quint16 instancePort(QString *problem = nullptr);
    static bool setInstancePort(quint16 port);

    static constexpr int TagMonitorColumns = 10;
    static constexpr int DefaultZombieCheckPeriod = 60000;
    static constexpr int DefaultMaxStationFrameLength = 1024 * 1024;
    // The stations' own frame cap by default: a larger answer would be dropped there.
    static constexpr int DefaultMaxReportLength = 64 * 1024 * 1024;
    static constexpr int DefaultMaxSessions = 1000;
    static constexpr qint64 DefaultMaxQueuedBytes = 64 * 1024 * 1024;
    static constexpr qint64 DefaultMaxQueuedBytesTotal = 256 * 1024 * 1024;
    static constexpr int DefaultLoginDelay = 500;
    static constexpr int DefaultLoginDelayMax = 30000;
    static constexpr int DefaultLoginFailuresPerSession = 10;

private:
    static void restrictPermissions(const QString &path);

    static AppData m_data;
    static QString m_proName;
};

} // namespace plantserver

#endif
