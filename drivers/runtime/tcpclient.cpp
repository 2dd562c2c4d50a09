/*
 * Holds one client socket to a field device, driven by two timers. The reconnect timer, started by
 * connectToDevice, retries while isConnected is 0. The watchdog, started at construction, counts
 * ticks since the last received bytes. Socket signals set isConnected and reset the tick count,
 * and received chunks go out through socket_receive_data from the shared buffer.
 */
#include "tcpclient.h"

#include "printout.h"

#include <QHostAddress>

TcpClient::TcpClient(QObject *parent, int reconnectPeriodMs, int watchdogPeriodMs)
    : QObject(parent), m_reconnectPeriod(reconnectPeriodMs)
{
    printOut(QStringLiteral("TcpClient"));
    ClientSocket = new QTcpSocket(this);
    connect(ClientSocket, &QTcpSocket::connected, this, &TcpClient::callback_connected);
    connect(ClientSocket, &QTcpSocket::readyRead, this, &TcpClient::slot_read_ready);
    connect(ClientSocket, &QTcpSocket::disconnected, this, &TcpClient::callback_disconnected);

    Timer = new QTimer(this);
    connect(Timer, &QTimer::timeout, this, &TcpClient::tcp_checker_timer);

    isConnected = 0;

    TimerConnection = new QTimer(this);
    connect(TimerConnection, &QTimer::timeout, this, &TcpClient::tcp_connection_timer);
    TimerConnection->start(watchdogPeriodMs);
}

TcpClient::~TcpClient()
{
    if (ClientSocket->state() != QAbstractSocket::UnconnectedState) {
        ClientSocket->disconnectFromHost();
        // disconnectFromHost can finish at once; only a close still pending waits, for up to 30
        // seconds.
        if (ClientSocket->state() != QAbstractSocket::UnconnectedState)
            ClientSocket->waitForDisconnected(30000);
    }
}

void TcpClient::connectToDevice(const QString &address, int port)
{
    RemoteIP = address;
    RemotePort = port;
    // abort drops any attempt still in progress, so each reconnect tick starts a fresh connect.
    ClientSocket->abort();
    ClientSocket->connectToHost(address, quint16(port), QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    Timer->start(m_reconnectPeriod);
}

void TcpClient::disconnectFromDevice()
{
    ClientSocket->close();
    Timer->stop();
}

void TcpClient::tcp_checker_timer()
{
    // isConnected is also 0 while a connect is pending, so an attempt that has not connected
    // within one period is aborted and started again.
    if (isConnected == 0)
        connectToDevice(RemoteIP, RemotePort);
}

void TcpClient::tcp_connection_timer()
{
    if (isConnected != 1)
        return;
    // The 121st tick without data aborts the socket; isConnected is cleared here so the reconnect
    // timer retries.
    if (++PacketCounter > WatchdogTicks) {
        isConnected = 0;
        PacketCounter = 0;
        ClientSocket->abort();
    }
}

void TcpClient::callback_connected()
{
    printOut(QStringLiteral(" callback_connected"));
    isConnected = 1;
    PacketCounter = 0;
}

void TcpClient::callback_disconnected()
{
    printOut(QStringLiteral("callback_disconnected"));
    isConnected = 0;
}

void TcpClient::slot_read_ready()
{
    // Take everything that is there: readyRead is not repeated for bytes left behind.
    while (ClientSocket->bytesAvailable() > 0) {
        const qint64 n = ClientSocket->read(buffer, ReceiveBufferSize);
        if (n <= 0)
            return;
        PacketCounter = 0;
        emit socket_receive_data(buffer, int(n));
    }
}

void TcpClient::send_buffer(const char *bytes, int count)
{
    // Bytes sent while not connected are dropped, not queued.
    if (isConnected != 1 || count <= 0)
        return;
    ClientSocket->write(bytes, count);
    ClientSocket->flush(); // on its way now, not a turn of the event loop later
}
