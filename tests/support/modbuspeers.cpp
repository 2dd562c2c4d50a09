/*
 * Modbus TCP peers for tests. ModbusServerProcess starts an external server, learns its port from
 * a "PORT n" line on stdout, and later decodes "REQ" hex lines into request bytes.
 * ModbusTestClient wraps a libmodbus context and returns empty, -1 or false when not connected or
 * when the library reports a short result. FaultyModbusServerFake runs in-process: it reassembles
 * MBAP frames per socket, records each request with a timestamp, and answers from its own register
 * and coil maps or through a script of delayed pieces.
 */
#include "modbuspeers.h"
#include "testsupport.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>

#include <modbus.h>

namespace testsupport {

ModbusServerProcess::ModbusServerProcess(Kind kind) : m_kind(kind)
{
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
}

ModbusServerProcess::~ModbusServerProcess()
{
    stop();
}

bool ModbusServerProcess::start(const QStringList &values, int port)
{
    // Stopping first means a restart never leaves an older process running; port and recorded
    // requests start fresh.
    stop();
    m_port = 0;
    m_requests.clear();
    if (m_kind == Libmodbus) {
        // Only the libmodbus program is given a port; the pymodbus branch ignores the port
        // argument.
        QStringList args{QStringLiteral("--port"), QString::number(port)};
        m_process.start(QStringLiteral(SCADA_MODBUS_TEST_SERVER), args + values);
    } else {
        // Debian's pymodbus lives under the system interpreter only.
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        QStringList{QStringLiteral(SCADA_TEST_SUPPORT_DIR "/modbus_test_server.py")} + values);
    }
    if (!m_process.waitForStarted(HangMs)) {
        m_error = m_process.errorString();
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    // Reads whole lines until the deadline, so "PORT 5020" sets the port to 5020. Each wait lasts
    // at most 500 ms, and the loop ends early once the process has exited.
    while (clock.elapsed() < HangMs) {
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine().trimmed();
            if (line.startsWith("PORT ")) {
                m_port = line.mid(5).toInt();
                return m_port > 0;
            }
        }
        if (m_process.state() != QProcess::Running || !m_process.waitForReadyRead(500)) {
            if (m_process.state() != QProcess::Running)
                break;
        }
    }
    // With separate channels, stderr holds only the server's own diagnostics, which go into the
    // error text.
    m_error = QStringLiteral("no port from the Modbus server: ") + QString::fromLocal8Bit(m_process.readAllStandardError());
    stop();
    return false;
}

QList<QByteArray> ModbusServerProcess::requests()
{
    // Only complete lines are consumed and lines other than REQ are dropped. "REQ 00 01 02" loses
    // its spaces and decodes to three bytes, which are appended to the requests already seen.
    while (m_process.canReadLine()) {
        const QByteArray line = m_process.readLine().trimmed();
        if (line.startsWith("REQ "))
            m_requests.append(QByteArray::fromHex(line.mid(4).replace(' ', "")));
    }
    return m_requests;
}

void ModbusServerProcess::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill(); // by pid
        m_process.waitForFinished(10000);
    }
}

ModbusTestClient::ModbusTestClient(int port)
{
    modbus_t *ctx = modbus_new_tcp("127.0.0.1", port);
    m_ctx = ctx;
    if (ctx) {
        // The timeout is in whole seconds, so a HangMs of 5000 gives 5 s and any remainder is
        // dropped.
        modbus_set_response_timeout(ctx, HangMs / 1000, 0);
        m_connected = modbus_connect(ctx) == 0;
    }
}

ModbusTestClient::~ModbusTestClient()
{
    if (auto *ctx = static_cast<modbus_t *>(m_ctx)) {
        modbus_close(ctx);
        modbus_free(ctx);
    }
}

QVector<quint16> ModbusTestClient::readHolding(int address, int count)
{
    QVector<quint16> values(count);
    // A read counts only when exactly count registers come back; a short read yields an empty
    // vector.
    if (!m_connected || modbus_read_registers(static_cast<modbus_t *>(m_ctx), address, count, values.data()) != count)
        return {};
    return values;
}

QVector<quint16> ModbusTestClient::readInput(int address, int count)
{
    QVector<quint16> values(count);
    if (!m_connected
        || modbus_read_input_registers(static_cast<modbus_t *>(m_ctx), address, count, values.data()) != count)
        return {};
    return values;
}

int ModbusTestClient::readCoil(int address)
{
    uint8_t bit = 0;
    // Returning -1 keeps a failure apart from the coil values 0 and 1.
    if (!m_connected || modbus_read_bits(static_cast<modbus_t *>(m_ctx), address, 1, &bit) != 1)
        return -1;
    return bit;
}

bool ModbusTestClient::writeHolding(int address, const QVector<quint16> &values)
{
    return m_connected
        && modbus_write_registers(static_cast<modbus_t *>(m_ctx), address, values.size(), values.constData())
        == values.size();
}

bool ModbusTestClient::writeCoil(int address, bool on)
{
    return m_connected && modbus_write_bit(static_cast<modbus_t *>(m_ctx), address, on ? 1 : 0) == 1;
}

FaultyModbusServerFake::FaultyModbusServerFake() : m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        // Each connection is counted and tracked for closeConnections(); on disconnect its partial
        // input buffer is discarded.
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            ++m_connections;
            m_sockets.append(socket);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_sockets.removeAll(socket);
                m_pending.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

FaultyModbusServerFake::~FaultyModbusServerFake() = default;

bool FaultyModbusServerFake::listen()
{
    return m_server->listen(QHostAddress::LocalHost, 0);
}

int FaultyModbusServerFake::port() const
{
    return m_server->serverPort();
}

void FaultyModbusServerFake::closeConnections()
{
    // Works on a copy because abort() can emit disconnected, which removes the socket from
    // m_sockets mid-loop.
    const QList<QTcpSocket *> sockets = m_sockets;
    for (QTcpSocket *socket : sockets)
        socket->abort();
}

QByteArray FaultyModbusServerFake::answer(const QByteArray &request)
{
    const auto *p = reinterpret_cast<const uchar *>(request.constData());
    // Twelve bytes are the 7-byte MBAP header plus function code, start and quantity; byte 6 is
    // the unit id.
    if (request.size() < 12)
        return {};
    const int function = p[7];
    const int start = qFromBigEndian<quint16>(p + 8);
    const int quantity = qFromBigEndian<quint16>(p + 10);
    QByteArray pdu;
    pdu.append(char(function));
    switch (function) {
    case 1:
    case 2: {
        // Coils are packed low bit first: quantity 10 needs 2 bytes, and coil start+9 sets bit 1
        // of the second byte.
        QByteArray bits((quantity + 7) / 8, '\0');
        for (int i = 0; i < quantity; ++i) {
            if (m_coils.value(start + i))
                bits[i / 8] = char(uchar(bits[i / 8]) | (1 << (i % 8)));
        }
        pdu.append(char(bits.size())).append(bits);
        break;
    }
    case 3:
    case 4:
        pdu.append(char(2 * quantity));
        for (int i = 0; i < quantity; ++i) {
            const quint16 v = m_registers.value(start + i);
            pdu.append(char(v >> 8)).append(char(v & 0xFF));
        }
        break;
    case 6:
        // For function 6 the second field carries the value, and the reply echoes address and
        // value.
        m_registers[start] = quint16(quantity);
        pdu.append(request.mid(8, 4));
        break;
    case 15:
        // Byte 12 is the byte count and the coil bits start at 13; the size check stops at a
        // truncated request.
        for (int i = 0; i < quantity && 13 + i / 8 < request.size(); ++i)
            m_coils[start + i] = (p[13 + i / 8] >> (i % 8)) & 1;
        pdu.append(request.mid(8, 4));
        break;
    case 16:
        for (int i = 0; i < quantity && 14 + 2 * i < request.size(); ++i)
            m_registers[start + i] = qFromBigEndian<quint16>(p + 13 + 2 * i);
        pdu.append(request.mid(8, 4));
        break;
    default:
        // An unsupported function gets an exception reply with function|0x80 and code 1.
        pdu[0] = char(function | 0x80);
        pdu.append(char(1));
        break;
    }
    // The reply keeps the transaction and protocol id; its length covers the unit id plus the PDU,
    // so reading two registers gives a 6-byte PDU and a length of 7.
    QByteArray frame = request.left(4);
    const quint16 length = quint16(pdu.size() + 1);
    frame.append(char(length >> 8)).append(char(length & 0xFF)).append(request.at(6)).append(pdu);
    return frame;
}

void FaultyModbusServerFake::onData(QTcpSocket *socket)
{
    QByteArray &buffer = m_pending[socket];
    buffer.append(socket->readAll());
    while (buffer.size() >= 7) {
        // The MBAP length counts from the unit id, so a length of 6 means a 12-byte frame; shorter
        // input waits for the next read.
        const int size = 6 + qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(buffer.constData()) + 4);
        if (buffer.size() < size)
            break;
        const QByteArray request = buffer.left(size);
        buffer.remove(0, size);
        m_requests.append(request);
        m_events.append({true, request});
        m_times.append(QDateTime::currentMSecsSinceEpoch());
        // A script replaces the default answer and can return no pieces, which leaves the request
        // unanswered.
        const QList<Piece> pieces = m_script ? m_script(request) : QList<Piece>{{answer(request), 0}};
        // Delays add up, so pieces with delays 0, 100 and 50 go out at 0, 100 and 150 ms.
        int delay = 0;
        // A timer that fires after the socket is gone finds the QPointer null and writes nothing.
        QPointer<QTcpSocket> target(socket);
        for (const Piece &piece : pieces) {
            delay += piece.delayMs;
            if (delay == 0) {
                m_events.append({false, piece.bytes});
                socket->write(piece.bytes);
                socket->flush();
            } else {
                QTimer::singleShot(delay, this, [this, target, bytes = piece.bytes] {
                    if (target) {
                        m_events.append({false, bytes});
                        target->write(bytes);
                        target->flush();
                    }
                });
            }
        }
        // Emitted after any immediate pieces have been written.
        emit requestReceived(request);
    }
}

} // namespace testsupport
