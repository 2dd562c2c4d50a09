#include "serverprocess.h"

#include "clientmanager.h"
#include "net/ifederatedisconnectedlistener.h"
#include "net/imessagereceivedlistener.h"
#include "serverprocessprivate.h"

#include <QDebug>
#include <QHostAddress>
#include <QPointer>
#include <QSslSocket>
#include <climits>

namespace kavo {
namespace mRti {
namespace srvr {

int ServerProcess::mNodeIdSeed = 0;

int ServerProcess::nextNodeId()
{
    // Low 16 bits 0xFFFF, 0xFFFE, 0xFFFD: federate ids -1, -2, -3, all reserved.
    do {
        mNodeIdSeed = mNodeIdSeed == INT_MAX ? 1 : mNodeIdSeed + 1;
    } while ((mNodeIdSeed & 0xFFFF) >= 0xFFFD);
    return mNodeIdSeed;
}

ServerProcess::ServerProcess(QSslSocket *socket, QObject *parent, int maxFrameLength)
    : QObject(parent)
    , mParser(new msg::MessageParser(maxFrameLength))
{
    mData = new ServerProcessPrivate(this, socket);
    socket->setReadBufferSize(ReadChunk);
    connect(socket, &QSslSocket::readyRead, this, &ServerProcess::onDataReady);
    mCloseTimer.setSingleShot(true);
    connect(&mCloseTimer, &QTimer::timeout, this, [this] {
        qDebug().noquote() << tr("Station %1 (node %2) did not close within %3 ms and was aborted")
                                  .arg(getRemoteIP())
                                  .arg(mNodeId)
                                  .arg(mCloseTimer.interval());
        QPointer<ServerProcess> self(this);
        mData->mSocket->abort(); // reports the disconnection; a listener may delete us
        if (self)
            finishDisconnect();
    });
    mNodeId = nextNodeId();
}

ServerProcess::~ServerProcess()
{
    delete mParser;
    mParser = nullptr;
    delete mData; // schedules the socket's deletion
    mData = nullptr;
}

void ServerProcess::addMessageReceivedListener(net::IMessageReceivedListener *listener)
{
    mMessageReceivedListener = listener;
}

void ServerProcess::addFederateDisconnectedListener(net::IFederateDisconnectedListener *listener)
{
    mFederateDisconnectedListener = listener;
}

QSslSocket *ServerProcess::socket() const
{
    return mData->mSocket;
}

qint64 ServerProcess::queuedBytes() const
{
    // Plain bytes not yet encrypted plus encrypted bytes not yet taken by the kernel.
    const QSslSocket *s = mData->mSocket;
    return s->bytesToWrite() + s->encryptedBytesToWrite();
}

void ServerProcess::sendMessage(msg::Message &message)
{
    QSslSocket *s = mData->mSocket;
    if (mClosed || s->state() != QAbstractSocket::ConnectedState)
        return;
    const int size = message.getBufferSize();
    const qint64 queued = queuedBytes();
    if (queued > 0 && queued + size > mMaxQueuedBytes) {
        qWarning().noquote() << tr("Station %1 (node %2) dropped: it leaves %3 bytes unread (limit %4)")
                                    .arg(getRemoteIP())
                                    .arg(mNodeId)
                                    .arg(queued + size)
                                    .arg(mMaxQueuedBytes);
        ClientManager::instance()->dropSession(this);
        return;
    }
    if (!ClientManager::instance()->makeRoomFor(this, queued, size))
        return;
    s->write(message.getBuffer(), size);
}

void ServerProcess::disconnectFromHost(int msecs)
{
    if (mClosing || mClosed)
        return;
    mClosing = true;
    QPointer<ServerProcess> self(this);
    // May report the disconnection at once, and a listener may then delete us.
    mData->mSocket->disconnectFromHost();
    if (!self || !mClosing)
        return;
    if (mData->mSocket->state() == QAbstractSocket::UnconnectedState) {
        finishDisconnect();
        return;
    }
    // The server thread never waits for a station: a timer ends the wait.
    mCloseTimer.start(qMax(0, msecs));
}

void ServerProcess::finishDisconnect()
{
    if (!mClosing)
        return;
    mClosing = false;
    mCloseTimer.stop();
    // From the event loop, so that a receiver that deletes the session never runs
    // while a caller up the stack still uses it; posted, not timed, so that it
    // comes before a deletion the same disconnection schedules.
    QMetaObject::invokeMethod(this, [this] { emit finished(); }, Qt::QueuedConnection);
}

void ServerProcess::closeSession()
{
    if (mClosed)
        return;
    mClosed = true;
    mCloseTimer.stop();
    mClosing = false;
    QSslSocket *s = mData->mSocket;
    // Unhook first: aborting must not call back into a session that is going away.
    s->disconnect(this);
    s->disconnect(mData);
    s->abort();
    mParser->release();
    mMessageReceivedListener = nullptr;
    mFederateDisconnectedListener = nullptr;
}

bool ServerProcess::isConnected() const
{
    return mData->mSocket->isOpen();
}

QString ServerProcess::getRemoteIP() const
{
    return mData->mSocket->peerAddress().toString();
}

void ServerProcess::process()
{
}

void ServerProcess::onDataReady()
{
    if (mClosed)
        return;
    QPointer<ServerProcess> self(this);
    for (;;) {
        // Sized by what is there: read(ReadChunk) would allocate the whole chunk
        // for every read, a fresh mapping per small frame.
        const qint64 available = qMin<qint64>(ReadChunk, mData->mSocket->bytesAvailable());
        if (available <= 0)
            break;
        mBuffer.resize(int(available));
        const qint64 got = mData->mSocket->read(mBuffer.data(), available);
        if (got <= 0)
            break;
        mBuffer.resize(int(got));
        onDataReceived(mBuffer.data(), mBuffer.size());
        if (!self || mClosed)
            return;
    }
    mBuffer.clear();
}

void ServerProcess::onDataReceived(char *data, int size)
{
    if (size <= 0 || mClosed)
        return;
    mParser->appendBinaryData(data, size);
    // The listener may delete or drop this session (a refused login, a stop
    // request): then the rest of the read belongs to nobody.
    QPointer<ServerProcess> self(this);
    msg::Message message;
    while (mParser->parseNextMessage(message)) {
        message.setNodeId(mNodeId);
        if (!mMessageReceivedListener)
            continue;
        mMessageReceivedListener->onMessageReceived(this, message);
        if (!self || mClosed)
            return;
    }
}

void ServerProcess::onSocketDisconnected()
{
    // A logged-in session stays in the table until the zombie check, but a
    // station that is gone pins no receive buffer meanwhile.
    mParser->release();
    finishDisconnect();
    QPointer<ServerProcess> self(this);
    if (mFederateDisconnectedListener)
        mFederateDisconnectedListener->onFederateDisconnected(this);
    // A station that never logged in leaves nothing to keep: it ends now
    // instead of holding a place until the zombie check. Posted after
    // `finished`, so that one still reaches its receivers.
    if (self && !mClosed && !mIsFederateAuthOk)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!mClosed && !mIsFederateAuthOk)
                    ClientManager::instance()->dropSession(this);
            },
            Qt::QueuedConnection);
}

void ServerProcess::onDataSent(int)
{
}

void ServerProcess::onNetworkError(QAbstractSocket::SocketError socketError)
{
    emit error(socketError);
}

} // namespace srvr
} // namespace mRti
} // namespace kavo
