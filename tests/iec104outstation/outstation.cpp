/*
 * Simulates an IEC 60870-5-104 outstation for one localhost TCP client at a time, driven by script
 * lines passed to command(). Received bytes go through the APDU assembler into the I, S and U
 * handlers, which track the send, receive and acknowledgement sequence numbers and answer
 * interrogations and commands from the point table. Every outgoing ASDU waits in a queue that
 * sendQueued releases only after STARTDT, outside silence and within the k window. All socket
 * writes pass through writeFrame, where one-shot script faults join or split I-frames.
 * onNewConnection resets the per-connection state, so STARTDT is needed again after each
 * reconnect.
 */
#include "outstation.h"

#include "cp56time2a.h"
#include "iec104link.h"
#include "iec10xasdu.h"
#include "octetfield.h"

#include <QDateTime>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

namespace {

// Information object addresses take three octets in every object this station builds or parses.
constexpr int IoaSize = 3;

// Only these time-tagged monitor types carry a CP56Time2a after their value.
bool hasTimeTag(int type)
{
    return type == M_SP_TB_1 || type == M_DP_TB_1 || type == M_ME_TD_1 || type == M_ME_TF_1;
}

// Octets of value and quality of a type; 0 for types this station cannot send.
int valueSize(int type)
{
    switch (type) {
    case M_SP_NA_1: case M_SP_TB_1: case C_SC_NA_1:
    case M_DP_NA_1: case M_DP_TB_1: case C_DC_NA_1:
        return 1;
    case M_ME_NA_1: case M_ME_TD_1: case C_SE_NA_1: case P_ME_NA_1:
        return 3;
    case M_ME_NC_1: case M_ME_TF_1: case C_SE_NC_1: case P_ME_NC_1:
        return 5;
    default:
        return 0;
    }
}

// Octets one object occupies after its address: the value size plus the time tag for time-tagged
// types.
int elementSize(int type)
{
    return valueSize(type) + (hasTimeTag(type) ? CP56TIME2A_SIZE : 0);
}

// Appends value (and time tag) of one object; single and double points take
// the value as their raw SIQ/DIQ octet so tests can send any quality bits.
void appendElement(QByteArray &asdu, int type, double value, const QByteArray &time)
{
    // Sized for the largest value (5 octets) plus a time tag, and zeroed.
    uchar e[5 + CP56TIME2A_SIZE] = {};
    int n = valueSize(type);
    if (n == 1) {
        // Only the low octet is kept, so a value of 257 is sent as 0x01.
        e[0] = uchar(int(value) & 0xFF);
    } else if (n == 3) {
        iec10x::str_put_integer(e, int(value), 2);
    } else {
        iec10x::str_put_float(e, float(value), 4);
    }
    if (hasTimeTag(type)) {
        // A script time tag is used only if it has exactly CP56TIME2A_SIZE octets; any other
        // length, empty included, falls back to the current local time.
        if (time.size() == CP56TIME2A_SIZE)
            std::copy(time.cbegin(), time.cend(), e + n);
        else
            cp56time2a_write(e + n, QDateTime::currentDateTime());
        // n now covers value and time tag, so the append below copies both.
        n += CP56TIME2A_SIZE;
    }
    asdu.append(reinterpret_cast<const char *>(e), n);
}

void appendIoa(QByteArray &asdu, quint32 ioa)
{
    uchar a[IoaSize];
    iec10x::str_put_integer(a, int(ioa), IoaSize);
    asdu.append(reinterpret_cast<const char *>(a), IoaSize);
}

// Leaves *value untouched and returns false for any word other than on or off.
bool parseOnOff(const QString &word, bool *value)
{
    if (word == QLatin1String("on"))
        *value = true;
    else if (word == QLatin1String("off"))
        *value = false;
    else
        return false;
    return true;
}

} // namespace

Outstation::Outstation(const Options &options, QObject *parent)
    : QObject(parent), m_options(options), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &Outstation::onNewConnection);
    // If received I-frames stay unacknowledged for 200 ms after the last one, an S-frame
    // acknowledges them; any sent I-frame or S-frame stops this timer.
    m_ackTimer.setSingleShot(true);
    m_ackTimer.setInterval(200);
    connect(&m_ackTimer, &QTimer::timeout, this, [this] {
        if (m_socket && iec104_seq_distance(m_ackSent, m_vr) > 0)
            sendS();
    });
    // Writes the tail of a split I-frame 30 ms after its first octets.
    m_deferTimer.setSingleShot(true);
    m_deferTimer.setInterval(30);
    connect(&m_deferTimer, &QTimer::timeout, this, &Outstation::flushDeferred);
}

bool Outstation::listen()
{
    // Binds to loopback only; with port 0 the system picks a port, which port() then reports.
    return m_server->listen(QHostAddress::LocalHost, m_options.port);
}

quint16 Outstation::port() const
{
    return m_server->serverPort();
}

bool Outstation::command(const QString &line)
{
    // A blank line is accepted without doing anything.
    const QStringList w = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (w.isEmpty())
        return true;
    const QString &verb = w[0];
    bool ok = true;
    // Parses word i as a number; a missing or non-numeric word clears ok, and it stays cleared, so
    // a single check after several reads covers all of them.
    auto number = [&](int i) -> double {
        if (i >= w.size()) {
            ok = false;
            return 0;
        }
        bool good = false;
        const double v = w[i].toDouble(&good);
        ok = ok && good;
        return v;
    };

    if (verb == QLatin1String("point") && w.size() == 4) {
        const Point p{int(number(1)), quint32(number(2)), number(3)};
        // Types valueSize does not know are refused.
        if (!ok || !valueSize(p.type))
            return false;
        // A point with the same type and address replaces the old value in place, keeping its
        // place in the interrogation order.
        auto same = [&](const Point &q) { return q.type == p.type && q.ioa == p.ioa; };
        auto it = std::find_if(m_points.begin(), m_points.end(), same);
        if (it != m_points.end())
            *it = p;
        else
            m_points << p;
        return true;
    }
    if (verb == QLatin1String("points") && w.size() == 5) {
        const int type = int(number(1));
        const quint32 first = quint32(number(2));
        const int count = int(number(3));
        const double value = number(4);
        if (!ok || !valueSize(type) || count < 0)
            return false;
        // No duplicate check here: "points 1 100 3 0" appends addresses 100, 101 and 102 even if
        // they already exist.
        for (int i = 0; i < count; ++i)
            m_points << Point{type, first + quint32(i), value};
        return true;
    }
    if (verb == QLatin1String("sync"))
        return true; // changes nothing: its answer follows every line written before it
    if (verb == QLatin1String("clear-points")) {
        m_points.clear();
        return true;
    }
    if (verb == QLatin1String("spont") && (w.size() == 4 || w.size() == 5)) {
        const int type = int(number(1));
        const quint32 ioa = quint32(number(2));
        const double value = number(3);
        if (!ok || !valueSize(type))
            return false;
        // The optional fifth word gives the time tag as hex octets.
        const QByteArray time = w.size() == 5 ? QByteArray::fromHex(w[4].toLatin1()) : QByteArray();
        QByteArray asdu = header(type, 1, false, IEC10X_COT_SPONTANEOUS);
        appendIoa(asdu, ioa);
        appendElement(asdu, type, value, time);
        queueAsdu(asdu);
        return true;
    }
    if (verb == QLatin1String("asdu") && w.size() >= 2) {
        // Hex words are joined, so octets may be spread over several words.
        const QByteArray asdu = QByteArray::fromHex(w.mid(1).join(QString()).toLatin1());
        if (asdu.isEmpty() || asdu.size() > IEC104_ASDU_MAX)
            return false;
        queueAsdu(asdu);
        return true;
    }
    if (verb == QLatin1String("raw") && w.size() >= 2) {
        // Written as a non-I-frame, so join and split faults ignore it; without a connection it is
        // dropped but still answered OK.
        if (m_socket)
            writeFrame(QByteArray::fromHex(w.mid(1).join(QString()).toLatin1()), false);
        return true;
    }
    // These one-shot faults apply to the next I-frame sent and are then cleared; the assignment
    // yields true.
    if (verb == QLatin1String("skip-ns"))
        return m_skipNs = true;
    if (verb == QLatin1String("nr-beyond"))
        return m_nrBeyond = true;
    if (verb == QLatin1String("split"))
        return m_split = true;
    if (verb == QLatin1String("joined") && w.size() == 2) {
        const int n = int(number(1));
        if (!ok || n < 1)
            return false;
        m_joinFrames = n;
        return true;
    }
    if (w.size() == 2) {
        bool *flag = verb == QLatin1String("negative") ? &m_negative
                   : verb == QLatin1String("silence")  ? &m_silent
                   : verb == QLatin1String("startdt")  ? &m_answerStartdt
                   : verb == QLatin1String("gi-term")  ? &m_terminateGi
                                                        : nullptr;
        // Switching silence off releases whatever was queued while silent.
        if (flag && parseOnOff(w[1], flag)) {
            if (flag == &m_silent && !m_silent)
                sendQueued();
            return true;
        }
        return false;
    }
    if (verb == QLatin1String("close")) {
        abortConnection(QStringLiteral("closed by script"));
        return true;
    }
    return false;
}

void Outstation::onNewConnection()
{
    // A newer connection aborts the current one, then sequence numbers restart at zero and queued,
    // joined and deferred output is dropped; the one-shot fault flags are kept.
    while (QTcpSocket *next = m_server->nextPendingConnection()) {
        if (m_socket)
            abortConnection(QStringLiteral("replaced by a new connection"));
        m_socket = next;
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(m_socket, &QTcpSocket::readyRead, this, &Outstation::onReadyRead);
        connect(m_socket, &QTcpSocket::disconnected, this, &Outstation::onDisconnected);
        m_started = false;
        m_vs = m_vr = m_peerAck = m_ackSent = 0;
        m_assembler.reset();
        m_queue.clear();
        m_joined.clear();
        m_deferred.clear();
        emit event(QStringLiteral("CONNECTED"));
    }
}

void Outstation::onDisconnected()
{
    // Only the current socket's disconnection clears the connection state.
    QTcpSocket *gone = qobject_cast<QTcpSocket *>(sender());
    if (gone != m_socket)
        return;
    m_socket = nullptr;
    m_started = false;
    m_ackTimer.stop();
    gone->deleteLater();
    emit event(QStringLiteral("DISCONNECTED"));
}

void Outstation::abortConnection(const QString &why)
{
    if (!m_socket)
        return;
    emit event(QStringLiteral("ABORT %1").arg(why));
    m_socket->abort(); // emits disconnected
}

void Outstation::onReadyRead()
{
    // Handlers may abort and clear m_socket, so the loop stops once it differs from this copy and
    // the rest of the block is discarded.
    QTcpSocket *socket = m_socket;
    if (!socket)
        return;
    const QByteArray block = socket->readAll();
    // While silent, input is read and thrown away, so nothing is answered or acknowledged and the
    // assembler never sees those bytes.
    if (m_silent)
        return;
    const uchar *p = reinterpret_cast<const uchar *>(block.constData());
    const uchar *end = p + block.size();
    Iec104Apdu apdu;
    while (m_socket == socket && m_assembler.next(p, end, &apdu)) {
        switch (apdu.format) {
        case Iec104Apdu::I:
            handleIFrame(apdu);
            break;
        case Iec104Apdu::S:
            if (takeAcknowledgement(apdu.nr))
                sendQueued();
            break;
        case Iec104Apdu::U:
            if (apdu.function == IEC104_U_STARTDT_ACT) {
                emit event(QStringLiteral("STARTDT"));
                // With startdt off the request is reported but not confirmed, so data transfer
                // stays stopped.
                if (m_answerStartdt) {
                    sendU(IEC104_U_STARTDT_CON);
                    m_started = true;
                    sendQueued();
                }
            } else if (apdu.function == IEC104_U_STOPDT_ACT) {
                emit event(QStringLiteral("STOPDT"));
                sendU(IEC104_U_STOPDT_CON);
                // Stopping keeps the queue; it is sent after the next confirmed STARTDT.
                m_started = false;
            } else if (apdu.function == IEC104_U_TESTFR_ACT) {
                emit event(QStringLiteral("TESTFR"));
                sendU(IEC104_U_TESTFR_CON);
            }
            break;
        }
    }
}

bool Outstation::takeAcknowledgement(quint16 nr)
{
    // nr must lie between the last acknowledgement and the next send number, counted modulo the
    // sequence range: with m_peerAck 10 and m_vs 14, nr 12 passes (2 ≤ 4) but nr 15 aborts (5 >
    // 4).
    if (iec104_seq_distance(m_peerAck, nr) > iec104_seq_distance(m_peerAck, m_vs)) {
        abortConnection(QStringLiteral("ACK-ERROR %1 beyond %2").arg(nr).arg(m_vs));
        return false;
    }
    m_peerAck = nr;
    return true;
}

void Outstation::handleIFrame(const Iec104Apdu &apdu)
{
    if (apdu.ns != m_vr) {
        abortConnection(QStringLiteral("SEQ-ERROR %1 expected %2").arg(apdu.ns).arg(m_vr));
        return;
    }
    // The receive number wraps through IEC104_SEQ_MASK.
    m_vr = (m_vr + 1) & IEC104_SEQ_MASK;
    if (!takeAcknowledgement(apdu.nr))
        return;
    handleAsdu(apdu.asdu, apdu.asduLength);
    // Handling the ASDU may have aborted the connection.
    if (!m_socket)
        return;
    sendQueued();
    // sendQueued may already have carried m_vr in an I-frame; otherwise the w-th unacknowledged
    // frame forces an S-frame at once and fewer wait for the timer, e.g. with w 8 the eighth frame
    // sends one.
    if (iec104_seq_distance(m_ackSent, m_vr) >= m_options.w)
        sendS();
    else if (iec104_seq_distance(m_ackSent, m_vr) > 0)
        m_ackTimer.start();
}

void Outstation::handleAsdu(const uchar *asdu, int length)
{
    // The header is type, count octet, two cause octets (cause in the low six bits of the first)
    // and a two-octet common address.
    if (length < 6)
        return;
    const int type = asdu[0];
    const int cause = asdu[2] & 0x3F;
    const int commonAddress = int(iec10x::str_get_integer(asdu + 4, 2));
    if (commonAddress != m_options.commonAddress) {
        emit event(QStringLiteral("UNKNOWN-CA %1").arg(commonAddress));
        return;
    }
    // An interrogation needs the header plus a 3-octet address and a qualifier octet, hence at
    // least 10 octets.
    if (type == C_IC_NA_1 && cause == IEC10X_COT_ACTIVATION && length >= 10)
        answerInterrogation(QByteArray(reinterpret_cast<const char *>(asdu), length));
    else if (cause == IEC10X_COT_ACTIVATION
             && (type == C_SC_NA_1 || type == C_DC_NA_1 || type == C_SE_NA_1 || type == C_SE_NC_1))
        answerCommand(asdu, length);
    else
        emit event(QStringLiteral("ASDU %1 %2").arg(type).arg(cause));
}

void Outstation::answerInterrogation(const QByteArray &activation)
{
    emit event(QStringLiteral("GI"));
    // Only octet 2 is replaced, so the originator octet and the rest of the request are echoed
    // unchanged.
    QByteArray confirmation = activation;
    confirmation[2] = char(IEC10X_COT_ACT_CON);
    queueAsdu(confirmation);

    // the point image, same types together, as many objects per ASDU as fit
    int i = 0;
    while (i < m_points.size()) {
        const int type = m_points[i].type;
        // The count field holds at most 127 objects, and each ASDU body must fit in
        // IEC104_ASDU_MAX minus the 6 header octets.
        const int perAsdu = std::min(127, (IEC104_ASDU_MAX - 6) / (IoaSize + elementSize(type)));
        int n = 0;
        QByteArray objects;
        // Only consecutive points of one type share an ASDU, so interleaved types in m_points give
        // more ASDUs.
        while (i < m_points.size() && m_points[i].type == type && n < perAsdu) {
            appendIoa(objects, m_points[i].ioa);
            appendElement(objects, type, m_points[i].value, QByteArray());
            ++i;
            ++n;
        }
        queueAsdu(header(type, n, false, IEC10X_COT_INTERROGATED) + objects);
    }

    if (m_terminateGi) {
        QByteArray termination = activation;
        termination[2] = char(IEC10X_COT_ACT_TERM);
        queueAsdu(termination);
    }
}

void Outstation::answerCommand(const uchar *asdu, int length)
{
    const int type = asdu[0];
    // A command too short for its address and value is ignored without any event.
    if (length < 6 + IoaSize + valueSize(type))
        return;
    const uchar *o = asdu + 6;
    const quint32 ioa = iec10x::str_get_integer(o, IoaSize);
    QString value;
    if (valueSize(type) == 1)
        value = QString::number(o[IoaSize]);
    else if (valueSize(type) == 3)
        value = QString::number(qint16(iec10x::str_get_integer(o + IoaSize, 2)));
    else
        value = QString::number(double(iec10x::str_get_float(o + IoaSize, 4)));
    emit event(QStringLiteral("COMMAND %1 %2 %3").arg(type).arg(ioa).arg(value));

    QByteArray echo(reinterpret_cast<const char *>(asdu), length);
    // A negative answer is a single confirmation with the negative bit set; a positive one is a
    // confirmation followed by a termination.
    if (m_negative) {
        echo[2] = char(IEC10X_COT_ACT_CON | IEC10X_COT_NEGATIVE);
        queueAsdu(echo);
        return;
    }
    echo[2] = char(IEC10X_COT_ACT_CON);
    queueAsdu(echo);
    echo[2] = char(IEC10X_COT_ACT_TERM);
    queueAsdu(echo);
}

QByteArray Outstation::header(int type, int count, bool sequence, int cause) const
{
    uchar h[6];
    h[0] = uchar(type);
    // The count keeps only seven bits; the top bit marks a sequence of elements.
    h[1] = uchar((count & 0x7F) | (sequence ? 0x80 : 0));
    iec10x::str_put_integer(h + 2, cause, 2);
    iec10x::str_put_integer(h + 4, m_options.commonAddress, 2);
    return QByteArray(reinterpret_cast<const char *>(h), 6);
}

void Outstation::queueAsdu(const QByteArray &asdu)
{
    // ASDUs queued without a connection are dropped when the next connection clears the queue.
    m_queue << asdu;
    sendQueued();
}

// Sends queued ASDUs while data transfer runs and the k window has room.
void Outstation::sendQueued()
{
    // Frames sent but not yet acknowledged must stay below k for another to be sent.
    while (m_socket && m_started && !m_silent && !m_queue.isEmpty()
           && iec104_seq_distance(m_peerAck, m_vs) < m_options.k) {
        const QByteArray asdu = m_queue.takeFirst();
        quint16 ns = m_vs;
        // The frame claims a send number one ahead and m_vs follows it, so the peer sees a gap.
        if (m_skipNs) {
            ns = (ns + 1) & IEC104_SEQ_MASK;
            m_skipNs = false;
        }
        quint16 nr = m_vr;
        if (m_nrBeyond) {
            // The acknowledgement claims five frames more than were received.
            nr = (nr + 5) & IEC104_SEQ_MASK;
            m_nrBeyond = false;
        }
        uchar frame[6 + IEC104_ASDU_MAX];
        const int n = iec104_build_I_Frame(frame, ns, nr, reinterpret_cast<const uchar *>(asdu.constData()),
                                           asdu.size());
        m_vs = (ns + 1) & IEC104_SEQ_MASK;
        // Each I-frame carries m_vr as its acknowledgement, so a separate S-frame is no longer
        // due.
        m_ackSent = m_vr;
        m_ackTimer.stop();
        writeFrame(QByteArray(reinterpret_cast<const char *>(frame), n), true);
        // Reported once the termination is passed to writeFrame, which may still hold it for a
        // join or split.
        if (asdu.size() >= 3 && quint8(asdu[0]) == C_IC_NA_1 && asdu[2] == char(IEC10X_COT_ACT_TERM))
            emit event(QStringLiteral("GI-DONE"));
    }
}

void Outstation::sendS()
{
    uchar f[6];
    m_ackSent = m_vr;
    m_ackTimer.stop();
    // The S-frame acknowledges every I-frame received so far.
    writeFrame(QByteArray(reinterpret_cast<const char *>(f), iec104_build_S_Frame(f, m_vr)), false);
}

void Outstation::sendU(quint8 function)
{
    uchar f[6];
    writeFrame(QByteArray(reinterpret_cast<const char *>(f), iec104_build_U_Frame(f, function)), false);
}

// Scripted I-frame faults: "joined n" writes the next n I-frames in one write,
// "split" cuts the next one after its third octet and sends the rest later.
void Outstation::writeFrame(const QByteArray &frame, bool isIFrame)
{
    if (!m_socket)
        return;
    // Collected I-frames go out in one write when the n-th arrives; S and U frames skip the
    // collection and can overtake them.
    if (isIFrame && m_joinFrames > 0) {
        m_joined += frame;
        if (--m_joinFrames == 0) {
            m_socket->write(m_joined);
            m_joined.clear();
        }
        return;
    }
    // While a split tail waits, every later frame queues behind it.
    if (!m_deferred.isEmpty()) {
        m_deferred += frame; // keep the byte order behind a split frame
        return;
    }
    if (isIFrame && m_split) {
        m_split = false;
        // The first three octets are flushed separately so they reach the socket before the tail.
        m_socket->write(frame.left(3));
        m_socket->flush();
        m_deferred = frame.mid(3);
        m_deferTimer.start();
        return;
    }
    m_socket->write(frame);
}

void Outstation::flushDeferred()
{
    // If the connection is gone, the tail is discarded.
    if (m_socket && !m_deferred.isEmpty())
        m_socket->write(m_deferred);
    m_deferred.clear();
}
