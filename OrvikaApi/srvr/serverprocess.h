#ifndef KAVO_MRTI_SRVR_SERVERPROCESS_H
#define KAVO_MRTI_SRVR_SERVERPROCESS_H

#include "datacontainers.h"
#include "msg/message.h"
#include "msg/messageparser.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class QSslSocket;

namespace kavo {
namespace mRti {
namespace net {
class IMessageReceivedListener;
class IFederateDisconnectedListener;
} // namespace net

namespace srvr {

class ServerProcessPrivate;

// One connected station (federate): its socket, frame parser, node id, session key,
// logged-in user and the two flags the server runtime keeps.
//
// A listener may destroy the session from inside any callback it receives; the
// session never touches itself afterwards. Sessions are ended through
// ClientManager::dropSession (traffic stops at once, the object goes with deleteLater).
class ServerProcess : public QObject
{
    Q_OBJECT
public:
    // Bytes a station may leave unread before it is dropped: the largest report answer.
    static constexpr qint64 DefaultMaxQueuedBytes = 64 * 1024 * 1024;
    // Reads are taken and parsed in pieces of at most this size, and the socket
    // buffers no more than this ahead of us, so a fast sender meets TCP's flow
    // control instead of growing the server.
    static constexpr int ReadChunk = 256 * 1024;

    ServerProcess(QSslSocket *socket, QObject *parent = nullptr,
                  int maxFrameLength = msg::MessageParser::DefaultMaxFrameLength);
    ~ServerProcess() override;

    void addMessageReceivedListener(net::IMessageReceivedListener *listener);
    void addFederateDisconnectedListener(net::IFederateDisconnectedListener *listener);

    // Writes the frame unless the station has left too much unread: when the bytes
    // still queued plus this frame pass the limit, the session is dropped instead
    // (one log line). A frame on an empty queue is always written, unless all
    // stations together pass their bound (ClientManager::makeRoomFor).
    void sendMessage(msg::Message &message);
    void setMaxQueuedBytes(qint64 bytes) { mMaxQueuedBytes = bytes; }
    qint64 maxQueuedBytes() const { return mMaxQueuedBytes; }
    qint64 queuedBytes() const;
    // Asks the station to close and returns at once; a station that has not closed
    // within msecs is aborted. `finished` follows either way.
    void disconnectFromHost(int msecs = 30000);
    // Stops all traffic now: socket unhooked and aborted, receive buffer freed.
    // Used by ClientManager::dropSession before the deferred deletion.
    void closeSession();
    bool isClosed() const { return mClosed; }
    bool isConnected() const;
    QString getRemoteIP() const;
    QSslSocket *socket() const;

    int getNodeId() const { return mNodeId; }
    int sessionKey() const { return mSessionKey; }
    void setSessionKey(int key) { mSessionKey = key; }
    UserData_t getUserdat() const { return m_userdat; }
    void setUserdat(const UserData_t &user) { m_userdat = user; }
    bool getIsFederateAuthOk() const { return mIsFederateAuthOk; }
    void setIsFederateAuthOk(bool ok) { mIsFederateAuthOk = ok; }
    bool getConnectionCheck() const { return mConnectionCheck; }
    void setConnectionCheck(bool seen) { mConnectionCheck = seen; }
    // Failed logins on this connection (the runtime closes it past its limit).
    int failedLogins() const { return mFailedLogins; }
    void setFailedLogins(int count) { mFailedLogins = count; }
    QString getUserName() const { return mUserName; }
    void setUserName(const QString &name) { mUserName = name; }

    // Node ids are handed out process-wide and never reused. Ids whose low 16 bits
    // read as -1, -2 or -3 are skipped: those federate ids are reserved ("not
    // accepted", all federates, unknown receiver).
    static int nextNodeId();
    static int lastNodeId() { return mNodeIdSeed; }
    static void setNodeIdSeed(int seed) { mNodeIdSeed = seed; }

    // Forwarded from the private part.
    void onSocketDisconnected();
    void onDataSent(int size);
    void onDataReceived(char *data, int size);
    void onNetworkError(QAbstractSocket::SocketError socketError);

signals:
    void error(QAbstractSocket::SocketError socketError);
    void error(QString errorText);
    void disconnected(kavo::mRti::srvr::ServerProcess *federate);
    void finished();

public slots:
    void process();
    void onDataReady();

private:
    void finishDisconnect();

    static int mNodeIdSeed;

    int mNodeId = -1;
    int mSessionKey = -1;
    UserData_t m_userdat;
    QString mUserName;
    bool mIsFederateAuthOk = false;
    int mFailedLogins = 0;
    // Starts set: a new station gets one full check period to log in.
    bool mConnectionCheck = true;
    msg::MessageParser *mParser = nullptr;
    ServerProcessPrivate *mData = nullptr;
    QByteArray mBuffer;
    net::IMessageReceivedListener *mMessageReceivedListener = nullptr;
    net::IFederateDisconnectedListener *mFederateDisconnectedListener = nullptr;
    qint64 mMaxQueuedBytes = DefaultMaxQueuedBytes;
    QTimer mCloseTimer;
    bool mClosing = false;
    bool mClosed = false;
};

} // namespace srvr
} // namespace mRti
} // namespace kavo

#endif
