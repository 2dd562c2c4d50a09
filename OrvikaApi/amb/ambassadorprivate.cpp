/*
 * Turns QSslSocket signals into calls on the owning Ambassador. The constructor wires each socket
 * signal to a slot here, and each slot forwards to the matching Ambassador slot, so the Ambassador
 * never connects to the socket itself.
 */
#include "ambassadorprivate.h"

#include "ambassador.h"

#include <QDebug>

namespace kavo {
namespace mRti {
namespace amb {

AmbassadorPrivate::AmbassadorPrivate(Ambassador *parent)
    : QObject(parent)
    , mParent(parent)
{
    connect(&mSocket, &QSslSocket::connected, this, &AmbassadorPrivate::onSocketConnected);
    connect(&mSocket, &QSslSocket::disconnected, this, &AmbassadorPrivate::onSocketDisconnected);
    connect(&mSocket, &QSslSocket::readyRead, this, &AmbassadorPrivate::onDataReady);
    // bytesWritten carries a qint64, so QOverload selects the qint64 slot, which narrows the count
    // and forwards it to the int override.
    connect(&mSocket, &QSslSocket::bytesWritten, this, QOverload<qint64>::of(&AmbassadorPrivate::onDataSent));
    connect(&mSocket, &QAbstractSocket::errorOccurred, this, &AmbassadorPrivate::onSocketError);
    connect(&mSocket, &QAbstractSocket::stateChanged, this, &AmbassadorPrivate::onStateChanged);
}

void AmbassadorPrivate::onSocketConnected()
{
    mParent->onSocketConnected();
}

void AmbassadorPrivate::onSocketDisconnected()
{
    mParent->onSocketDisconnected();
}

void AmbassadorPrivate::onDataReady()
{
    // readAll drains everything the socket has buffered. The pointer passed on points into
    // mBuffer, which is cleared right after the call, so the Ambassador must parse or copy the
    // bytes before returning.
    mBuffer = mSocket.readAll();
    if (!mBuffer.isEmpty())
        onDataReceived(mBuffer.data(), mBuffer.size());
    mBuffer.clear();
}

void AmbassadorPrivate::onDataReceived(char *data, int size)
{
    mParent->onDataReceived(data, size);
}

void AmbassadorPrivate::onDataSent(qint64 size)
{
    // Counts above INT_MAX are clamped rather than wrapped, e.g. 3,000,000,000 becomes
    // 2,147,483,647.
    onDataSent(int(qMin<qint64>(size, INT_MAX)));
}

void AmbassadorPrivate::onDataSent(int size)
{
    mParent->onDataSent(size);
}

void AmbassadorPrivate::onSocketError(QAbstractSocket::SocketError socketError)
{
    mParent->onNetworkError(socketError);
}

void AmbassadorPrivate::onStateChanged(QAbstractSocket::SocketState state)
{
    qDebug() << state;
}

} // namespace amb
} // namespace mRti
} // namespace kavo
