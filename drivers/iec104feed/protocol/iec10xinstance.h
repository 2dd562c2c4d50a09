#ifndef IEC10XINSTANCE_H
#define IEC10XINSTANCE_H

#include "apduassembler.h"

#include <QLoggingCategory>
#include <QtGlobal>

class QTcpSocket;
class QTimer;
class Iec10xObjectHandler;

// Tracing beyond the protocol's own debug lines; off unless enabled by rules.
Q_DECLARE_LOGGING_CATEGORY(lcIec104Trace)

constexpr int IEC104_ASDU_MAX = 249;        // the length octet counts at most 253
constexpr int IEC10X_OBJECT_AREA = 224;     // objects of one built command
constexpr quint16 IEC104_SEQ_MASK = 0x7FFF; // sequence numbers count modulo 32768

// Request progress of the master's interrogation and commands (traces only).
enum Iec10xRequestState : quint8 {
    IEC10X_REQUEST_IDLE = 0,
    IEC10X_REQUEST_GI_SENT = 12,
    IEC10X_REQUEST_GI_CONFIRMED = 13,
    IEC10X_REQUEST_COMMAND_CONFIRMED = 16,
};

// State of one IEC 60870-5-104 link and its application layer. The link and
// application functions work on it; it owns no timer and no socket.
struct pIec10xInstance_t
{
    QTcpSocket *socket = nullptr;      // APDUs are written here
    int commonAddress = 3;             // the only common address accepted and sent
    quint8 cotSize = 2;
    quint8 commonAddressSize = 2;
    quint8 ioaSize = 3;
    quint16 w = 8;                     // received I-frames after which an S-frame is due
    quint8 t1 = 15;                    // ticks an own I- or test frame may stay unanswered
    quint8 t2 = 10;                    // ticks until received I-frames are acknowledged
    quint8 t3 = 20;                    // ticks of silence until a test frame
    uchar asdu[IEC104_ASDU_MAX] = {};  // ASDU being built for sending
    uchar apdu[6 + IEC104_ASDU_MAX] = {};
    quint16 sendLength = 0;            // ASDU length of the last I-frame, until written
    quint8 requestState = IEC10X_REQUEST_IDLE;
    quint8 linkActive = 0;             // A: the link was started or tested
    quint8 dataTransfer = 0;           // B: data transfer started
    QTimer *tickTimer = nullptr;       // one-second single-shot tick, re-armed by each tick
    quint16 VS = 0;                    // N(S) of the next own I-frame
    quint16 VR = 0;                    // N(S) expected next from the station
    quint16 lastAcknowledged = 0;      // N(R) of our last I- or S-frame
    quint16 peerAcknowledged = 0;      // N(R) last received: oldest own frame still open
    quint16 t1Count = 0;               // tick counters, 0 = stopped
    quint16 t2Count = 0;
    quint16 t3Count = 0;
    quint16 testT1Count = 0;           // t1 of the test frame in flight, 0 = none
    uchar objects[IEC10X_OBJECT_AREA] = {}; // object build area of the next command
    int objectsLength = 0;
    Iec10xObjectHandler *handler = nullptr; // receives decoded objects and results
    ApduAssembler assembler;           // a frame split over two reads
    quint32 linkEpoch = 0;             // grows at every reset of the link
};

#endif
