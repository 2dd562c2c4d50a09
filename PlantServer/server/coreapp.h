#ifndef PLANTSERVER_COREAPP_H
#define PLANTSERVER_COREAPP_H

#include "definitions.h"
#include "serverparameters.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QObject>
#include <QReadWriteLock>
#include <QSet>
#include <QStringList>
#include <QTime>
#include <QTimer>
#include <QVariant>

#include <memory>

class ProjectDatabase;
class QThread;

namespace plantserver {

class AlarmClock;
class Comm;
class ServerConsole;

// The server's core: the project as the server runs it (enabled channels and
// tags, alarm definitions, users, Modbus groups, project parameters), the
// rights and logging look-ups by tag id, value decoding and the console.
// Lives in the GUI thread; the tag hash is also read by worker threads.
class CoreApp : public QObject
{
    Q_OBJECT
public:
    explicit CoreApp(ServerConsole *win, QObject *parent = nullptr,
                     const QStringList &arguments = QCoreApplication::arguments());
    ~CoreApp() override;

    // project information (project ini and command line)
    bool load_project_information();
    // The project ini the window's user picked; used when the server was
    // started without arguments.
    void setUserIniFile(const QString &path) { m_params.m_userIniFile = path; }

    // lists, copied from the project database's item models at Start
    void load_kanal_list();
    void load_tag_list();
    void load_user_list();
    void load_alarm_list();

    // driver ini files and Modbus groups
    // Writes the driver ini file of the channel of that name (any case);
    // false when there is no such channel or the file was not written, and
    // then its driver must not be started.
    bool generate_kanal_poller_file(const QString &channelName);
    void kanalgrup_append(const pKanalDef_t &channel, int index);
    // tmp folder + name + ".ini"; empty for a name that cannot be a file name
    // ("/", "\\", NUL, ".", "..", empty), which is then not started.
    QString kanalIniPath(const QString &channelName) const;

    QList<pKanalDef_t> kanalList() const { return m_kanalList; }
    QList<pEtiketDef_t> etiketList() const { return m_etiketList; }
    static QHash<int, pEtiketDef_t> etiketHashList();
    QList<UserData_t *> userList() const { return m_userList; }
    QList<pAlarmItem_t> alarmList() const { return m_alarmList; }
    QList<pModbusGurupList_t> modbusGrupList() const { return m_modbusGrupList; }
    QStringList disabledChannels() const { return m_disabledChannels; }
    ServerParameters params() const { return m_params; }

    pKanalDef_t getKanalWithID(int id) const;
    // The tag at a position of the tag list; the position must be valid.
    pEtiketDef_t *getEtiket(int index) { return &m_etiketList[index]; }
    bool checkEtiketExists(int id) const;

    // By tag id, from the tag hash (safe from any thread); an id that was
    // never loaded gives 0.
    static qint64 getTagReadAccess1(int id);
    static qint64 getTagReadAccess2(int id);
    static qint64 getTagWriteAccess1(int id);
    static qint64 getTagWriteAccess2(int id);
    // Both read-rights words in one look-up (the tag request asks per id).
    static void getTagReadAccess(int id, qint64 *read1, qint64 *read2);
    static double getTagLoggingFreq(int id);
    static quint8 getTagPrevilige(int id);

    // Decodes the 8 value bytes by the low byte of type; unknown types leave
    // *out as it was. Keeps no state: callable from any thread.
    static void get_etiket_value(QVariant *out, unsigned type, const uchar *value);

    void print_debug_message(const QString &text, DebugType type) const;

    void setComm(Comm *comm) { mComm = comm; }
    Comm *getComm() const { return mComm; }
    void setProDbInstance(ProjectDatabase *db) { proDbInstance = db; }
    ProjectDatabase *getProDbInstance() const { return proDbInstance; }
    ServerConsole *getWin() const { return m_win; }
    AlarmClock *getCleanTimer() const { return m_cleanTimer; }
    qint64 serverUid() const { return m_serverUid; }
    bool heartbeatRunning() const { return m_watchdogWrite.isActive(); }

    // File serving: the project archive, read at each Start (null when none),
    // and files by name. A relative name must stay inside the project folder
    // (subfolders allowed): absolute names, ".." steps and links leading out
    // give an empty array, as a missing or unreadable file does.
    void readProdatFile();
    QByteArray *getProdatZip() const { return m_prodatZip.get(); }
    QByteArray getFileData(const QString &name, bool relative) const;

    // Folder of the heartbeat file the watchdog checks.
    static QString heartbeatFolder();

    // Worker threads: project database, logger, aggregation, vacuum, last
    // change, alarm. Each database worker connects in its own thread. False at
    // the first worker that cannot be made; the later ones are not made.
    Q_INVOKABLE bool initDBServer();
    // A database object living in `home` (started) and connected there, or
    // null; asks once for a corrected login when the connection is refused.
    ProjectDatabase *prepareDbConnection(bool announce, bool pooled, QThread *home);
    // Unattended start: a refused connection asks for no login and shows no
    // box (the caller tries again later); the first try's lines only.
    void setWaitForDatabase(bool on) { m_waitForDatabase = on; }
    bool waitsForDatabase() const { return m_waitForDatabase; }
    bool createProjectdbThread();
    bool createLoggerThread();
    // The log schema lives on PostgreSQL only: an SQLite project keeps no
    // history, and its workers are given no log rows to fail on.
    bool keepsHistory() const { return m_params.DBType == DB_PGSQL; }
    bool createAgrThread();
    bool createVacuumThread();
    bool createLCTThread();
    bool createAlarmThread();
    ProjectDatabase *getLoggerInstance() const { return loggerInstance; }
    // Console lines for a worker's connection: one when the database is lost,
    // one when every worker has it back (with the rows dropped meanwhile).
    void databaseLost(const QString &worker);
    void databaseBack(const QString &worker, qint64 droppedRows);
    void waitingRowsDropped(const QString &worker, int bound);
    // Wires a worker's database object to the three above.
    void watchDatabase(ProjectDatabase *db, const QString &worker);
    // The worker threads made so far, in the order of creation.
    QList<QThread *> workerThreads() const { return m_workerThreads; }
    // The database objects of the workers, in the order of creation.
    QList<ProjectDatabase *> workerDatabases() const { return m_workerDbs; }
    // Ends the worker threads (their objects go with them), each after the
    // calls already sent to it; false when one was still busy at the bound
    // (it is left running, see strandedThreads).
    bool stopWorkers(int boundMs = WorkerStopBoundMs);
    // Waits, up to the bound, until the logger has written the rows sent to
    // it so far. False (with a console line) when it is still busy.
    bool drainLogger(int boundMs = WorkerStopBoundMs);
    // Threads that did not end within the bound of stopWorkers.
    QList<QThread *> strandedThreads() const { return m_strandedThreads; }
    static constexpr int WorkerStopBoundMs = 5000;
    // The bound the window's and the core's own end give stopWorkers.
    void setWorkerStopBound(int ms) { m_workerStopBoundMs = ms; }
    int workerStopBound() const { return m_workerStopBoundMs; }

signals:
    void clearDbLogs(LogType type, int days);

public slots:
    void clearLogs(QTime alarmTime);
    void writeWathchdogData();

private:
    // kanalIniPath, or empty with a console line
    QString startableIniPath(const QString &channelName) const;
    // A field of the hashed tag, or the type's zero for an id never loaded.
    template <typename T>
    static T hashedField(int id, T pEtiketDef_t::*field);

    // tag id -> definition; written at Start, read by the reporter thread too
    static QHash<int, pEtiketDef_t> m_etiketHashList;
    static QReadWriteLock m_etiketHashLock;

    ServerConsole *m_win = nullptr;
    Comm *mComm = nullptr;
    QList<pKanalDef_t> m_kanalList;
    QList<pEtiketDef_t> m_etiketList;
    QSet<int> m_etiketIds; // ids of m_etiketList: every tag write asks
    QList<pAlarmItem_t> m_alarmList;
    QList<UserData_t *> m_userList; // owned
    QList<pModbusGurupList_t> m_modbusGrupList;
    QStringList m_disabledChannels;
    ServerParameters m_params;
    qint64 m_serverUid = -1;
    AlarmClock *m_cleanTimer = nullptr;
    ProjectDatabase *proDbInstance = nullptr;
    QTimer m_watchdogWrite;
    ProjectDatabase *loggerInstance = nullptr;
    std::unique_ptr<QByteArray> m_prodatZip;
    QList<QThread *> m_workerThreads;
    QList<ProjectDatabase *> m_workerDbs;
    QList<QThread *> m_strandedThreads;
    QSet<QString> m_lostWorkers; // workers whose connection is being reopened
    qint64 m_droppedWhileAway = 0;
    int m_workerStopBoundMs = WorkerStopBoundMs;
    bool m_waitForDatabase = false;
    bool m_databaseMissed = false; // a try while waiting failed
    // A started thread for a worker, or null.
    QThread *newWorkerThread(const QString &name);
    // A database worker in a thread of its own; null when it could not connect.
    ProjectDatabase *createDbWorker(const QString &name, bool announce, bool pooled);
    // Connects a signal of the window, when it has it, to a worker's slot.
    void wireWindow(const char *signal, QObject *receiver, const char *slot,
                    Qt::ConnectionType type = Qt::AutoConnection);
    QStringList m_arguments;
};

} // namespace plantserver

#endif
