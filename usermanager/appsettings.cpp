/*
 * Keeps the program's settings in one static AppData, read from and written to a per-user ini
 * file. The database password goes to a secret store keyed by login instead of the file.
 * readSettings fills the data at start-up and writeSettings stores it back, with each group
 * wrapped so its keys sit under the group name. When the password cannot be stored, a one-time
 * notice is raised for the caller to collect with takePasswordNotice.
 */
#include "appsettings.h"

#include "constants.h"
#include "ownerfile.h"
#include "secretstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace accessdesk {

AppData AppSettings::m_data;
bool AppSettings::m_noticeDue = false;
bool AppSettings::m_noticeGiven = false;

namespace {

// The database password lives in the desktop's secret store, one entry per
// login, never in the settings file.
SecretStore passwordStore()
{
    return SecretStore(QStringLiteral("Halvoren ZentriplexUserManager"));
}

QString passwordKey(const LoginData &login)
{
    // Gives one entry per user and server. For example, user "postgres" on "localhost" gives
    // "postgres@localhost", so changing either part reads a different entry.
    return login.dbUserName + QLatin1Char('@') + login.serverAdr;
}

// Every group is an array without an element index, so keys read group/key.
class Group
{
public:
    // Opens the array on construction and closes it in the destructor, so a group ends when its
    // Group object goes out of scope.
    Group(QSettings &s, const char *name, bool write)
        : m_s(s)
    {
        if (write)
            m_s.beginWriteArray(QLatin1String(name));
        else
            m_s.beginReadArray(QLatin1String(name));
    }
    ~Group() { m_s.endArray(); }

private:
    QSettings &m_s;
};

} // namespace

AppSettings::AppSettings(QObject *parent)
    : QObject(parent)
{
}

AppData *AppSettings::data()
{
    return &m_data;
}

std::unique_ptr<QSettings> AppSettings::openSettings()
{
    // IniFormat with UserScope keeps one file per user under the organisation and application
    // names.
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QLatin1String(ORGANISATION_NAME),
                                       QLatin1String(APP_NAME));
}

QString AppSettings::defaultPassword()
{
    std::unique_ptr<QSettings> s = openSettings();
    Group g(*s, "User", false);
    return s->value(QStringLiteral("DefaultPassword"), QStringLiteral("morel")).toString();
}

void AppSettings::readSettings()
{
    std::unique_ptr<QSettings> s = openSettings();
    {
        Group g(*s, "General", false);
        // Each value falls back to a default when its key is missing, so a first run without a
        // file still fills the fields read here.
        m_data.language = s->value(QStringLiteral("Language"), QStringLiteral("en")).toString();
        m_data.workingDir = s->value(QStringLiteral("WorkingDir"), QDir::homePath()).toString();
    }
    {
        Group g(*s, "MainWindow", false);
        m_data.fullScreen = s->value(QStringLiteral("FullScreen"), false).toBool();
        m_data.maximized = s->value(QStringLiteral("Maximized"), false).toBool();
        m_data.windowGeometry = s->value(QStringLiteral("WindowGeometry"), QRect(300, 300, 800, 600)).toRect();
    }
    {
        Group g(*s, "User", false);
        m_data.userName = s->value(QStringLiteral("UserName"), QStringLiteral("anonym")).toString();
        m_data.DbType = s->value(QStringLiteral("DbType"), QStringLiteral("0")).toInt();
    }
    {
        Group g(*s, "Login", false);
        m_data.loginData.serverAdr = s->value(QStringLiteral("ServerAdr"), QStringLiteral("localhost")).toString();
        m_data.loginData.dbName = s->value(QStringLiteral("DbName"), QStringLiteral("qrevscada")).toString();
        m_data.loginData.dbUserName = s->value(QStringLiteral("DbUserName"), QStringLiteral("postgres")).toString();
        // The password is looked up under the login just read, so the address and user name must
        // be set before this line.
        m_data.loginData.dbPassword = passwordStore().read(passwordKey(m_data.loginData));
        // An older version kept the password here in the clear: it moves to
        // the store (or serves this run only) and leaves the file.
        if (s->contains(QStringLiteral("DbPassword"))) {
            const QString old = s->value(QStringLiteral("DbPassword")).toString();
            // An empty plain password is ignored, and the value from the store stays.
            if (!old.isEmpty()) {
                m_data.loginData.dbPassword = old;
                // Saves the password in the store if possible, or else raises the notice. The
                // plain key itself is removed from the file below.
                rememberPassword();
            }
        }
    }
    // Checked after the Login group has closed, using the full key. Removing the key, syncing and
    // restricting the file leaves no password in it.
    if (s->contains(QStringLiteral("Login/DbPassword"))) {
        const QString path = s->fileName();
        s->remove(QStringLiteral("Login/DbPassword"));
        s->sync();
        ownerfile::restrict(path);
    }
}

void AppSettings::rememberPassword()
{
    const LoginData &login = m_data.loginData;
    const SecretStore store = passwordStore();
    // Clearing the password also drops the stored entry, so no old password lingers for this
    // login.
    if (login.dbPassword.isEmpty()) {
        store.remove(passwordKey(login));
        return;
    }
    // A failed or unavailable store leaves the password in memory only. The notice is raised at
    // most once per run, because m_noticeGiven blocks it after takePasswordNotice has handed it
    // out.
    if (SecretStore::canStore() && store.write(passwordKey(login), login.dbPassword))
        return;
    if (!m_noticeGiven)
        m_noticeDue = true;
}

bool AppSettings::takePasswordNotice()
{
    // Clears the flag as it reports it, and m_noticeGiven then stops rememberPassword from setting
    // it again, so this returns true at most once per run.
    if (!m_noticeDue)
        return false;
    m_noticeDue = false;
    m_noticeGiven = true;
    return true;
}

bool AppSettings::writeSettings()
{
    std::unique_ptr<QSettings> s = openSettings();
    const QString path = s->fileName();
    ownerfile::prepare(path);
    {
        Group g(*s, "General", true);
        s->setValue(QStringLiteral("Language"), m_data.language);
        s->setValue(QStringLiteral("WorkingDir"), m_data.workingDir);
    }
    {
        Group g(*s, "MainWindow", true);
        s->setValue(QStringLiteral("FullScreen"), m_data.fullScreen);
        s->setValue(QStringLiteral("Maximized"), m_data.maximized);
        s->setValue(QStringLiteral("WindowGeometry"), m_data.windowGeometry);
        s->setValue(QStringLiteral("WindowColor"), m_data.windowColor);
    }
    {
        Group g(*s, "User", true);
        s->setValue(QStringLiteral("UserName"), m_data.userName);
        s->setValue(QStringLiteral("DbType"), m_data.DbType);
    }
    {
        Group g(*s, "Login", true);
        s->setValue(QStringLiteral("ServerAdr"), m_data.loginData.serverAdr);
        s->setValue(QStringLiteral("DbName"), m_data.loginData.dbName);
        s->setValue(QStringLiteral("DbUserName"), m_data.loginData.dbUserName);
        // Drops any plain password still in the file, so writing never keeps one there.
        s->remove(QStringLiteral("DbPassword"));
    }
    rememberPassword();
    s->sync();
    ownerfile::restrict(path);
    // Only the file's status decides the result; a failed secret store does not make this false.
    return s->status() == QSettings::NoError;
}

} // namespace accessdesk
