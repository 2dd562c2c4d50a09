/*
 * Loads and saves the station's per-user settings in a user-scope INI file, and keeps the language
 * in a second INI file under the same organisation. readSettings fills every member. A missing,
 * non-numeric or non-positive tuning value gets its default. writeSettings stores only the part
 * the user can change, so administrator values such as frame length or timeouts stay in the file
 * exactly as typed. The password never goes into the INI: it is kept in PasswordStore, keyed by
 * user name.
 */
#include "projectsettings.h"

#include "passwordstore.h"

#include <QFile>
#include <QSettings>
#include <QVariantList>

namespace station {

namespace {

const char Organisation[] = "HALVOREN";
const char Application[] = "StationView";
const char LocaleApplication[] = "LocaleSettings";
// Older stations kept the typed password here in plain text.
const char LegacyPasswordKey[] = "Remote/Pssw";

// Int lists are stored as variant lists so QSettings writes them as one list value; toIntList
// turns them back.
QVariantList toVariantList(const QList<int> &list)
{
    QVariantList out;
    out.reserve(list.size());
    for (int v : list)
        out << v;
    return out;
}

// A missing or non-list value gives an empty list, and an element that is not a number becomes 0
// through toInt.
QList<int> toIntList(const QVariant &value)
{
    QList<int> out;
    for (const QVariant &v : value.toList())
        out << v.toInt();
    return out;
}

// Only a strictly positive integer is accepted: "0", "-5" or "abc" all return fallback, so a
// mistyped limit cannot turn a timeout or size cap into zero.
int positiveOr(const QVariant &value, int fallback)
{
    bool ok = false;
    const int v = value.toInt(&ok);
    return ok && v > 0 ? v : fallback;
}

} // namespace

// Created on the first call and never deleted; the constructor reads the files, so the first
// caller pays for that read.
ProjectSettings *ProjectSettings::instance()
{
    static ProjectSettings *settings = new ProjectSettings;
    return settings;
}

ProjectSettings::ProjectSettings()
{
    readSettings();
}

QString ProjectSettings::settingsFileName() const
{
    // Uses the same format, scope and names as readSettings, so the path is that of the file
    // actually read.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, Organisation, Application).fileName();
}

void ProjectSettings::readSettings()
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, Organisation, Application);
    settings.beginGroup("MainWindow");
    m_windowGeometry = settings.value("WindowGeometry").toByteArray();
    settings.endGroup();
    m_projectVersion = settings.value("ProjectVersion", 0).toULongLong();
    m_drawConnectFailOverlay = settings.value("DrawCFO", true).toBool();
    m_showPageSelector = settings.value("ShowPageSelector", true).toBool();
    m_hiddenPagesForAlarmMonitor = toIntList(settings.value("HiddenColumnsForAlarmMonitor"));

    settings.beginGroup("Remote");
    m_serverPort = settings.value("Port", DefaultServerPort).toInt();
    m_serverIp = settings.value("Ip", "127.0.0.1").toString();
    m_userName = settings.value("Name").toString();
    m_rememberUser = settings.value("Remember", true).toBool();
    m_cachePages = toIntList(settings.value("CachePages"));
    m_connectionLossInterval = positiveOr(settings.value("ConnectionLossInterval"), DefaultConnectionLossInterval);
    m_keepAliveInterval = positiveOr(settings.value("KeepAliveInterval"), DefaultKeepAliveInterval);
    m_maxFrameLength = positiveOr(settings.value("MaxFrameLength"), DefaultMaxFrameLength);
    bool sizeOk = false;
    // Read as 64-bit so an administrator value above the int range is kept; non-numeric or
    // non-positive values fall back like positiveOr.
    const qint64 unpacked = settings.value("MaxUnpackedArchiveSize").toLongLong(&sizeOk);
    m_maxUnpackedArchiveSize = sizeOk && unpacked > 0 ? unpacked : DefaultMaxUnpackedArchiveSize;
    m_trendReplyTimeout = positiveOr(settings.value("TrendReplyTimeout"), DefaultTrendReplyTimeout);
    m_downloadUrl = settings.value("DownloadUrl").toString();
    m_maxReportReplySize = positiveOr(settings.value("MaxReportReplySize"), DefaultMaxReportReplySize);
    settings.endGroup();
    // Full key with its group prefix, because the Remote group has just been closed.
    m_macroWalkBudget = positiveOr(settings.value("Pages/MacroWalkBudget"), DefaultMacroWalkBudget);

    // A plain password left by an older station is used once more and leaves
    // the file with the next write.
    const QString legacy = settings.value(LegacyPasswordKey).toString();
    // Cleared first, so a reread with "remember" off drops any password held from earlier.
    m_userPwd.clear();
    if (m_rememberUser) {
        // The plain legacy value wins; the secret store is asked only when it is empty.
        m_userPwd = legacy;
        if (m_userPwd.isEmpty())
            m_userPwd = PasswordStore::read(m_userName);
    }

    QSettings locale(QSettings::IniFormat, QSettings::UserScope, Organisation, LocaleApplication);
    locale.beginGroup("Other");
    m_locale = locale.value("Language", "en").toString();
    locale.endGroup();
}

void ProjectSettings::writeSettings()
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, Organisation, Application);
    // Read before anything is written, so a change of user name can remove the old user's stored
    // password below.
    const QString previousUser = settings.value("Remote/Name").toString();
    settings.beginGroup("MainWindow");
    settings.setValue("WindowGeometry", m_windowGeometry);
    settings.endGroup();
    settings.setValue("ProjectVersion", m_projectVersion);
    settings.setValue("DrawCFO", m_drawConnectFailOverlay);
    settings.setValue("ShowPageSelector", m_showPageSelector);
    settings.setValue("HiddenColumnsForAlarmMonitor", toVariantList(m_hiddenPagesForAlarmMonitor));
    settings.beginGroup("Remote");
    settings.setValue("Port", m_serverPort);
    settings.setValue("Ip", m_serverIp);
    settings.setValue("Name", m_userName);
    settings.setValue("Remember", m_rememberUser);
    settings.setValue("CachePages", toVariantList(m_cachePages));
    settings.endGroup();
    // Any plain password from an older station leaves the file here, whether or not it was used.
    settings.remove(LegacyPasswordKey);
    settings.sync();
    // Owner read and write only; set after sync so the file exists on disk.
    QFile::setPermissions(settings.fileName(), QFile::ReadOwner | QFile::WriteOwner);

    // With "remember" off or an empty password, the user's stored entry is removed rather than
    // left behind.
    if (m_rememberUser && !m_userPwd.isEmpty()) {
        PasswordStore::write(m_userName, m_userPwd);
    } else {
        PasswordStore::remove(m_userName);
    }
    // Example: the file held "alice" and the member is now "bob": bob's entry was written or
    // removed above, and alice's is removed here.
    if (!previousUser.isEmpty() && previousUser != m_userName)
        PasswordStore::remove(previousUser);

    storeLocale(m_locale);
}

void ProjectSettings::storeLocale(const QString &value)
{
    m_locale = value;
    QSettings locale(QSettings::IniFormat, QSettings::UserScope, Organisation, LocaleApplication);
    locale.beginGroup("Other");
    locale.setValue("Language", m_locale);
    locale.endGroup();
    locale.sync();
}

} // namespace station
