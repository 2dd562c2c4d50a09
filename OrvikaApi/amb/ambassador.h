#ifndef KAVO_MRTI_AMB_AMBASSADOR_H
#define KAVO_MRTI_AMB_AMBASSADOR_H

#include "msg/message.h"
#include "msg/messageparser.h"

#include <QAbstractSocket>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslError>
#include <QString>

class QSettings;

namespace kavo {
namespace mRti {
namespace net {
class IMessageListener;
class IConnectionListener;
class IAmbassadorErrorListener;
} // namespace net

namespace amb {

class AmbassadorPrivate;

// The station's end of a connection: TLS to the server with the server's
// certificate pinned, framing out, parsing in, and the acceptance handshake.
class Ambassador : public QObject
{
    Q_OBJECT
public:
    explicit Ambassador(QObject *parent = nullptr);
    ~Ambassador() override;

    bool initialize();
    void finalize();

    void addMessageListener(net::IMessageListener *listener);
    void addConnectionListener(net::IConnectionListener *listener);
    void addAmbassadorErrorListener(net::IAmbassadorErrorListener *listener);

    void connectToHost(const QString &host, int port);
    void disconnectFromHost();
    void sendMessage(msg::Message &message);

    bool isAccepted() const { return mFederateId != -1; }
    bool isConnected() const;
    int getRemotePort() const;
    QString getRemoteIP() const;
    QString getLocalIP() const;
    QString getErrorString() const { return mErrorString; }
    int getFederateId() const { return mFederateId; }
    int getFederateTypeId() const { return mFederateTypeId; }
    int getFederateTagNo() const { return mFederateTagNo; }
    int getNodeId() const { return mNodeId; }
    int getPrevFederateId() const { return mPrevFederateId; }
    int getPrevNodeId() const { return mPrevNodeId; }
    qint64 getServerClock() const { return -1; }

    // The only server certificate this station trusts; the built-in one until set.
    void setPinnedCertificate(const QSslCertificate &certificate);
    bool setPinnedCertificate(const QString &path, QString *errorText = nullptr);
    bool loadPinnedCertificate(const QSettings &settings, QString *errorText = nullptr);
    QSslCertificate pinnedCertificate() const { return mPinned; }

    // Report answers can be far larger than ordinary frames; the station raises this.
    void setMaxFrameLength(int length);
    int maxFrameLength() const { return mMaxFrameLength; }

signals:
    // The TLS handshake ended with the pinned certificate: the connection is
    // secure from here on (the connection listener heard of the TCP connect).
    void encrypted();
    // The server's certificate is not the pinned one: the connection closes.
    void certificateRefused();

public slots:
    void onSocketConnected();
    void onSocketDisconnected();
    void onDataSent(int size);
    void onDataReceived(char *data, int size);
    void onNetworkError(QAbstractSocket::SocketError netErr);
    void onTimeout(int timerId);
    void startAliveIntervalTimer(int aliveInterval);
    void sslError(const QList<QSslError> &errors);

private slots:
    void onEncrypted();

private:
    void resetParser();
    void ensurePinned();

    int mNodeId = -1;
    int mFederateId = -1;
    int mFederateTypeId = -1;
    int mFederateTagNo = -1;
    int mPrevNodeId = -1;
    int mPrevFederateId = -1;
    QString mErrorString;
    msg::MessageParser *mParser = nullptr;
    AmbassadorPrivate *mData = nullptr;
    net::IMessageListener *mMessageListener = nullptr;
    net::IConnectionListener *mConnectionListener = nullptr;
    net::IAmbassadorErrorListener *mAmbassadorErrorListener = nullptr;
    QSslCertificate mPinned;
    int mMaxFrameLength = msg::MessageParser::DefaultMaxFrameLength;
    bool mDispatching = false;
    bool mResetPending = false;
};

} // namespace amb
} // namespace mRti
} // namespace kavo

#endif
