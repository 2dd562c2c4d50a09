/*
 * Runs the link layer of the IEC 104 master on one instance record. iec104_link_recv cuts blocks
 * into APDUs with the record's assembler and calls the I, S and U handlers, which keep VS, VR and
 * the two acknowledgement marks. Supervision counters t1, t2 and t3 count ticks of
 * iec104_timer_process, which re-arms the record's tick timer itself. Connect and disconnect reset
 * the record, and connect also sends STARTDT act. Each reset increments linkEpoch, so a receive
 * loop running during a close stops using the rest of its block.
 */
#include "iec104link.h"

#include "iec10xasdu.h"
#include "octetfield.h"

#include <QDebug>
#include <QTcpSocket>
#include <QTimer>

#include <cstring>

Q_LOGGING_CATEGORY(lcIec104Trace, "scada.iec104.trace", QtWarningMsg)

namespace {

// Tick intervals: 1000 ms normally, 5000 ms while STARTDT is being repeated.
constexpr int TickMs = 1000;
constexpr int StartdtRepeatMs = 5000;

void writeFrame(pIec10xInstance_t *inst, const uchar *data, int length)
{
    // Without a socket the frame is dropped silently.
    if (!inst->socket)
        return;
    inst->socket->write(reinterpret_cast<const char *>(data), length);
    // Out now, not on the next turn of the event loop: the station holds its
    // next k frames until this acknowledgement arrives.
    inst->socket->flush();
}

void armTick(pIec10xInstance_t *inst, int ms)
{
    // QTimer::start restarts a running timer, so each call sets the next tick from now.
    if (inst->tickTimer)
        inst->tickTimer->start(ms);
}

void resetLink(pIec10xInstance_t *inst)
{
    inst->VS = 0;
    inst->VR = 0;
    inst->lastAcknowledged = 0;
    inst->peerAcknowledged = 0;
    inst->t1Count = 0;
    inst->testT1Count = 0;
    inst->t2Count = 0;
    inst->t3Count = 0;
    inst->linkActive = 0;
    inst->dataTransfer = 0;
    inst->sendLength = 0;
    inst->requestState = IEC10X_REQUEST_IDLE;
    inst->assembler.reset();
    // The epoch change lets iec104_link_recv notice that the link was reset under it.
    ++inst->linkEpoch;
}

void putSeq(uchar *octets, quint16 n)
{
    // Bit 0 stays 0: 130 becomes 0x04, 0x01.
    octets[0] = uchar((n << 1) & 0xFF);
    octets[1] = uchar((n >> 7) & 0xFF);
}

} // namespace

std::unique_ptr<pIec10xInstance_t> iec104_master_alloc(QTcpSocket *socket, int commonAddress)
{
    if (!socket)
        return nullptr;
    auto inst = std::make_unique<pIec10xInstance_t>();
    inst->socket = socket;
    inst->commonAddress = commonAddress;
    return inst;
}

void iec104_link_recv(pIec10xInstance_t *inst, const uchar *block, int length)
{
    if (!inst || !block || length <= 0)
        return;
    qDebug("iec104_link_recv: %d \n", length);
    const quint32 epoch = inst->linkEpoch;
    const uchar *p = block;
    const uchar *const end = block + length;
    Iec104Apdu apdu;
    while (inst->assembler.next(p, end, &apdu)) {
        switch (apdu.format) {
        case Iec104Apdu::I:
            iec104_on_recv_I_Frame(inst, apdu.ns, apdu.nr, apdu.asdu, apdu.asduLength);
            // Only set when handling did not close the link.
            if (inst->linkEpoch == epoch)
                inst->dataTransfer = 1;
            break;
        case Iec104Apdu::S:
            iec104_on_recv_S_Frame(inst, apdu.nr);
            break;
        case Iec104Apdu::U:
            iec104_on_recv_U_Frame(inst, apdu.function);
            break;
        }
        // the rest of the block belongs to a connection that has been closed
        if (inst->linkEpoch != epoch)
            return;
    }
}

int iec104_build_I_Frame(uchar *frame, quint16 ns, quint16 nr, const uchar *asdu, int length)
{
    // Returns 0 for ASDUs that do not fit; the length octet counts the four control octets, so the
    // frame is length + 6 long.
    if (length < 0 || length > IEC104_ASDU_MAX)
        return 0;
    frame[0] = IEC104_APCI_START;
    frame[1] = uchar(length + 4);
    putSeq(frame + 2, ns & IEC104_SEQ_MASK);
    putSeq(frame + 4, nr & IEC104_SEQ_MASK);
    if (length > 0)
        std::memcpy(frame + 6, asdu, size_t(length));
    return length + 6;
}

int iec104_build_S_Frame(uchar *frame, quint16 nr)
{
    frame[0] = IEC104_APCI_START;
    frame[1] = 0x04;
    frame[2] = 0x01;
    frame[3] = 0x00;
    putSeq(frame + 4, nr & IEC104_SEQ_MASK);
    return 6;
}

int iec104_build_U_Frame(uchar *frame, quint8 function)
{
    frame[0] = IEC104_APCI_START;
    frame[1] = 0x04;
    // The control octet is function * 4 + 3: TESTFR act, 16, becomes 67.
    frame[2] = uchar(function * 4 + 3);
    frame[3] = frame[4] = frame[5] = 0x00;
    return 6;
}

bool iec104_link_send_I_Frame(pIec10xInstance_t *inst, quint16 ns, quint16 nr, const uchar *asdu,
                              quint16 length)
{
    if (!inst)
        return false;
    const int frameLength = iec104_build_I_Frame(inst->apdu, ns, nr, asdu, length);
    if (frameLength == 0) {
        qDebug("iec104_link_send_I_Frame: ASDU of %d octets does not fit a frame \n", int(length));
        return false;
    }
    writeFrame(inst, inst->apdu, frameLength);
    // The sent N(R) acknowledges everything received, so the w count starts over from it.
    inst->lastAcknowledged = nr & IEC104_SEQ_MASK;
    qDebug("iec104_link_send_I_Frame: %d,%d \n", int(ns & IEC104_SEQ_MASK), int(nr & IEC104_SEQ_MASK));
    return true;
}

void iec104_link_send_S_Frame(pIec10xInstance_t *inst, quint16 nr)
{
    if (!inst)
        return;
    uchar f[6];
    writeFrame(inst, f, iec104_build_S_Frame(f, nr));
    inst->lastAcknowledged = nr & IEC104_SEQ_MASK;
    qDebug("iec104_link_send_S_Frame: %d \n", int(nr & IEC104_SEQ_MASK));
}

void iec104_link_send_U_Frame(pIec10xInstance_t *inst, quint8 function)
{
    if (!inst)
        return;
    uchar f[6];
    writeFrame(inst, f, iec104_build_U_Frame(f, function));
    qDebug("iec104_link_send_U_Frame \n");
}

void iec104_on_recv_I_Frame(pIec10xInstance_t *inst, quint16 ns, quint16 nr, const uchar *asdu,
                            int length)
{
    qDebug("iec104_on_recv_I_Frame: %d, %d \n", int(ns), int(nr));
    // An I-frame out of sequence closes the connection.
    if (ns != inst->VR) {
        qDebug("Alinan pakette eksik var, VR(%d), VS(%d) \n", int(inst->VR), int(ns));
        iec104_active_close(inst);
        return;
    }
    // The I-frame's N(R) is checked like an S-frame; if that closes the link nothing more is done.
    if (!iec104_on_recv_S_Frame(inst, nr))
        return;
    // The station numbers every I-frame, whatever it carries: count it even when
    // its ASDU is dropped, or its next frame would look out of sequence.
    inst->VR = (inst->VR + 1) & IEC104_SEQ_MASK;
    // w unacknowledged I-frames are acknowledged at once: waiting for the tick
    // would cap intake at k frames a second. Fewer wait for t2 on the tick.
    if (iec104_seq_distance(inst->lastAcknowledged, inst->VR) >= inst->w) {
        iec104_link_send_S_Frame(inst, inst->VR);
        inst->t2Count = 0;
    } else if (inst->t2Count == 0) {
        inst->t2Count = 1;
    }
    // Type, qualifier, cause and common address take six octets, so fewer than seven carry no
    // object.
    if (length < 7) {
        qDebug("iec104_on_recv_I_Frame: ASDU of %d octets dropped \n", length);
        return;
    }
    const int type = asdu[0];
    const int qualifier = asdu[1];
    const int cause = int(iec10x::str_get_integer(asdu + 2, inst->cotSize));
    const int commonAddress = int(iec10x::str_get_integer(asdu + 4, inst->commonAddressSize));
    // Frames of other common addresses are dropped but were already counted and acknowledged.
    if (commonAddress != inst->commonAddress) {
        qDebug("iec104_on_recv_I_Frame: common address %d dropped \n", commonAddress);
        return;
    }
    iec10x_master_process_I_Frame(inst, type, qualifier, cause, length - 6, asdu + 6);
}

bool iec104_on_recv_S_Frame(pIec10xInstance_t *inst, quint16 nr)
{
    qDebug("iec104_on_recv_S_Frame :%d \n", int(nr));
    // Any S or U frame restarts the t3 idle count at 1.
    inst->t3Count = 1;
    // N(R) equal to VS acknowledges everything sent, so t1 stops.
    if (nr == inst->VS) {
        inst->t1Count = 0;
        inst->peerAcknowledged = nr;
        return true;
    }
    // valid acknowledgements lie between the oldest open frame and VS
    if (iec104_seq_distance(inst->peerAcknowledged, nr)
        > iec104_seq_distance(inst->peerAcknowledged, inst->VS)) {
        qDebug("Gonderilen pakette eksik var, VS(%d), VR(%d) \n", int(inst->VS), int(nr));
        iec104_active_close(inst);
        return false;
    }
    qDebug("Gonderilen pakette eksik var - wait timeout, VS(%d), VR(%d) \n", int(inst->VS), int(nr));
    // A partial acknowledgement leaves t1 running for the frames still open.
    inst->peerAcknowledged = nr;
    return true;
}

void iec104_on_recv_U_Frame(pIec10xInstance_t *inst, quint8 function)
{
    inst->t3Count = 1;
    switch (function) {
    case IEC104_U_STARTDT_ACT:
        qDebug("U_STARTDT_ACT\n");
        // A STARTDT act from the station is confirmed and data transfer starts.
        iec104_link_send_U_Frame(inst, IEC104_U_STARTDT_CON);
        inst->linkActive = 1;
        inst->dataTransfer = 1;
        break;
    case IEC104_U_STARTDT_CON:
        qDebug("U_STARTDT_CON\n");
        inst->linkActive = 1;
        inst->dataTransfer = 1;
        break;
    case IEC104_U_STOPDT_ACT:
        qDebug("U_STOPDT_ACT\n");
        iec104_link_send_U_Frame(inst, IEC104_U_STOPDT_CON);
        inst->dataTransfer = 0;
        break;
    case IEC104_U_STOPDT_CON:
        qDebug("U_STOPDT_CON\n");
        inst->dataTransfer = 0;
        break;
    case IEC104_U_TESTFR_ACT:
        qDebug("U_TESTFR_ACT\n");
        // The station's test frame is confirmed, and it marks the link as active.
        iec104_link_send_U_Frame(inst, IEC104_U_TESTFR_CON);
        inst->linkActive = 1;
        break;
    case IEC104_U_TESTFR_CON:
        qDebug("U_TESTFR_CON\n");
        // Our test frame was answered, so its t1 count stops.
        inst->testT1Count = 0;
        break;
    default:
        qDebug("iec104_on_recv_U_Frame :%d \n", int(function));
        break;
    }
}

void iec104_timer_process(pIec10xInstance_t *inst)
{
    if (!inst)
        return;
    // While active but not transferring, STARTDT act is repeated every 5 s and supervision is
    // skipped.
    if (!inst->dataTransfer && inst->linkActive) {
        iec104_link_send_U_Frame(inst, IEC104_U_STARTDT_ACT);
        armTick(inst, StartdtRepeatMs);
        return;
    }
    armTick(inst, TickMs);
    // t1 covers own I-frames (commands and interrogations) and test frames:
    // a station that keeps TCP open but answers nothing is closed and
    // connected again.
    if ((inst->t1Count && ++inst->t1Count > inst->t1) || (inst->testT1Count && ++inst->testT1Count > inst->t1)) {
        qDebug("iec104_timer_process: t1 expired \n");
        iec104_active_close(inst);
        return;
    }
    if (!inst->linkActive)
        return;
    // The w check repeats the receive side's; otherwise t2 ticks since the first unacknowledged
    // frame force the S-frame.
    bool acknowledge = iec104_seq_distance(inst->lastAcknowledged, inst->VR) >= inst->w;
    if (!acknowledge && inst->t2Count && ++inst->t2Count > inst->t2)
        acknowledge = true;
    if (acknowledge) {
        iec104_link_send_S_Frame(inst, inst->VR);
        inst->t2Count = 0;
    }
    // After t3 idle ticks a test frame goes out, t3 starts over, and its own t1 count starts
    // unless one is already running.
    if (inst->t3Count && ++inst->t3Count > inst->t3) {
        iec104_link_send_U_Frame(inst, IEC104_U_TESTFR_ACT);
        inst->t3Count = 1;
        if (inst->testT1Count == 0)
            inst->testT1Count = 1;
    }
}

void iec104_active_close(pIec10xInstance_t *inst)
{
    if (!inst)
        return;
    qDebug("iec104_active_close \n");
    // The record is reset before the abort, so any later use of it starts from zero.
    resetLink(inst);
    if (inst->socket)
        inst->socket->abort();
}

void iec104_on_link_connect(pIec10xInstance_t *inst)
{
    if (!inst)
        return;
    resetLink(inst);
    // As controlling station we start data transfer ourselves, and repeat the
    // request every 5 s until the station confirms it.
    iec104_link_send_U_Frame(inst, IEC104_U_STARTDT_ACT);
    // linkActive makes the tick repeat STARTDT until it is confirmed.
    inst->linkActive = 1;
    armTick(inst, StartdtRepeatMs);
}

void iec104_on_link_disconnect(pIec10xInstance_t *inst)
{
    if (!inst)
        return;
    resetLink(inst);
}

void iec104_on_link_send(pIec10xInstance_t *inst)
{
    if (!inst)
        return;
    // sendLength is cleared before the frame-send hook and request processing run.
    inst->sendLength = 0;
    iec104_on_frame_send(inst);
    iec104_master_process_request(inst);
}
