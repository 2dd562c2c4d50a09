/*
 * Accepts TCP connections and wraps each one in a server-side QSslSocket. Each new socket is
 * tracked in mHandshaking until its TLS handshake ends. On success (ready), the socket leaves the
 * list and goes to the connection listener. On failure, close, or timeout, dropHandshake removes
 * and frees it. Membership in mHandshaking decides who owns a socket, so every path first removes
 * it from the list. Credentials are loaded when listening starts if none were set.
 */
#include "tcpsocketacceptor.h"

#include "socket/iacceptorerrorlistener.h"
#include "socket/iconnectionlistener.h"
#include "socket/tlssettings.h"

#include <QDebug>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTime>
#include <QTimer>

#include <unistd.h>

namespace kavo {
namespace mRti {
namespace srvr {

// Name of the handshake timer, so that only our timer is removed from the socket.
static const char HandshakeTimerName[] = "kavo_handshake_timer";

// Local time with milliseconds, prefixed to log lines.
static QString now()
{
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"));
}

TcpSocketAcceptor::TcpSocketAcceptor(QObject *parent)
    : QTcpServer(parent)
{
}

// The list is cleared before the loop, so any dropHandshake reached while aborting finds nothing
// to remove. Sockets are deleted directly here, not deferred.
TcpSocketAcceptor::~TcpSocketAcceptor()
{
    // Sockets still in their handshake have no other owner.
    const QList<QSslSocket *> pending = mHandshaking;
    mHandshaking.clear();
    for (QSslSocket *socket : pending) {
        socket->disconnect(this);
        socket->abort();
        delete socket;
    }
}

// Only one listener is kept; a later call replaces the earlier one.
void TcpSocketAcceptor::addConnectionListener(core::socket::IConnectionListener *listener)
{
    mConnListener = listener;
}

void TcpSocketAcceptor::addAcceptorErrorListener(core::socket::IAcceptorErrorListener *listener)
{
    mErrorListener = listener;
}

// Both files are loaded before either is stored. A failure in either returns early and leaves the
// previous pair in place.
bool TcpSocketAcceptor::setCredentials(const QString &certificatePath, const QString &privateKeyPath,
                                       QString *errorText)
{
    QString why;
    const QSslCertificate cert = core::socket::TlsSettings::loadCertificate(certificatePath, &why);
    if (cert.isNull()) {
        if (errorText)
            *errorText = why;
        return false;
    }
    const QSslKey key = core::socket::TlsSettings::loadPrivateKey(privateKeyPath, &why);
    if (key.isNull()) {
        if (errorText)
            *errorText = why;
        return false;
    }
    mCertificate = cert;
    mPrivateKey = key;
    return true;
}

// The built-in pair is tried only while the certificate or key is still null, so a pair given by
// setCredentials is kept.
bool TcpSocketAcceptor::ensureCredentials()
{
    if (!mCertificate.isNull() && !mPrivateKey.isNull())
        return true;
    QString why;
    if (setCredentials(core::socket::TlsSettings::builtInCertificatePath(),
                       core::socket::TlsSettings::builtInPrivateKeyPath(), &why))
        return true;
    qWarning().noquote() << tr("TLS credentials not usable: %1").arg(why);
    return false;
}

// Missing credentials are reported as SslInvalidUserDataError. A port out of range is reported as
// UnsupportedSocketOperationError, and any other failure as serverError().
bool TcpSocketAcceptor::startListen(int port, const QHostAddress &address)
{
    // Without a certificate no station could ever finish a handshake.
    if (!ensureCredentials()) {
        if (mErrorListener)
            mErrorListener->onAcceptorError(QAbstractSocket::SslInvalidUserDataError);
        return false;
    }
    // The range is checked before the cast because quint16 would wrap it: port 70000 would become
    // 4464 and listen there.
    if (port < 0 || port > 65535 || !listen(address, quint16(port))) {
        qWarning().noquote() << tr("[ %1 ] Cannot listen on port %2: %3").arg(now()).arg(port).arg(errorString());
        if (mErrorListener)
            mErrorListener->onAcceptorError(port < 0 || port > 65535 ? QAbstractSocket::UnsupportedSocketOperationError
                                                                     : serverError());
        return false;
    }
    return true;
}

// Stops accepting only; handshakes in progress and sessions already handed on stay open.
void TcpSocketAcceptor::cancelListen()
{
    close();
}

// An empty callback counts as 0 open connections in incomingConnection.
void TcpSocketAcceptor::setConnectionLimit(int limit, std::function<int()> open)
{
    mConnectionLimit = limit;
    mOpenConnections = std::move(open);
}

int TcpSocketAcceptor::getPort() const
{
    return serverPort();
}

QString TcpSocketAcceptor::getLocalIP() const
{
    return serverAddress().toString();
}

// Handshakes in progress count toward the limit. For example, with limit 10, 8 open sessions, and
// 2 handshakes, 10 >= 10 and the connection is refused.
void TcpSocketAcceptor::incomingConnection(qintptr socketDescriptor)
{
    qDebug().noquote() << tr("[ %1 ] incomingConnection ").arg(now());
    if (mConnectionLimit > 0) {
        const int open = (mOpenConnections ? mOpenConnections() : 0) + mHandshaking.size();
        if (open >= mConnectionLimit) {
            qWarning().noquote() << tr("[ %1 ] Connection refused: %2 sessions open, limit %3")
                                        .arg(now())
                                        .arg(open)
                                        .arg(mConnectionLimit);
            // Wrapping the descriptor lets abort close it. If the wrap fails, the raw descriptor
            // is closed directly so it is not left open.
            QTcpSocket refused;
            if (refused.setSocketDescriptor(socketDescriptor))
                refused.abort();
            else
                ::close(int(socketDescriptor));
            return;
        }
    }
    auto *socket = new QSslSocket;
    qDebug().noquote() << tr("[ %1 ] QSslSocket created ").arg(now());
    // On failure, the socket error code is emitted as a number and the socket is freed before any
    // listener sees it.
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        emit error(QString::number(int(socket->error())));
        delete socket;
        return;
    }
    // Added before any signal is connected, so ready and dropHandshake find the socket whichever
    // handler fires first.
    mHandshaking.append(socket);

    connect(socket, &QSslSocket::encrypted, this, &TcpSocketAcceptor::ready);
    connect(socket, QOverload<const QList<QSslError> &>::of(&QSslSocket::sslErrors), this,
            &TcpSocketAcceptor::sslErrors);
    // A socket that fails or closes before the handshake ends is ours to free.
    connect(socket, &QSslSocket::disconnected, this, [this, socket] { dropHandshake(socket); });
    connect(socket, &QAbstractSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError err) {
        qDebug().noquote() << tr("[ %1 ] Handshake failed: %2").arg(now(), socket->errorString());
        Q_UNUSED(err)
        dropHandshake(socket);
    });
    // Parented to the socket, so the timer is freed with it. The object name lets ready remove
    // this timer alone.
    auto *timer = new QTimer(socket);
    timer->setObjectName(QLatin1String(HandshakeTimerName));
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, socket] {
        qDebug().noquote() << tr("[ %1 ] Handshake timed out").arg(now());
        dropHandshake(socket);
    });
    timer->start(mHandshakeTimeout);

    // TLS 1.2 or later, with the configured certificate and key as the server identity.
    QSslConfiguration config = socket->sslConfiguration();
    config.setProtocol(QSsl::TlsV1_2OrLater);
    // Stations bring no certificate; nothing to verify on this side.
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    config.setLocalCertificate(mCertificate);
    config.setPrivateKey(mPrivateKey);
    socket->setSslConfiguration(config);
    socket->startServerEncryption();
}

// Error, disconnect, and timeout can all fire for one socket. Only the first call finds it in the
// list; later ones, or calls after ready, return. deleteLater is used because this runs inside the
// socket's own signal.
void TcpSocketAcceptor::dropHandshake(QSslSocket *socket)
{
    if (!mHandshaking.removeOne(socket))
        return;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

// The sender must be a socket still in the list, so a late or repeated encrypted signal is
// ignored.
void TcpSocketAcceptor::ready()
{
    auto *socket = qobject_cast<QSslSocket *>(sender());
    if (!socket || !mHandshaking.removeOne(socket))
        return;
    // From here the session owns the socket and listens to it.
    socket->disconnect(this);
    // The socket keeps timers of its own; remove only ours.
    for (QTimer *timer :
         socket->findChildren<QTimer *>(QLatin1String(HandshakeTimerName), Qt::FindDirectChildrenOnly))
        delete timer;
    qDebug().noquote() << tr("[ %1 ] Secure connection ready ").arg(now());
    // With no connection listener, the finished socket is simply freed.
    if (mConnListener)
        mConnListener->onNewConnection(socket);
    else
        socket->deleteLater();
}

// Each error text goes on its own debug line.
void TcpSocketAcceptor::sslErrors(const QList<QSslError> &errors)
{
    // The peer is not verified, so these are only reported.
    qDebug().noquote() << tr("[ %1 ] SSL Errors ").arg(now());
    for (const QSslError &e : errors)
        qDebug().noquote() << e.errorString();
}

} // namespace srvr
} // namespace mRti
} // namespace kavo
