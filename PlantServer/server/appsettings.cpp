/*
 * Loads and saves the server's settings as INI files in the user scope, filling one static AppData
 * that the rest of the server reads through data(). setProjectName must run before readSettings or
 * writeSettings, because the project name becomes part of the settings file's application name and
 * gives each project its own file. The instance port instead lives in one file per user that all
 * projects share. The files hold passwords, so every read and write restricts them to the owner,
 * and a new file is prepared owner-only before its first write. Limits on what stations may send
 * or queue go through positiveSetting, which falls back to the defaults on bad values.
 */
#include "appsettings.h"

#include "ownerfile.h"

#include "orvikaapi.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <limits>

namespace plantserver {

namespace {

const char OrganisationName[] = "Halvoren";
const char AppName[] = "PlantServer";
const char TagMonitorArray[] = "TagMonitor.VisibleColumns";
const char InstancePortKey[] = "Connection/InstancePort";

// A limit: a missing, unreadable or out-of-range value takes the default,
// an unreadable or out-of-range one with a line naming the key.
template<typename T>
T positiveSetting(const QSettings &s, const char *key, T def)
{
    // An invalid QVariant means the key is absent; that case takes the default without a warning.
    const QVariant raw = s.value(QLatin1String(key));
    if (!raw.isValid())
        return def;
    bool ok = false;
    const qint64 v = raw.toLongLong(&ok);
    // Accepts only 1 up to the maximum of T. For example, "0", "-5" or "abc" fail here and log a
    // warning before the default is returned, and a value above T's range is rejected rather than
    // truncated.
    if (ok && v > 0 && v <= std::numeric_limits<T>::max())
        return T(v);
    qWarning().noquote() << QStringLiteral("Setting %1 = \"%2\" is no positive number: %3 is used")
                                .arg(QLatin1String(key), raw.toString())
                                .arg(def);
    return def;
}

} // namespace

// Shared by every AppSettings object and by the static methods, so no instance is needed to read
// or write settings.
AppData AppSettings::m_data;
QString AppSettings::m_proName;

AppSettings::AppSettings(QObject *parent)
    : QObject(parent)
{
}

AppData *AppSettings::data()
{
    return &m_data;
}

QString AppSettings::safeProjectName(const QString &name)
{
    QString safe = name;
    // Both separators become "_" and NUL characters are dropped, so the name stays one path
    // component; e.g. "plant/a" becomes "plant_a", and "." or ".." become "_".
    safe.replace(QLatin1Char('/'), QLatin1Char('_'));
    safe.replace(QLatin1Char('\\'), QLatin1Char('_'));
    safe.remove(QChar(0));
    if (safe == QLatin1String(".") || safe == QLatin1String(".."))
        safe = QStringLiteral("_");
    return safe;
}

void AppSettings::setProjectName(const QString &name)
{
    // A relative prefix ending in a separator; openSettings puts the application name after it, so
    // the project's file sits in its own subdirectory under the organisation's settings directory.
    m_proName = QStringLiteral("DoradIraziv") + QDir::separator() + safeProjectName(name) + QDir::separator();
}

QString AppSettings::proName()
{
    // Empty until setProjectName has run.
    return m_proName;
}

std::unique_ptr<QSettings> AppSettings::openSettings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QLatin1String(OrganisationName), m_proName + QLatin1String(AppName));
}

QString AppSettings::fileName()
{
    // Opens a settings object only to report the path it would use.
    return openSettings()->fileName();
}

namespace {
std::unique_ptr<QSettings> openMachineSettings()
{
    // No project prefix here, so this is one file per user, shared by every project, that holds
    // the instance port.
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QLatin1String(OrganisationName),
                                       QLatin1String(AppName));
}
} // namespace

quint16 AppSettings::instancePort(QString *problem)
{
    std::unique_ptr<QSettings> s = openMachineSettings();
    // On the first run the default is stored and the file restricted, so later starts read the
    // same port.
    if (!s->contains(QLatin1String(InstancePortKey))) {
        s->setValue(QLatin1String(InstancePortKey), DefaultInstancePort);
        s->sync();
        restrictPermissions(s->fileName()); // the file of no project may hold passwords too
        return DefaultInstancePort;
    }
    bool ok = false;
    const int port = s->value(QLatin1String(InstancePortKey)).toInt(&ok);
    // Example: a stored "70000" or "abc" fails this test. The default is returned, the problem
    // text is filled in when the caller asked for it, and the file keeps the bad value.
    if (ok && port > 0 && port <= 65535)
        return quint16(port);
    if (problem)
        *problem = QStringLiteral("%1 in %2 is not a port (1-65535): %3 is used")
                       .arg(QLatin1String(InstancePortKey), s->fileName())
                       .arg(DefaultInstancePort);
    return DefaultInstancePort;
}

bool AppSettings::setInstancePort(quint16 port)
{
    std::unique_ptr<QSettings> s = openMachineSettings();
    s->setValue(QLatin1String(InstancePortKey), port);
    s->sync();
    restrictPermissions(s->fileName());
    // sync reports write failures through status, so this returns false when the file could not be
    // written.
    return s->status() == QSettings::NoError;
}

void AppSettings::restrictPermissions(const QString &path)
{
    ownerfile::restrict(path);
}

void AppSettings::readSettings()
{
    std::unique_ptr<QSettings> s = openSettings();
    // an older file may be readable by others; it holds passwords
    restrictPermissions(s->fileName());

    // Each value's default applies when the file lacks its key, as on the first start of a
    // project.
    s->beginReadArray(QStringLiteral("General"));
    m_data.genData.language = s->value(QStringLiteral("Language"), QStringLiteral("en")).toString();
    m_data.genData.workingDir = s->value(QStringLiteral("WorkingDir"), QDir::homePath()).toString();
    s->endArray();

    s->beginReadArray(QStringLiteral("MainWindow"));
    m_data.winData.windowGeometry = s->value(QStringLiteral("WindowGeometry"), QByteArray()).toByteArray();
    // Older servers wrote the colour under "WindowColor" but read "Color";
    // take the written key when it is there so the colour survives a restart.
    const QString colorKey = s->contains(QStringLiteral("WindowColor")) ? QStringLiteral("WindowColor")
                                                                        : QStringLiteral("Color");
    m_data.winData.windowColor = s->value(colorKey, QColor()).value<QColor>();
    s->endArray();

    s->beginReadArray(QStringLiteral("User"));
    m_data.userData.userName = s->value(QStringLiteral("UserName"), QStringLiteral("anonym")).toString();
    s->endArray();

    s->beginReadArray(QStringLiteral("Login"));
    m_data.loginData.serverAdr = s->value(QStringLiteral("ServerAdr"), QStringLiteral("localhost")).toString();
    m_data.loginData.dbUserName = s->value(QStringLiteral("DbUserName"), QStringLiteral("anonymous")).toString();
    // Kept as plain text in the file, like the SMTP password below, which is why the file's
    // permissions are restricted.
    m_data.loginData.dbPassword = s->value(QStringLiteral("DbPassword"), QString()).toString();
    m_data.loginData.serverPort = s->value(QStringLiteral("DbServerPort"), 5432).toInt();
    s->endArray();

    s->beginReadArray(QStringLiteral("Connection"));
    m_data.serverPort = s->value(QStringLiteral("Port"), kavo::mRti::OrvikaApi::DEFAULT_SERVER_PORT).toInt();
    // These three are read without a range check; only the limits read through positiveSetting
    // fall back to their defaults on bad values.
    m_data.zombieCheckPeriod = s->value(QStringLiteral("ZombieCheckPeriod"), DefaultZombieCheckPeriod).toInt();
    // stations send small requests; nothing they send comes near this
    m_data.maxStationFrameLength = s->value(QStringLiteral("MaxFrameLength"), DefaultMaxStationFrameLength).toInt();
    m_data.maxReportLength = s->value(QStringLiteral("MaxReportLength"), DefaultMaxReportLength).toInt();
    // T is deduced from the type of the default constant, so the default also sets the upper bound
    // a stored value may reach.
    m_data.maxTrendIds = positiveSetting(*s, "MaxTrendIds", DefaultMaxTrendIds);
    m_data.maxWaitingRequests = positiveSetting(*s, "MaxWaitingRequests", DefaultMaxWaitingRequests);
    m_data.maxReportRows = positiveSetting(*s, "MaxReportRows", DefaultMaxReportRows);
    // limits a station could push: a missing, bad or non-positive value gives the default
    m_data.maxSessions = positiveSetting(*s, "MaxSessions", DefaultMaxSessions);
    m_data.maxQueuedBytes = positiveSetting(*s, "MaxQueuedBytes", DefaultMaxQueuedBytes);
    m_data.maxQueuedBytesTotal = positiveSetting(*s, "MaxQueuedBytesTotal", DefaultMaxQueuedBytesTotal);
    m_data.loginDelay = positiveSetting(*s, "LoginDelay", DefaultLoginDelay);
    m_data.loginDelayMax = positiveSetting(*s, "LoginDelayMax", DefaultLoginDelayMax);
    m_data.loginFailuresPerSession = positiveSetting(*s, "LoginFailuresPerSession", DefaultLoginFailuresPerSession);
    s->endArray();

    s->beginReadArray(QStringLiteral("Logging"));
    // same pair as the colour: written as "IsLogging", read as "IsLoggingActive"
    const QString loggingKey = s->contains(QStringLiteral("IsLogging")) ? QStringLiteral("IsLogging")
                                                                        : QStringLiteral("IsLoggingActive");
    m_data.isLoggingActive = s->value(loggingKey, true).toBool();
    m_data.isLoggingDisconnections = s->value(QStringLiteral("IsLoggingDisconnections"), true).toBool();
    m_data.maxBufferedLogRows = positiveSetting(*s, "MaxBufferedRows", DefaultMaxBufferedLogRows);
    s->endArray();

    s->beginReadArray(QStringLiteral("SMTP"));
    m_data.SMTP_user = s->value(QStringLiteral("SMTP_user"), QString()).toString();
    m_data.SMTP_pwd = s->value(QStringLiteral("SMTP_pwd"), QString()).toString();
    m_data.SMTP_host = s->value(QStringLiteral("SMTP_host"), QString()).toString();
    m_data.SMTP_port = s->value(QStringLiteral("SMTP_port"), 465).toInt();
    m_data.SMTP_mailDelay = s->value(QStringLiteral("SMTP_mailDelay"), 300).toInt();
    m_data.SMTP_sender = s->value(QStringLiteral("SMTP_sender"), QStringLiteral("tarvelin")).toString();
    m_data.SMTP_caFile = s->value(QStringLiteral("SMTP_caFile"), QString()).toString();
    s->endArray();

    // always ten columns, whatever size the stored array has
    s->beginReadArray(QLatin1String(TagMonitorArray));
    m_data.colvisibility.clear();
    // Missing entries read as visible, so a short or absent stored array leaves the remaining
    // columns shown; stored entries past this count are ignored.
    for (int i = 0; i < TagMonitorColumns; ++i) {
        s->setArrayIndex(i);
        m_data.colvisibility.insert(i, s->value(QString::number(i), true).toBool());
    }
    s->endArray();
}

bool AppSettings::writeSettings()
{
    std::unique_ptr<QSettings> s = openSettings();
    const QString path = s->fileName();
    // Created owner-only before the first write: the settings library keeps
    // the permissions of an existing file when it replaces it.
    ownerfile::prepare(path);

    s->beginWriteArray(QStringLiteral("General"));
    s->setValue(QStringLiteral("Language"), m_data.genData.language);
    s->setValue(QStringLiteral("WorkingDir"), m_data.genData.workingDir);
    s->endArray();

    s->beginWriteArray(QStringLiteral("MainWindow"));
    s->setValue(QStringLiteral("WindowGeometry"), m_data.winData.windowGeometry);
    // Written under the key that readSettings prefers, so the colour read back is the one saved
    // here; the same holds for "IsLogging" below.
    s->setValue(QStringLiteral("WindowColor"), m_data.winData.windowColor);
    s->endArray();

    s->beginWriteArray(QStringLiteral("User"));
    s->setValue(QStringLiteral("UserName"), m_data.userData.userName);
    s->endArray();

    s->beginWriteArray(QStringLiteral("Login"));
    s->setValue(QStringLiteral("ServerAdr"), m_data.loginData.serverAdr);
    s->setValue(QStringLiteral("DbName"), m_data.loginData.dbName);
    s->setValue(QStringLiteral("DbUserName"), m_data.loginData.dbUserName);
    s->setValue(QStringLiteral("DbPassword"), m_data.loginData.dbPassword);
    s->setValue(QStringLiteral("DbServerPort"), m_data.loginData.serverPort);
    s->endArray();

    s->beginWriteArray(QStringLiteral("Connection"));
    s->setValue(QStringLiteral("Port"), m_data.serverPort);
    s->setValue(QStringLiteral("ZombieCheckPeriod"), m_data.zombieCheckPeriod);
    s->setValue(QStringLiteral("MaxFrameLength"), m_data.maxStationFrameLength);
    s->setValue(QStringLiteral("MaxReportLength"), m_data.maxReportLength);
    s->setValue(QStringLiteral("MaxTrendIds"), m_data.maxTrendIds);
    s->setValue(QStringLiteral("MaxWaitingRequests"), m_data.maxWaitingRequests);
    s->setValue(QStringLiteral("MaxReportRows"), m_data.maxReportRows);
    s->setValue(QStringLiteral("MaxSessions"), m_data.maxSessions);
    s->setValue(QStringLiteral("MaxQueuedBytes"), m_data.maxQueuedBytes);
    s->setValue(QStringLiteral("MaxQueuedBytesTotal"), m_data.maxQueuedBytesTotal);
    s->setValue(QStringLiteral("LoginDelay"), m_data.loginDelay);
    s->setValue(QStringLiteral("LoginDelayMax"), m_data.loginDelayMax);
    s->setValue(QStringLiteral("LoginFailuresPerSession"), m_data.loginFailuresPerSession);
    s->endArray();

    s->beginWriteArray(QStringLiteral("Logging"));
    s->setValue(QStringLiteral("IsLogging"), m_data.isLoggingActive);
    s->setValue(QStringLiteral("IsLoggingDisconnections"), m_data.isLoggingDisconnections);
    s->setValue(QStringLiteral("MaxBufferedRows"), m_data.maxBufferedLogRows);
    s->endArray();

    s->beginWriteArray(QStringLiteral("SMTP"));
    s->setValue(QStringLiteral("SMTP_user"), m_data.SMTP_user);
    s->setValue(QStringLiteral("SMTP_pwd"), m_data.SMTP_pwd);
    s->setValue(QStringLiteral("SMTP_host"), m_data.SMTP_host);
    s->setValue(QStringLiteral("SMTP_port"), m_data.SMTP_port);
    s->setValue(QStringLiteral("SMTP_mailDelay"), m_data.SMTP_mailDelay);
    s->setValue(QStringLiteral("SMTP_sender"), m_data.SMTP_sender);
    s->setValue(QStringLiteral("SMTP_caFile"), m_data.SMTP_caFile);
    s->endArray();

    const int columns = m_data.colvisibility.size();
    s->beginWriteArray(QLatin1String(TagMonitorArray), columns);
    for (int i = 0; i < columns; ++i) {
        s->setArrayIndex(i);
        // Writes exactly as many entries as the map holds and fills any gap in its keys with
        // false; readSettings later reads only the first TagMonitorColumns of them.
        s->setValue(QString::number(i), m_data.colvisibility.value(i, false));
    }
    s->endArray();

    // Flushing before the permission change makes it apply to the written file, and makes status
    // reflect the write.
    s->sync();
    restrictPermissions(path);
    return s->status() == QSettings::NoError;
}

} // namespace plantserver
