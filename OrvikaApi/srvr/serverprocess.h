#ifndef KAVO_MRTI_SRVR_SERVERPROCESS_H
#define KAVO_MRTI_SRVR_SERVERPROCESS_H

#include "datacontainers.h"
#include "msg/message.h"
#include "msg/messageparser.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QString>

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
class ServerProcess : public QObject
{
    Q_OBJECT
public:
    ServerProcess(QSslSocket *socket, QObject *parent = nullptr,
                  int maxFrameLength = msg::MessageParser::DefaultMaxFrameLength);
    ~ServerProcess() override;

    void addMessageReceivedListener(net::IMessageReceivedListener *listener);
    void addFederateDisconnectedListener(net::IFederateDisconnectedListener *listener);

    void sendMessage(msg::Message &message);
    void disconnectFromHost(int msecs = 30000);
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
    QString getUserName() const { return mUserName; }
    void setUserName(const QString &name) { mUserName = name; }

    // Node ids are handed out process-wide and never reused. Ids whose low 16 bits
    // are 0xFFFF are skipped: as a federate id they would read as "not accepted".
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
    static int mNodeIdSeed;

    int mNodeId = -1;
    int mSessionKey = -1;
    UserData_t m_userdat;
    QString mUserName;
    bool mIsFederateAuthOk = false;
    // Starts set: a new station gets one full check period to log in.
    bool mConnectionCheck = true;
    msg::MessageParser *mParser = nullptr;
    ServerProcessPrivate *mData = nullptr;
    QByteArray mBuffer;
    net::IMessageReceivedListener *mMessageReceivedListener = nullptr;
    net::IFederateDisconnectedListener *mFederateDisconnectedListener = nullptr;
};

} // namespace srvr
} // namespace mRti
} // namespace kavo

#endif
