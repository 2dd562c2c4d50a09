/*
 * Client end of a TLS link to a server, trusting only a pinned certificate. connectToHost pins the
 * built-in certificate when none was set. Incoming bytes go through a MessageParser into frames.
 * During the handshake, the server's first message yields the node id and triggers a connection
 * request, and the acceptance yields the federate id. Every message reaches a single message
 * listener. The parser is replaced on each connect, connection and disconnect, but never while
 * frames are being handed out.
 */
#include "ambassador.h"

#include "ambassadorprivate.h"
#include "net/iambassadorerrorlistener.h"
#include "net/iconnectionlistener.h"
#include "net/imessagelistener.h"
#include "socket/tlssettings.h"
#include "user/connectionacceptedmessage.h"
#include "user/connectionrequestmessage.h"
#include "user/msgid.h"

#include <QDateTime>
#include <QDebug>
#include <QHostAddress>
#include <QPointer>
#include <QSettings>
#include <QSslConfiguration>
#include <QTimer>

namespace kavo {
namespace mRti {
namespace amb {

// The server's id as a receiver.
static const int ServerReceiverId = 0;

Ambassador::Ambassador(QObject *parent)
    : QObject(parent)
    , mParser(new msg::MessageParser)
    , mData(new AmbassadorPrivate(this))
{
}

Ambassador::~Ambassador()
{
    // finalize uses the socket, so it runs before mData is deleted.
    finalize();
    delete mData;
    mData = nullptr;
    delete mParser;
    mParser = nullptr;
}

bool Ambassador::initialize()
{
    mErrorString.clear();
    return true;
}

void Ambassador::finalize()
{
    // QObject::disconnect with no arguments removes every connection from the socket's signals.
    // The ids then go back to -1.
    mData->mSocket.disconnect();
    mNodeId = mFederateId = mFederateTypeId = mFederateTagNo = mPrevNodeId = mPrevFederateId = -1;
    mErrorString.clear();
}

void Ambassador::addMessageListener(net::IMessageListener *listener)
{
    // Only one listener of each kind is kept, so a later call replaces the earlier one.
    mMessageListener = listener;
}

void Ambassador::addConnectionListener(net::IConnectionListener *listener)
{
    mConnectionListener = listener;
}

void Ambassador::addAmbassadorErrorListener(net::IAmbassadorErrorListener *listener)
{
    mAmbassadorErrorListener = listener;
}

void Ambassador::setPinnedCertificate(const QSslCertificate &certificate)
{
    mPinned = certificate;
}

bool Ambassador::setPinnedCertificate(const QString &path, QString *errorText)
{
    const QSslCertificate cert = core::socket::TlsSettings::loadCertificate(path, errorText);
    // A certificate that fails to load leaves the previous pin in place.
    if (cert.isNull())
        return false;
    mPinned = cert;
    return true;
}

bool Ambassador::loadPinnedCertificate(const QSettings &settings, QString *errorText)
{
    return setPinnedCertificate(core::socket::TlsSettings::pinnedCertificatePath(settings), errorText);
}

void Ambassador::ensurePinned()
{
    // The built-in certificate is used only when nothing is pinned. If it fails to load too, the
    // pin stays null and sslError refuses every server.
    if (mPinned.isNull())
        mPinned = core::socket::TlsSettings::loadCertificate(core::socket::TlsSettings::builtInCertificatePath());
}

void Ambassador::setMaxFrameLength(int length)
{
    // The length is stored so that each parser made by resetParser gets the same limit.
    mMaxFrameLength = length;
    mParser->setMaxFrameLength(length);
}

void Ambassador::resetParser()
{
    // Half a frame from the previous connection must not delay the next one's frames.
    if (mDispatching) {
        // A listener closed the socket while frames are handed out; swap afterwards.
        mResetPending = true;
        return;
    }
    delete mParser;
    mParser = new msg::MessageParser(mMaxFrameLength);
}

void Ambassador::connectToHost(const QString &host, int port)
{
    QSslSocket &socket = mData->mSocket;
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.abort();
    resetParser();
    ensurePinned();

    QSslConfiguration config = socket.sslConfiguration();
    config.setProtocol(QSsl::TlsV1_2OrLater);
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // Only the pinned certificate is trusted, never the system's authorities.
    config.setCaCertificates(mPinned.isNull() ? QList<QSslCertificate>() : QList<QSslCertificate>{mPinned});
    socket.setSslConfiguration(config);

    // UniqueConnection keeps repeated connects from calling the slots once per call.
    connect(&socket, QOverload<const QList<QSslError> &>::of(&QSslSocket::sslErrors), this,
            &Ambassador::sslError, Qt::UniqueConnection);
    connect(&socket, &QSslSocket::encrypted, this, &Ambassador::onEncrypted, Qt::UniqueConnection);
    // The port is clamped, so 70000 becomes 65535 and -1 becomes 0.
    socket.connectToHostEncrypted(host, quint16(qBound(0, port, 65535)), QIODevice::ReadWrite,
                                  QAbstractSocket::AnyIPProtocol);
}

void Ambassador::disconnectFromHost()
{
    mData->mSocket.disconnectFromHost();
}

void Ambassador::sendMessage(msg::Message &message)
{
    // Nothing is queued for a connection that does not stand, and nothing is
    // reported as written.
    if (mData->mSocket.state() != QAbstractSocket::ConnectedState)
        return;
    // The sender id is -1 until the server accepts the connection.
    message.setSenderId(mFederateId);
    message.setTime(QDateTime::currentMSecsSinceEpoch());
    mData->mSocket.write(message.getBuffer(), message.getBufferSize());
    if (mMessageListener)
        mMessageListener->onMessageWritten(message);
}

bool Ambassador::isConnected() const
{
    return mData->mSocket.state() == QAbstractSocket::ConnectedState;
}

int Ambassador::getRemotePort() const
{
    return mData->mSocket.peerPort();
}

QString Ambassador::getRemoteIP() const
{
    return mData->mSocket.peerAddress().toString();
}

QString Ambassador::getLocalIP() const
{
    return mData->mSocket.localAddress().toString();
}

void Ambassador::sslError(const QList<QSslError> &errors)
{
    QString text;
    for (const QSslError &e : errors)
        text += e.errorString() + QLatin1Char('\n');
    qDebug().noquote() << "SSL Errors " + text;
    // Self-signed and host-name errors are expected; they are waved through only
    // for the very certificate this station has pinned.
    const QSslCertificate peer = mData->mSocket.peerCertificate();
    // Only errors raised for exactly the pinned certificate are ignored.
    if (!mPinned.isNull() && peer == mPinned) {
        mData->mSocket.ignoreSslErrors(errors);
        return;
    }
    qWarning().noquote() << tr("Server certificate does not match the pinned certificate; connection refused");
    // Not ignoring the errors makes the handshake fail and closes the socket.
    emit certificateRefused();
}

void Ambassador::onEncrypted()
{
    // With the pinned certificate as the only authority, a certificate it signed could complete
    // the handshake without sslErrors. This equality check refuses that too.
    if (!mPinned.isNull() && mData->mSocket.peerCertificate() == mPinned) {
        emit encrypted();
        return;
    }
    qWarning().noquote() << tr("Server certificate does not match the pinned certificate; connection refused");
    QPointer<AmbassadorPrivate> d(mData);
    // The abort is deferred out of the socket's own signal. The QPointer skips it if mData was
    // deleted meanwhile, and the this context drops the timer if the ambassador is gone.
    QTimer::singleShot(0, this, [d] {
        if (d)
            d->mSocket.abort();
    });
    emit certificateRefused();
}

void Ambassador::onSocketConnected()
{
    // Disables Nagle's algorithm so that small frames go out without delay.
    mData->mSocket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    resetParser();
    if (mConnectionListener)
        mConnectionListener->onFederateConnected();
}

void Ambassador::onSocketDisconnected()
{
    // The previous ids are kept in mPrev* before being cleared.
    mPrevFederateId = mFederateId;
    mFederateId = -1;
    mPrevNodeId = mNodeId;
    mNodeId = -1;
    resetParser();
    if (mConnectionListener)
        mConnectionListener->onFederateDisconnected();
}

void Ambassador::onNetworkError(QAbstractSocket::SocketError netErr)
{
    if (mAmbassadorErrorListener)
        mAmbassadorErrorListener->onAmbassadorError(netErr);
}

void Ambassador::onDataSent(int size)
{
    if (mMessageListener)
        mMessageListener->onMessageDataSent(size);
}

void Ambassador::onDataReceived(char *data, int size)
{
    if (size <= 0)
        return;
    // Bytes are appended first, and a frame split across reads completes on a later call.
    mParser->appendBinaryData(data, size);
    msg::Message message;
    mDispatching = true;
    // Once a listener has asked for a reset, no further frames are parsed from the old buffer.
    while (!mResetPending && mParser->parseNextMessage(message)) {
        // Acceptance is only looked for while no federate id is held.
        if (mFederateId == -1 && message.getMsgId() == user::CONNECTION_ACCEPTED_MESSAGE) {
            user::ConnectionAcceptedMessage accepted(message);
            mFederateId = accepted.getFedId();
            // A federate id of -1 leaves the connection not accepted.
            if (mFederateId != -1 && mConnectionListener)
                mConnectionListener->onFederateAccepted();
            if (mMessageListener)
                mMessageListener->onMessageReceived(message);
        } else if (mFederateId == -1 && message.getMsgId() == user::FIRST_MESSAGE) {
            mNodeId = message.getNodeId();
            if (mMessageListener)
                mMessageListener->onMessageReceived(message);
            // The reply carries this station's type id and tag number and is addressed to the
            // server (receiver 0). It leaves with sender id -1, since nothing has been accepted
            // yet.
            user::ConnectionRequestMessage request;
            request.setFedTypeId(char(mFederateTypeId));
            request.setFedKitId(short(mFederateTagNo));
            request.setReceiverId(ServerReceiverId);
            sendMessage(request);
        } else if (mMessageListener) {
            mMessageListener->onMessageReceived(message);
        }
    }
    mDispatching = false;
    // A reset requested during dispatch is carried out here, after the loop has let go of the
    // parser.
    if (mResetPending) {
        mResetPending = false;
        resetParser();
    }
}

void Ambassador::onTimeout(int)
{
}

void Ambassador::startAliveIntervalTimer(int)
{
}

} // namespace amb
} // namespace mRti
} // namespace kavo
