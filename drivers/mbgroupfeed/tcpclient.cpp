#include "tcpclient.h"

#include "printout.h"

#include <QDebug>

namespace mbgroupfeed {

TcpClient::TcpClient()
{
    printOut(QStringLiteral("TcpClient \n"));
    qDebug() << "TcpClient";
    ClientSocket = new QTcpSocket(this);
    ClientSocket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    connect(ClientSocket, &QTcpSocket::connected, this, &TcpClient::callback_connected);
    connect(ClientSocket, &QTcpSocket::bytesWritten, this, &TcpClient::callback_byteswritten);
    connect(ClientSocket, &QTcpSocket::readyRead, this, &TcpClient::callback_readready);
    connect(ClientSocket, &QTcpSocket::disconnected, this, &TcpClient::callback_disconnected);
}

TcpClient::~TcpClient()
{
    ClientSocket->abort();
}

void TcpClient::connectToDevice(const QString &address, int port)
{
    RemoteIP = address;
    RemotePort = port;
    qDebug().noquote() << "connectToDevice: " + address + " Port: " + QString::number(port) + "\n";
    // A connection already under way is left to finish.
    if (ClientSocket->state() == QAbstractSocket::UnconnectedState)
        ClientSocket->connectToHost(address, quint16(port));
}

void TcpClient::send_buffer(const char *bytes, int count)
{
    if (ClientSocket->state() == QAbstractSocket::ConnectedState) {
        connected = 1;
        qDebug().noquote() << "send_packet: " + RemoteIP + " Port: " + QString::number(RemotePort) + "\n";
        ClientSocket->write(bytes, count);
        ClientSocket->flush();
    } else {
        connected = 0;
        connectToDevice(RemoteIP, RemotePort);
    }
}

void TcpClient::append_buffer(const char *bytes, int count)
{
    if (pending.size() + count > PendingLimit)
        pending.clear();
    if (count <= PendingLimit)
        pending.append(bytes, count);
}

void TcpClient::callback_connected()
{
    qDebug().noquote() << " callback_connected: " + RemoteIP + " Port: " + QString::number(RemotePort) + "\n";
    ClientSocket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    connected = 1;
    if (!pending.isEmpty()) {
        const QByteArray queued = pending;
        pending.clear();
        ClientSocket->write(queued);
        ClientSocket->flush();
    }
}

void TcpClient::callback_disconnected()
{
    qDebug().noquote() << "callback_disconnected: " + RemoteIP + " Port: " + QString::number(RemotePort) + "\n";
    connected = 0;
}

void TcpClient::callback_byteswritten()
{
    pending.clear();
}

void TcpClient::callback_readready()
{
    while (ClientSocket->bytesAvailable() > 0) {
        const qint64 n = ClientSocket->read(buffer, ReceiveBufferSize);
        if (n <= 0)
            return;
        emit socket_receive_data(buffer, int(n));
    }
}

} // namespace mbgroupfeed
