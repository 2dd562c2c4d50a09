/*
 * Keeps one TCP connection to a device through a QTcpSocket that the client owns. The constructor
 * routes the socket's connected, bytesWritten, readyRead and disconnected signals to the
 * callbacks. connectToDevice records the address and dials only from the unconnected state, and
 * send_buffer either writes or starts that dial. append_buffer queues frames stamped on the
 * client's monotonic clock, and callback_connected sends those still younger than WriteMaxAge as
 * one write. Incoming bytes are read in chunks into the member buffer and passed on through
 * socket_receive_data.
 */
#include "tcpclient.h"

#include "printout.h"

#include <QDebug>

namespace mbgroupfeed {

TcpClient::TcpClient()
{
    // Started here so the queuedAt stamps set in append_buffer and the ages computed in
    // callback_connected share one origin.
    m_clock.start();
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
        // The flag is refreshed from the socket state on each send as well as by the callbacks.
        connected = 1;
        qDebug().noquote() << "send_packet: " + RemoteIP + " Port: " + QString::number(RemotePort) + "\n";
        ClientSocket->write(bytes, count);
        ClientSocket->flush();
    } else {
        connected = 0;
        // The bytes of this call are not kept; only append_buffer queues a frame for the next
        // connection.
        connectToDevice(RemoteIP, RemotePort);
    }
}

void TcpClient::append_buffer(const char *bytes, int count, u32_t etiketId)
{
    // Example: with 2000 bytes queued, a 100-byte frame gives 2100 > 2047, so the whole queue is
    // cleared and only the new frame remains.
    if (pendingBytes() + count > PendingLimit)
        pending.clear();
    // A frame larger than the limit on its own (say 3000 bytes) empties the queue above and is
    // then not queued either.
    if (count <= PendingLimit)
        pending.append(PendingWrite{QByteArray(bytes, count), etiketId, m_clock.elapsed()});
}

int TcpClient::pendingBytes() const
{
    // Recomputed on each call by summing the frame sizes, so the cost grows with the number of
    // queued writes.
    int n = 0;
    for (const PendingWrite &w : pending)
        n += w.frame.size();
    return n;
}

void TcpClient::callback_connected()
{
    qDebug().noquote() << " callback_connected: " + RemoteIP + " Port: " + QString::number(RemotePort) + "\n";
    ClientSocket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    connected = 1;
    if (!pending.isEmpty()) {
        // The queue is taken out whole before writing, so it ends up empty whatever the loop drops
        // or sends.
        const QList<PendingWrite> queued = pending;
        pending.clear();
        const qint64 now = m_clock.elapsed();
        QByteArray out;
        for (const PendingWrite &w : queued) {
            const qint64 age = now - w.queuedAt;
            // Strictly greater: with WriteMaxAge 1700, a frame queued at 1000 ms is kept at 2700
            // ms (age 1700) and dropped at 2800 ms (age 1800).
            if (age > WriteMaxAge) {
                printOut(QStringLiteral("write to tag %1 dropped: queued %2 ms ago, the limit is %3 ms")
                             .arg(w.etiketId)
                             .arg(age)
                             .arg(WriteMaxAge));
                continue;
            }
            out += w.frame;
        }
        // The surviving frames go out concatenated in queue order as one write.
        if (!out.isEmpty()) {
            ClientSocket->write(out);
            ClientSocket->flush();
        }
    }
}

void TcpClient::callback_disconnected()
{
    qDebug().noquote() << "callback_disconnected: " + RemoteIP + " Port: " + QString::number(RemotePort) + "\n";
    connected = 0;
}

void TcpClient::callback_byteswritten()
{
    // Any confirmed write empties the whole queue, including frames appended after the bytes that
    // were written.
    pending.clear();
}

void TcpClient::callback_readready()
{
    // Drains in chunks of at most ReceiveBufferSize: 10000 waiting bytes give signals of 4096,
    // 4096 and 1808 bytes, each pointing into buffer, which the next read overwrites.
    while (ClientSocket->bytesAvailable() > 0) {
        const qint64 n = ClientSocket->read(buffer, ReceiveBufferSize);
        // A read error (-1) or an empty read ends the loop instead of spinning on bytesAvailable.
        if (n <= 0)
            return;
        emit socket_receive_data(buffer, int(n));
    }
}

} // namespace mbgroupfeed
