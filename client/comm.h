#ifndef STATION_COMM_H
#define STATION_COMM_H

#include "queryvaluerequest.h"
#include "receiveslots.h"
#include "reportquerydata.h"
#include "tagdefinitions.h"
#include "tagidcheck.h"

#include "net/iambassadorerrorlistener.h"
#include "net/iconnectionlistener.h"
#include "net/imessagelistener.h"

#include <QList>
#include <QObject>
#include <QTimer>
#include <QVariant>
#include <QVector>

#include <array>
#include <bitset>
#include <memory>

namespace kavo {
namespace mRti {
namespace amb {
class Ambassador;
}
} // namespace mRti
} // namespace kavo

namespace station {

class CoreApp;

// The station's one connection to the plant server: connection states, login,
// the table of the last state of every tag that page items read and write
// through, batched tag requests and the station's other requests. GUI thread.
class Comm : public QObject,
             public kavo::mRti::net::IConnectionListener,
             public kavo::mRti::net::IMessageListener,
             public kavo::mRti::net::IAmbassadorErrorListener
{
    Q_OBJECT
public:
    // Connection states.
    enum State : unsigned int {
        Disconnected = 1,
        Connected = 2,
        Accepted = 3,
        Authenticated = 4,
        LoginRefused = 5,
        Incompatible = 6,
        // The server's certificate is not the pinned one; kept through the
        // socket's close until the core has seen it.
        CertificateRefused = 7
    };
    static constexpr int TagCount = TagIdCheck::TagCount;
    // What RxCount holds until a tag's first state arrives.
    static constexpr quint32 NotYetReceived = 111111;
    static constexpr int MaxIdsPerRequest = 256;
    static constexpr int FirstRequestDelay = 1000;
    static constexpr int RequestCycle = 500;

    explicit Comm(CoreApp *core);
    ~Comm() override;
    CoreApp *core() const { return m_core; }

    // ---- connection ----
    void connectToHost(int port, const QString &host);
    void connectToHost();
    void disconnectFromHost();
    unsigned int conState() const { return m_conState; }
    void resetConTimer();
    void authRequest(const QString &userName, const QString &password);
    void prodatRequest();
    qint64 remoteProjectVersion() const { return m_remoteProjectVersion; }
    bool prodatReceived() const { return m_prodatReceived; }
    void setProdatReceived(bool value) { m_prodatReceived = value; }
    bool isConnected() const;
    int portNo() const { return m_portNo; }
    QString ipAddress() const { return m_ipAddress; }
    // The server's program version from its acceptance message.
    int getServerVersion() const { return m_serverVersion; }
    QString getProjectName() const { return m_projectName; }

    // Intervals (ms) of the connection-loss and keep-alive timers.
    void setConnectionLossInterval(int ms);
    void setKeepAliveInterval(int ms);
    int connectionLossInterval() const { return m_lossInterval; }

    // ---- tag values ----
    unsigned int bus_read_etiket_value(QVariant *value, unsigned long id);
    void bus_write_etiket_value(QVariant *value, unsigned long id);
    bool check_etiket_disconnected(unsigned long id) const;
    // Direct read access to a table entry; null for an id outside the table.
    const pEtiketItem_t *tagEntry(qint64 id) const
    {
        return TagIdCheck::isValidTagId(id) ? &tagTable[id] : nullptr;
    }
    // Whether the entry received a state from the server (writes go only there).
    bool stateReceived(qint64 id) const
    {
        return TagIdCheck::isValidTagId(id) && (m_stateReceived[size_t(id / 64)] >> (id % 64) & 1);
    }
    // Ids waiting for the next request cycle, in first-read order.
    const QVector<int> &pendingIds() const { return m_pendingIds; }

    // ---- requests ----
    // The request's number; its reply carries it back.
    qint64 requestReport(const ReportQueryData &query);
    void requestTrendData(qint64 transNo, const ReportQueryData &query);
    void requestFile(qint64 transNo, const QString &fileName);
    // Asks again for every file still awaited, under its own number.
    void resendPendingFiles();
    void onWidgetRequestValue(qint64 transNo, const pQueryValueRequest_t &request);
    void sendAlarmAck(int alarmId, const QString &message);

    // ---- command queue and receive slots ----
    void appendCommand(CommandQueueItem *item) { m_commands.append(item); }
    void removeCommand(CommandQueueItem *item) { m_commands.removeOne(item); }
    QList<CommandQueueItem *> commands() const { return m_commands; }
    QList<FileReceiveSlot> getFileReceiveBuffer() const { return fileSlots; }
    QList<TrendReceiveSlot> trendSlots;
    QList<FileReceiveSlot> fileSlots;

    // ---- login settings (valid from state 4) ----
    qint64 getUserRight() const { return m_userRight; }
    qint64 getUserRight2() const { return m_userRight2; }
    int getRoles() const { return m_roles; }
    int getClientCfaultTimeout() const { return m_clientCfaultTimeout; }
    QString getClientCfaultBgColor() const { return m_clientCfaultBgColor; }
    QString getClientCfaultTxtColor() const { return m_clientCfaultTxtColor; }
    QString getClientAccDenBgColor() const { return m_clientAccDenBgColor; }
    QString getClientAccDenTxtColor() const { return m_clientAccDenTxtColor; }
    QString getClientAlarmsIcon() const { return m_clientAlarmsIcon; }
    QString getClientReportsIcon() const { return m_clientReportsIcon; }
    QString getClientWebviewIcon() const { return m_clientWebviewIcon; }
    QString getClientAlarmsText() const { return m_clientAlarmsText; }
    QString getClientReportsText() const { return m_clientReportsText; }
    QString getClientWebviewText() const { return m_clientWebviewText; }

    // ---- listener operations ----
    void onFederateConnected() override;
    void onFederateAccepted() override;
    void onFederateDisconnected() override;
    void onMessageReceived(kavo::mRti::msg::Message &message) override;
    void onMessageWritten(const kavo::mRti::msg::Message &) override {}
    void onMessageDataSent(int) override {}
    void onAmbassadorError(QAbstractSocket::SocketError) override {}

    // The SHA-1 of the password's UTF-8 bytes in 40 lower-case hex digits.
    static QByteArray passwordDigest(const QString &password);

signals:
    void serverConnectionLost();
    void widgetValueUpdate(qint64 trans, double val);
    void authenticated(bool state);
    // The server accepted the connection (or refused this station's version).
    void acceptanceReceived();
    // The TLS handshake ended: with the pinned certificate (Connected) or
    // refusing the server's (CertificateRefused).
    void handshakeEnded();

public slots:
    void comm_manager_check();
    void onAliveTimeout();
    void on_comm_disconnected() { onFederateDisconnected(); }

private:
    void sendToServer(kavo::mRti::msg::Message &message);
    void sendFileRequest(qint64 transNo, const QString &fileName);
    void onAcceptance(kavo::mRti::msg::Message &message);
    void onLoginAnswer(kavo::mRti::msg::Message &message);
    void onTagStates(kavo::mRti::msg::Message &message);
    void onFilePart(kavo::mRti::msg::Message &message);
    void onConTimeout();
    void storeStates(const char *records, int count);
    void markReceived(quint32 id) { m_stateReceived[id / 64] |= quint64(1) << (id % 64); }
    void queueId(int id)
    {
        if (!m_pendingSet.test(size_t(id))) {
            m_pendingSet.set(size_t(id));
            m_pendingIds.append(id);
        }
    }

    CoreApp *m_core = nullptr;
    unsigned int m_conState = Disconnected;
    pEtiketItem_t tagTable[TagCount];
    // Entries that received a state from the server, one bit each; writes go
    // only to these.
    static_assert(TagCount % 64 == 0, "whole words of entries");
    std::array<quint64, TagCount / 64> m_stateReceived{};
    std::bitset<TagCount> m_pendingSet;
    QVector<int> m_pendingIds;
    QTimer *managerTimer = nullptr;
    // The loss timer is not restarted for every message (a restart costs
    // about as much as taking in a whole tag answer): a message notes its
    // time, and the timer, when due, waits on for what is left of the
    // interval since the last one.
    QTimer conTimer;
    qint64 m_lastMessageMs = 0; // coarse monotonic clock
    int m_lossInterval = 0;
    QTimer aliveTimer;
    kavo::mRti::amb::Ambassador *m_ambassador = nullptr;
    int m_portNo = 0;
    QString m_ipAddress;
    bool m_rememberSettings = true;
    QString m_projectName;
    int m_serverVersion = 0;
    qint64 m_remoteProjectVersion = 0;
    qint64 m_userRight = 0;
    qint64 m_userRight2 = 0;
    int m_roles = 0;
    QString m_clientCfaultBgColor;
    QString m_clientCfaultTxtColor;
    int m_clientCfaultTimeout = 0;
    QString m_clientAccDenBgColor;
    QString m_clientAccDenTxtColor;
    QString m_clientAlarmsIcon;
    QString m_clientReportsIcon;
    QString m_clientWebviewIcon;
    QString m_clientAlarmsText;
    QString m_clientReportsText;
    QString m_clientWebviewText;
    bool m_prodatReceived = false;
    QList<CommandQueueItem *> m_commands;
};

} // namespace station

#endif
