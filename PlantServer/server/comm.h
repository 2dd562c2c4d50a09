#ifndef PLANTSERVER_COMM_H
#define PLANTSERVER_COMM_H

#include "alarmdefinitions.h"
#include "definitions.h"
#include "net/iacceptorerrorlistener.h"
#include "net/ifederateconnectedlistener.h"
#include "net/ifederatedisconnectedlistener.h"
#include "net/imessagereceivedlistener.h"
#include "loginthrottle.h"
#include "reporttargetlist.h"
#include "sharedmemorylayout.h"
#include "stationfileaccess.h"
#include "srvr/zombiechecker.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QObject>
#include <QTimer>

class QThread;

class QSharedMemory;

namespace kavo {
namespace mRti {
namespace srvr {
class ClientAcceptor;
}
namespace user {
class ClockUpdateMessage;
class DataWriteRequestMessage;
class FileRequestMessage;
class TagRequestMessage;
class UserAuthRequestMessage;
class AcknowledgeAlarmMessage;
class DbqTextRequestMessage;
class DbqTextResponseMessage;
class FileTransferMessage;
class ReportRequestMessage;
class ReportResponseMessage;
class TagTrendRequestMessage;
} // namespace user
} // namespace mRti
} // namespace kavo

namespace plantserver {

class CoreApp;
class ReportManager;

// The server's end of the plant and of the stations: owner of the three
// shared-memory segments it shares with the driver processes (tag mirror,
// command buffer, event buffer), of the station listener with its session
// gate and request handlers, and of the periodic timers. Lives in the GUI
// thread; the messaging library calls it there.
class Comm : public QObject,
             public kavo::mRti::net::IFederateConnectedListener,
             public kavo::mRti::net::IFederateDisconnectedListener,
             public kavo::mRti::net::IMessageReceivedListener,
             public kavo::mRti::net::IAcceptorErrorListener
{
    Q_OBJECT
public:
    // Longest tag request answered; the rest of a longer list is cut.
    static constexpr int MaxTagsPerRequest = 1024;

    explicit Comm(CoreApp *core);
    ~Comm() override;

    // ---- shared memory ----
    // Attaches the three segments, creating those that do not exist yet, and
    // starts draining the event buffer.
    void createSharedMemory();
    bool shmIsOk() const { return m_shmIsOk; }
    void destroySharedMemory();

    // Writes id and type (status bits cleared) into the tag's mirror slot: 24,
    // or -1 for an id outside 0..63999 or without a mirror.
    int bus_etiket_init(qint64 id, quint32 type);
    // Copies the tag's mirror slot into *out: 24, or -1 (out untouched).
    int bus_read_etiket(pEtiketItem_t *out, qint64 id);
    // Sets the slot's stale bit (its driver is gone); the next value a
    // driver writes clears it.
    void bus_mark_stale(qint64 id);
    // Queues a write of the tag; always 0.
    int bus_set_etiket_value(qint64 id, quint32 type, const char *value, int length);
    // Puts one command into the first free command slot; false when it could
    // not be queued (no buffer, lock failed, every slot pending), with the
    // reason in *why when given (else on the console).
    bool shared_buffer_command_add(qint64 etiketId, quint64 cmdType, const char *value, int length,
                                   QString *why = nullptr);

    // ---- stations ----
    void initialize();
    void finalize();
    bool startListening();
    void stopListening();
    bool isListening() const;
    int portNo() const;
    // The port actually listened on (portNo, or the one picked for port 0).
    int listeningPort() const;
    kavo::mRti::srvr::ZombieChecker *zombieChecker() { return &m_zombieChecker; }
    kavo::mRti::srvr::ClientAcceptor *clientAcceptor() const { return mCliAcceptor; }
    const LoginThrottle &loginThrottle() const { return m_loginThrottle; }

    static qint64 getTagReadAccess1(int id);
    static qint64 getTagReadAccess2(int id);
    static qint64 getTagWriteAccess1(int id);
    static qint64 getTagWriteAccess2(int id);

    void onMessageReceived(kavo::mRti::srvr::ServerProcess *federate, kavo::mRti::msg::Message &message) override;
    void onFederateConnected(kavo::mRti::srvr::ServerProcess *federate) override;
    void onFederateDisconnected(kavo::mRti::srvr::ServerProcess *federate) override;
    void onInitializeMessage(kavo::mRti::srvr::ServerProcess *federate, kavo::mRti::msg::Message &message) override;
    void onAcceptorError(QAbstractSocket::SocketError socketError) override;

    // Sender 0 and the session's node id, then onto the session.
    void dispatchServerMessageToTarget(kavo::mRti::srvr::ServerProcess *federate, kavo::mRti::msg::Message &message);

    CoreApp *core() const { return xParent; }

    // ---- alarm mail ----
    // Period of the active-alarm push and mail check, ms.
    static constexpr int ActiveAlarmsPeriodMs = 5000;
    QTimer *activeAlarmsTimer() { return &m_activeAlarmsTimer; }
    // Mails one alarm instance to one user (nothing without a mail server, a
    // login name, a real address or the alarm's definition).
    void sendMail(AlarmLog *alog, UserData_t *user);
    // The HTML of an alarm mail; the alarm's and the tag's texts are escaped.
    // raisedTime: when the instance began; now: the notification time.
    static QString alarmMailBody(const pAlarmItem_t &alarm, qint64 raisedTime, qint64 now, const QString &tagName,
                                 const QString &station, const QString &channelName);

    // ---- reporter ----
    // Makes the reporter and its thread; it connects its database there.
    void createReporterThread();
    // Ends the reporter thread (the reporter goes with it); false when it is
    // still busy at the deadline, and then it is left running.
    bool stopReporterThread(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    ReportManager *reportManager() const { return m_reportManager; }

    // ---- logins ----
    // How long the connection of a login that could not be checked stays
    // open before it is closed. A station reconnects as soon as its
    // connection closes: without the pause every station would reconnect
    // several times a second for as long as the database is away.
    static constexpr int UncheckedLoginCloseMs = 5000;
    static void setUncheckedLoginCloseDelay(int ms) { s_uncheckedLoginCloseMs = ms; }

    // ---- components ----
    // Shortest time between two readings of the components folder for
    // components stations ask for and the loader does not know.
    static constexpr int ComponentRescanMs = 10000;
    // Requests for unknown components waiting for the next reading, at most.
    static constexpr int MaxUnknownComponentRequests = 1000;
    static void setComponentRescanInterval(int ms) { s_componentRescanMs = ms; }
    const ReportTargetList &reportTargets() const { return reportTargetlist; }

signals:
    // A copy of a station's trend, report or value request for the reporter,
    // with the user whose read rights the answer honours.
    void processMessage(kavo::mRti::msg::Message message, UserData_t user);
    void logTagData(TagLog tlog);
    void logEventData(EventLog elog);
    // To the project-database thread's password check; the key finds the
    // session again when the answer comes back.
    void authRequest(UserData_t user, int sessionKey);

public slots:
    // Answers of the reporter, routed to the sessions that asked.
    void onSendMessage(kavo::mRti::msg::Message message);
    // The answer of the password check; dropped when the session is gone.
    void onAuthRequestResponse(bool ok, UserData_t user, int sessionKey);
    // The password check could not be made (the database is away): no
    // refusal, the station's connection is closed so that it tries again.
    void onAuthRequestUnchecked(UserData_t user, int sessionKey);
    // Logs and frees every pending event slot.
    void historical_shared_check();
    void checkZombieFederates();
    // Every user's subscribed active alarms to the stations the user is
    // logged in on; each instance mailed once after the mail delay.
    void checkActiveAlarms();

private:
    void onClockUpdateMessage(kavo::mRti::srvr::ServerProcess *federate, const kavo::mRti::user::ClockUpdateMessage &);
    void onTagRequestMessage(kavo::mRti::srvr::ServerProcess *federate,
                             const kavo::mRti::user::TagRequestMessage &message);
    void onDataWriteRequestMessage(kavo::mRti::srvr::ServerProcess *federate,
                                   const kavo::mRti::user::DataWriteRequestMessage &message);
    void onUserAuthRequestMessage(kavo::mRti::srvr::ServerProcess *federate,
                                  const kavo::mRti::user::UserAuthRequestMessage &message);
    void onRegisteredAlarmsRequestMessage(kavo::mRti::srvr::ServerProcess *federate);
    void onAlarmAcknowlegedMessage(kavo::mRti::srvr::ServerProcess *federate,
                                   const kavo::mRti::user::AcknowledgeAlarmMessage &message);
    // Whether the user's rights cover the alarm's read rights.
    static bool mayReadAlarm(const UserData_t &user, qint64 read1, qint64 read2);
    // Hands the logins the throttle lets through to the password check and
    // arms the wake-up for those a failure holds back.
    void pumpLogins();
    // The check of that login ended: its pair's next login may follow.
    void endLoginCheck(int sessionKey, const QString &userName, LoginThrottle::Outcome outcome);
    void logReceived(kavo::mRti::srvr::ServerProcess *federate, const kavo::mRti::msg::Message &message);
    // File serving: the project archive, project files and component files.
    void onProdatRequestMessage(kavo::mRti::srvr::ServerProcess *federate);
    // rescanned: the components folder was read again for this request.
    void onFileRequestMessage(kavo::mRti::srvr::ServerProcess *federate,
                              const kavo::mRti::user::FileRequestMessage &message, bool rescanned = false);
    // A component the loader does not know waits for the next reading of
    // the components folder (at most one per interval), then is served or
    // named on the console.
    void awaitComponentRescan(kavo::mRti::srvr::ServerProcess *federate,
                              const kavo::mRti::user::FileRequestMessage &message);
    void rescanComponents();
    // Sends the content in parts to the session of that key; false when the
    // session went away meanwhile.
    bool sendFileParts(int sessionKey, const QByteArray &content, int responseType, quint64 transNumber,
                       const QString &fileName);

    // Report routing: requests go to the reporter under a number of the
    // server's own, answers come back to the session that asked.
    void onTagTrendRequestMessage(kavo::mRti::srvr::ServerProcess *federate,
                                  const kavo::mRti::user::TagTrendRequestMessage &message);
    void onReportRequestMessage(kavo::mRti::srvr::ServerProcess *federate,
                                const kavo::mRti::user::ReportRequestMessage &message);
    void onDbqTextRequestMessage(kavo::mRti::srvr::ServerProcess *federate,
                                 const kavo::mRti::user::DbqTextRequestMessage &message);
    // Records the request and returns the number to forward it under; -1 for
    // a session without a key.
    qint64 addReportTarget(kavo::mRti::srvr::ServerProcess *federate, qint64 stationTransNo);
    // The session of the entry at i while it is still connected, else null.
    kavo::mRti::srvr::ServerProcess *reportTarget(int i) const;
    // Removes the entry of that number; its session while still connected
    // (null when gone or no entry), the station's number in *stationTransNo.
    kavo::mRti::srvr::ServerProcess *takeReportTarget(qint64 transNo, qint64 *stationTransNo);
    void onFileTransferMessage(kavo::mRti::user::FileTransferMessage &message);
    void onReportResponseMessage(kavo::mRti::user::ReportResponseMessage &message);
    void onDbqTextResponseMessage(kavo::mRti::user::DbqTextResponseMessage &message);

    // Whether the session may queue one more trend or report; refused with a
    // console line past the setting.
    bool mayWaitForReporter(kavo::mRti::srvr::ServerProcess *federate, const QString &what);

    StationFileAccess m_fileAccess;
    LoginThrottle m_loginThrottle;
    struct PendingLogin
    {
        UserData_t user;
        int sessionKey = -1;
        QString address;
    };
    QHash<int, PendingLogin> m_waitingLogins; // by throttle ticket
    // address of each login in check, by session key and user name
    QHash<QPair<int, QString>, QString> m_loginsInCheck;
    int m_lastLoginTicket = 0;
    QTimer m_loginWake;
    struct PendingComponent
    {
        int sessionKey = -1;
        QString fileName;
        quint64 transNumber = 0;
    };
    QList<PendingComponent> m_unknownComponents;
    QTimer m_componentRescan;
    QElapsedTimer m_lastComponentRescan;
    static int s_componentRescanMs;
    static int s_uncheckedLoginCloseMs;
    ReportTargetList reportTargetlist;
    QSet<qint64> m_heavyRequests; // server numbers of the waiting trends and reports
    qint64 m_lastReportTransNo = 0;
    ReportManager *m_reportManager = nullptr;
    QThread *m_reportThread = nullptr;
    QSharedMemory *sharedMemory = nullptr;
    QSharedMemory *sharedCmdBuffer = nullptr;
    QSharedMemory *sharedHistoricalBuffer = nullptr;
    QTimer mHistoricalCheckTimer;
    QTimer m_activeAlarmsTimer;
    kavo::mRti::srvr::ZombieChecker m_zombieChecker;
    CoreApp *xParent = nullptr;
    kavo::mRti::srvr::ClientAcceptor *mCliAcceptor = nullptr;
    bool m_shmIsOk = false;
};

} // namespace plantserver

#endif
