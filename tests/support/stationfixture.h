#ifndef SCADA_STATIONFIXTURE_H
#define SCADA_STATIONFIXTURE_H

// The real plantserver program on a small PostgreSQL project, for station tests.
//
//   testsupport::StationFixture server;      // in initTestCase, shared by all cases
//   QVERIFY2(server.start(&why), ...);       // REQUIRE_PG() first
//   comm->connectToHost(server.port(), server.host());
//   comm->authRequest(server.userName(), server.password());
//
// The constructor points HOME and XDG_CONFIG_HOME of this process (and so of
// the server) at a temporary folder and TMPDIR at a private one: create the
// fixture before anything reads settings. start() writes the project (a
// PostgreSQL database named after it, the server folder with its ini, the
// channel/tag/alarm file, four page files and "project.zip", which holds the
// ini and the tag file; pages are served on request) and the server settings,
// runs `plantserver -dir <folder> -start` offscreen on a free port, with a
// free single-instance port of its own, and waits until it serves; `macrofeed`
// computes the macro tags. Edit the public
// lists before the first start() to change the project. stop() ends the
// server (SIGTERM, then kill), pause()/resume() freeze and thaw it
// (SIGSTOP/SIGCONT), setProjectVersion() takes effect at the next start().
// The destructor stops the server and drops the database.

#include "projectdbfixture.h"

#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class ScaFileData;

namespace testsupport {

class StationFixture
{
public:
    // Tag ids of the macro channel.
    enum Tag {
        CounterTag = 1,  // U32, counts up once a cycle (from about 2 s after start)
        FlagTag = 2,     // BOOLEAN, on for 4 cycles, off for 4
        SineTag = 3,     // FLT, changes every cycle
        SetpointTag = 4, // FLT, no macro assigns it: what a station writes stays
        SecretTag = 5,   // U32 counter that needs read right 2 (the viewer lacks it)
        ScheduleTag = 6,  // U32, no macro assigns it: schedule words a station writes
        Schedule2Tag = 7, // U32, the same
    };
    // Alarm ids (class "Process").
    enum Alarm {
        CounterAlarm = 1, // Counter > 0: active from the first cycle on; both users subscribed
        FlagAlarm = 2,    // Flag = 1: comes and goes; operator subscribed
        SineAlarm = 3,    // Sine > 1000: never; nobody subscribed
    };
    struct User
    {
        int id = 0;
        QString name;
        QString password; // stored as the lower-case SHA-1 hex the server compares
        qint64 rights = 0;
        qint64 rights2 = 0;
        int roles = 0; // bit 0: reports
    };
    struct Page
    {
        int id = 0;
        QString name;         // may hold "/" (folder path in the page tree)
        QString relativePath; // page file below the project folder
        QString icon;         // relative icon file, empty for none
        int type = 0;         // 0 tab, 1 dialog, 2 linked page
        qint64 rights = 0;
        qint64 rights2 = 0;
        QList<int> tagIds;
        // Fills the page file's item lists (new records: the fixture frees
        // them once the file is written); none for an item-less page.
        std::function<void(ScaFileData &)> items;
    };

    StationFixture();
    ~StationFixture();
    StationFixture(const StationFixture &) = delete;
    StationFixture &operator=(const StationFixture &) = delete;

    // Users: [0] "operator" (all rights, report role), [1] "viewer" (right 1 only).
    QList<User> users;
    // Two tab pages, one dialog page, one linked page.
    QList<Page> pages;
    QString pageOrder = QStringLiteral("9-5");
    // Extra "key=value" lines for the [Proje] group of the project ini.
    QStringList extraProjectKeys;

    // Creates the project on the first call, then starts the server and waits
    // (up to 60 s) until it listens. False with the reason and the console.
    bool start(QString *why);
    // Creates the project and writes its files without starting the server,
    // for a test that edits them first; start() then keeps them.
    bool prepare(QString *why);
    void stop();
    void pause();
    void resume();
    bool isRunning() const;

    // Takes effect at the next start(): the ini's PROJECT_VERSION and the archive.
    void setProjectVersion(quint64 version);
    quint64 projectVersion() const { return m_version; }

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return m_port; }
    QString userName() const { return users.at(0).name; }
    QString password() const { return users.at(0).password; }
    // Lower-case, as the server announces it; the station's folder is
    // ~/ScadaProjects/<projectName>/.
    QString projectName() const;
    QString serverFolder() const { return m_folder.path(); }
    QString homeFolder() const { return m_home.path(); }
    QString console();
    qint64 processId() const { return m_server.processId(); }
    // The project database, for looking at what the server logged.
    ProjectDb &database() { return m_db; }

    // The bytes of the archive the server hands out, as last written.
    QByteArray archive() const;
    static QByteArray passwordDigest(const QString &password);

private:
    bool createProject(QString *why);
    bool fillDatabase(QString *why);
    bool writeProjectFiles(QString *why);
    bool writeServerSettings(QString *why);
    bool launch(QString *why);
    bool waitForConsole(const QString &text, int timeoutMs);

    QTemporaryDir m_home;
    QTemporaryDir m_folder;
    ProjectDb m_db{DB_PGSQL};
    QProcess m_server;
    QString m_console;
    int m_port = 0;
    quint64 m_version = 1;
    bool m_created = false;
    bool m_filesDirty = true;
};

} // namespace testsupport

#endif
