#ifndef KAVO_MRTI_SRVR_CLIENTACCEPTOR_H
#define KAVO_MRTI_SRVR_CLIENTACCEPTOR_H

#include "msg/messageparser.h"
#include "serverprocess.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QObject>

class QSettings;

namespace kavo {
namespace mRti {
namespace net {
class IFederateConnectedListener;
class IFederateDisconnectedListener;
class IMessageReceivedListener;
class IAcceptorErrorListener;
} // namespace net

namespace srvr {

class ClientAcceptorPrivate;

// The server's listener facade: one session per station whose TLS handshake has
// completed, wired to the runtime's listeners.
class ClientAcceptor : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultStopTimeout = 3000;
    static constexpr int DefaultMaxSessions = 1000;

    explicit ClientAcceptor(QObject *parent = nullptr);
    ~ClientAcceptor() override;

    void addFederateConnectedListener(net::IFederateConnectedListener *listener);
    void addFederateDisconnectedListener(net::IFederateDisconnectedListener *listener);
    void addMessageReceivedListener(net::IMessageReceivedListener *listener);
    void addAcceptorErrorListener(net::IAcceptorErrorListener *listener);

    bool startListen(int port, const QHostAddress &address = QHostAddress::Any);
    void cancelListen();
    bool isListening() const;
    int getPort() const;
    QString getLocalIP() const;

    // Certificate and key paths from the server's settings (built-in pair by default).
    bool loadCredentials(const QSettings &settings, QString *errorText = nullptr);
    bool setCredentials(const QString &certificatePath, const QString &privateKeyPath,
                        QString *errorText = nullptr);
    void setHandshakeTimeout(int msecs);
    // Longest frame a session accepts; longer length fields count as damage.
    void setMaxFrameLength(int length) { mMaxFrameLength = length; }
    int maxFrameLength() const { return mMaxFrameLength; }
    // Overall bound of cancelListen's wait for the stations to close.
    void setStopTimeout(int msecs) { mStopTimeout = msecs; }
    // Open sessions (logged in or not) plus connections still in their handshake;
    // a further connection is refused with one log line.
    void setMaxSessions(int count);
    int maxSessions() const;
    // Unread bytes after which a station is dropped (see ServerProcess::sendMessage).
    void setMaxQueuedBytes(qint64 bytes) { mMaxQueuedBytes = bytes; }
    qint64 maxQueuedBytes() const { return mMaxQueuedBytes; }
    // Unread bytes of all stations together (see ClientManager::makeRoomFor).
    void setMaxTotalQueuedBytes(qint64 bytes);
    qint64 maxTotalQueuedBytes() const;

public slots:
    void onClientDisconnected(kavo::mRti::srvr::ServerProcess *federate);

private:
    friend class ClientAcceptorPrivate;
    void onNewClient(ServerProcess *federate);
    void onNetworkError(QAbstractSocket::SocketError socketError);

    net::IFederateConnectedListener *mFederateListener = nullptr;
    net::IFederateDisconnectedListener *mFederateDisconnectListener = nullptr;
    net::IAcceptorErrorListener *mAcceptorErrorListener = nullptr;
    net::IMessageReceivedListener *mMessageReceivedListener = nullptr;
    ClientAcceptorPrivate *mData = nullptr;
    int mMaxFrameLength = msg::MessageParser::DefaultMaxFrameLength;
    int mStopTimeout = DefaultStopTimeout;
    qint64 mMaxQueuedBytes = ServerProcess::DefaultMaxQueuedBytes;
};

} // namespace srvr
} // namespace mRti
} // namespace kavo

#endif
