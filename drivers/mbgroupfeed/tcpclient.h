#ifndef MBGROUPFEED_TCPCLIENT_H
#define MBGROUPFEED_TCPCLIENT_H

#include "mstdlib.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpSocket>

namespace mbgroupfeed {

// A channel's connection, kept up on demand: a send that finds it down starts
// a reconnection, writes made meanwhile wait in a pending queue and go out on
// connection unless they have grown older than WriteMaxAge (a late actuation
// is worse than none). No watchdog and no reconnect timer.
class TcpClient : public QObject
{
    Q_OBJECT
public:
    static constexpr int ReceiveBufferSize = 4096;
    static constexpr int PendingLimit = 2047; // bytes held while disconnected
    static constexpr int DefaultWriteMaxAge = 1700; // ms: twice the default response time-out

    struct PendingWrite
    {
        QByteArray frame;
        u32_t etiketId = 0;
        qint64 queuedAt = 0; // ms on the client's monotonic clock
    };

    TcpClient();
    ~TcpClient() override;

    void connectToDevice(const QString &address, int port);
    void send_buffer(const char *bytes, int count);
    // Queues a tag's write for the next connection; past the limit the
    // queued writes are dropped first.
    void append_buffer(const char *bytes, int count, u32_t etiketId);
    int pendingBytes() const;

    int connected = 0;
    QTcpSocket *ClientSocket = nullptr;
    char buffer[ReceiveBufferSize];
    QList<PendingWrite> pending;
    int WriteMaxAge = DefaultWriteMaxAge; // ms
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

private:
    QElapsedTimer m_clock;
};

} // namespace mbgroupfeed

#endif
