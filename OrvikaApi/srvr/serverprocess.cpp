#include "serverprocess.h"

#include "net/ifederatedisconnectedlistener.h"
#include "net/imessagereceivedlistener.h"
#include "serverprocessprivate.h"

#include <QHostAddress>
#include <QSslSocket>
#include <climits>

namespace kavo {
namespace mRti {
namespace srvr {

int ServerProcess::mNodeIdSeed = 0;

int ServerProcess::nextNodeId()
{
    do {
        mNodeIdSeed = mNodeIdSeed == INT_MAX ? 1 : mNodeIdSeed + 1;
    } while ((mNodeIdSeed & 0xFFFF) == 0xFFFF);
    return mNodeIdSeed;
}

ServerProcess::ServerProcess(QSslSocket *socket, QObject *parent, int maxFrameLength)
    : QObject(parent)
    , mParser(new msg::MessageParser(maxFrameLength))
{
    mData = new ServerProcessPrivate(this, socket);
    connect(socket, &QSslSocket::readyRead, this, &ServerProcess::onDataReady);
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

void ServerProcess::sendMessage(msg::Message &message)
{
    QSslSocket *s = mData->mSocket;
    if (s->state() != QAbstractSocket::ConnectedState)
        return;
    s->write(message.getBuffer(), message.getBufferSize());
}

void ServerProcess::disconnectFromHost(int msecs)
{
    QSslSocket *s = mData->mSocket;
    s->disconnectFromHost();
    if (s->state() != QAbstractSocket::UnconnectedState)
        s->waitForDisconnected(msecs);
    emit finished();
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
    mBuffer = mData->mSocket->readAll();
    if (!mBuffer.isEmpty())
        onDataReceived(mBuffer.data(), mBuffer.size());
    mBuffer.clear();
}

void ServerProcess::onDataReceived(char *data, int size)
{
    if (size <= 0)
        return;
    mParser->appendBinaryData(data, size);
    msg::Message message;
    while (mParser->parseNextMessage(message)) {
        message.setNodeId(mNodeId);
        if (mMessageReceivedListener)
            mMessageReceivedListener->onMessageReceived(this, message);
    }
}

void ServerProcess::onSocketDisconnected()
{
    if (mFederateDisconnectedListener)
        mFederateDisconnectedListener->onFederateDisconnected(this);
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
