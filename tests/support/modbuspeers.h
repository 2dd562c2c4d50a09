#ifndef SCADA_MODBUSPEERS_H
#define SCADA_MODBUSPEERS_H

// Modbus TCP peers for the driver tests: two independent real servers
// (libmodbus and pymodbus) started as processes, a libmodbus client to look at
// and change what they hold, and a scripted fake for the faults no real device
// produces on cue.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QVector>

#include <functional>

class QTcpServer;
class QTcpSocket;

namespace testsupport {

// A Modbus TCP device on loopback: the libmodbus test server program or the
// pymodbus 3.0 script (zero-based addresses), holding the values given as
// "--hr ADDR=VALUE", "--ir ADDR=VALUE", "--co ADDR=0|1". Ended by pid.
class ModbusServerProcess
{
public:
    enum Kind { Libmodbus, Pymodbus };

    explicit ModbusServerProcess(Kind kind = Libmodbus);
    ~ModbusServerProcess();
    ModbusServerProcess(const ModbusServerProcess &) = delete;
    ModbusServerProcess &operator=(const ModbusServerProcess &) = delete;

    // Port 0 takes a free one (libmodbus only takes a given port).
    bool start(const QStringList &values = QStringList(), int port = 0);
    void stop();
    int port() const { return m_port; }
    QString errorString() const { return m_error; }
    // The requests received so far, when the libmodbus server was started
    // with "--trace", "1" (read as the event loop delivers its output).
    QList<QByteArray> requests();

private:
    Kind m_kind;
    QList<QByteArray> m_requests;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};

// A libmodbus client on 127.0.0.1:port; empty or -1 results mean failure.
class ModbusTestClient
{
public:
    explicit ModbusTestClient(int port);
    ~ModbusTestClient();
    ModbusTestClient(const ModbusTestClient &) = delete;
    ModbusTestClient &operator=(const ModbusTestClient &) = delete;

    bool isConnected() const { return m_connected; }
    QVector<quint16> readHolding(int address, int count);
    QVector<quint16> readInput(int address, int count);
    int readCoil(int address);
    bool writeHolding(int address, const QVector<quint16> &values);
    bool writeCoil(int address, bool on);

private:
    void *m_ctx = nullptr;
    bool m_connected = false;
};

// Scripted Modbus TCP peer for faults only: answers split over TCP writes,
// joined, late or missing, or carrying a foreign protocol id. Runs in the
// test's event loop.
class FaultyModbusServerFake : public QObject
{
    Q_OBJECT
public:
    struct Piece
    {
        QByteArray bytes;
        int delayMs = 0; // after the previous piece
    };
    // What to send for one request; the default answers correctly.
    using Script = std::function<QList<Piece>(const QByteArray &request)>;

    FaultyModbusServerFake();
    ~FaultyModbusServerFake() override;

    bool listen();
    int port() const;
    void setScript(Script script) { m_script = std::move(script); }
    void setRegister(int address, quint16 value) { m_registers[address] = value; }
    quint16 holding(int address) const { return m_registers.value(address); }
    bool coil(int address) const { return m_coils.value(address); }

    // The correct answer to a request from this peer's register map (registers
    // and coils not set read 0); write requests change the map.
    QByteArray answer(const QByteArray &request);

    // Requests received and pieces written, in the order they happened.
    struct Event
    {
        bool request = false; // else a piece written
        QByteArray bytes;
    };
    QList<Event> events() const { return m_events; }
    QList<QByteArray> requests() const { return m_requests; }
    QList<qint64> requestTimes() const { return m_times; } // ms since the epoch
    int connectionCount() const { return m_connections; }
    void closeConnections();

signals:
    void requestReceived(const QByteArray &request);

private:
    void onData(QTcpSocket *socket);

    QTcpServer *m_server = nullptr;
    QList<QTcpSocket *> m_sockets;
    QHash<QTcpSocket *, QByteArray> m_pending;
    QHash<int, quint16> m_registers;
    QHash<int, bool> m_coils;
    Script m_script;
    QList<QByteArray> m_requests;
    QList<qint64> m_times;
    QList<Event> m_events;
    int m_connections = 0;
};

} // namespace testsupport

#endif
