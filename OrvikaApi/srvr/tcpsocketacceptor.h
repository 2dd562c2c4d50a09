#ifndef KAVO_MRTI_SRVR_TCPSOCKETACCEPTOR_H
#define KAVO_MRTI_SRVR_TCPSOCKETACCEPTOR_H

#include <QHostAddress>
#include <QList>
#include <QSslCertificate>
#include <QSslError>
#include <QSslKey>
#include <QTcpServer>

#include <functional>

class QSslSocket;

namespace kavo {
namespace core {
namespace socket {
class IConnectionListener;
class IAcceptorErrorListener;
} // namespace socket
} // namespace core

namespace mRti {
namespace srvr {

// TCP listener that turns every accepted connection into a TLS server socket and
// hands it on only once the handshake has completed.
class TcpSocketAcceptor : public QTcpServer
{
    Q_OBJECT
public:
    static constexpr int DefaultHandshakeTimeout = 30000;

    explicit TcpSocketAcceptor(QObject *parent = nullptr);
    ~TcpSocketAcceptor() override;

    void addConnectionListener(core::socket::IConnectionListener *listener);
    void addAcceptorErrorListener(core::socket::IAcceptorErrorListener *listener);

    bool startListen(int port, const QHostAddress &address = QHostAddress::Any);
    void cancelListen();
    int getPort() const;
    QString getLocalIP() const;

    // Certificate and key files (PEM, RSA key without pass phrase). Until set, the
    // built-in pair is used. Returns false, keeping the previous pair, when either
    // does not load.
    bool setCredentials(const QString &certificatePath, const QString &privateKeyPath,
                        QString *errorText = nullptr);
    QSslCertificate certificate() const { return mCertificate; }

    // A connection that has not finished its handshake by then is aborted.
    void setHandshakeTimeout(int msecs) { mHandshakeTimeout = msecs; }
    int handshakeTimeout() const { return mHandshakeTimeout; }
    int pendingHandshakes() const { return mHandshaking.size(); }

    // At most `limit` connections: those counted by `open` plus the handshakes in
    // progress. A further connection is closed at once with one log line; a limit
    // of 0 or less means none.
    void setConnectionLimit(int limit, std::function<int()> open);
    int connectionLimit() const { return mConnectionLimit; }

signals:
    void error(QString errorText);

public slots:
    void ready();
    void sslErrors(const QList<QSslError> &errors);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    void dropHandshake(QSslSocket *socket);
    bool ensureCredentials();

    core::socket::IConnectionListener *mConnListener = nullptr;
    core::socket::IAcceptorErrorListener *mErrorListener = nullptr;
    QSslCertificate mCertificate;
    QSslKey mPrivateKey;
    int mHandshakeTimeout = DefaultHandshakeTimeout;
    QList<QSslSocket *> mHandshaking;
    int mConnectionLimit = 0;
    std::function<int()> mOpenConnections;
};

} // namespace srvr
} // namespace mRti
} // namespace kavo

#endif
