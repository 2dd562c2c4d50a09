#ifndef TCPCLIENT_H
#define TCPCLIENT_H

#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

// One TCP connection from a driver to its field device: reconnects while the
// connection is down, aborts a connection that has delivered nothing for 120
// watchdog ticks, sends only while connected and hands every received chunk on.
class TcpClient : public QObject
{
    Q_OBJECT
public:
    static constexpr int ReceiveBufferSize = 2048;
    static constexpr int DefaultReconnectPeriod = 10000; // ms
    static constexpr int DefaultWatchdogPeriod = 1000;   // ms, one tick
    static constexpr int WatchdogTicks = 120;            // silent ticks tolerated

    explicit TcpClient(QObject *parent = nullptr, int reconnectPeriodMs = DefaultReconnectPeriod,
                       int watchdogPeriodMs = DefaultWatchdogPeriod);
    ~TcpClient() override;

    void connectToDevice(const QString &address, int port);
    void disconnectFromDevice();
    void send_buffer(const char *bytes, int count);

    int isConnected = 0;
    int PacketCounter = 0;
    QTcpSocket *ClientSocket = nullptr;
    char buffer[ReceiveBufferSize];
    QString RemoteIP;
    int RemotePort = 0;
    QTimer *Timer = nullptr;           // reconnect
    QTimer *TimerConnection = nullptr; // receive watchdog

signals:
    // A received chunk; the bytes are valid only while the signal is delivered.
    void socket_receive_data(char *bytes, int count);

public slots:
    void slot_read_ready();
    void callback_connected();
    void callback_disconnected();
    void tcp_checker_timer();
    void tcp_connection_timer();

private:
    int m_reconnectPeriod;
};

#endif
