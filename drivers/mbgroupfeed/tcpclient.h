#ifndef MBGROUPFEED_TCPCLIENT_H
#define MBGROUPFEED_TCPCLIENT_H

#include <QObject>
#include <QString>
#include <QTcpSocket>

namespace mbgroupfeed {

// A channel's connection, kept up on demand: a send that finds it down starts
// a reconnection, writes made meanwhile wait in a pending buffer and go out on
// connection. No watchdog and no reconnect timer.
class TcpClient : public QObject
{
    Q_OBJECT
public:
    static constexpr int ReceiveBufferSize = 4096;
    static constexpr int PendingLimit = 2047; // bytes held while disconnected

    TcpClient();
    ~TcpClient() override;

    void connectToDevice(const QString &address, int port);
    void send_buffer(const char *bytes, int count);
    // Queues bytes for the next connection; past the limit the older queued
    // bytes are dropped first.
    void append_buffer(const char *bytes, int count);

    int connected = 0;
    QTcpSocket *ClientSocket = nullptr;
    char buffer[ReceiveBufferSize];
    QByteArray pending;
    QString RemoteIP;
    int RemotePort = 0;

signals:
    void socket_receive_data(char *bytes, int count);

public slots:
    void callback_readready();
    void callback_connected();
    void callback_disconnected();
    void callback_byteswritten();
    void timer_reset_command() {}
};

} // namespace mbgroupfeed

#endif
