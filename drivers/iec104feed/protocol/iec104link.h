#ifndef IEC104LINK_H
#define IEC104LINK_H

#include "iec10xinstance.h"

#include <memory>

// Link layer of the IEC 60870-5-104 master: APCI formats, sequence numbers,
// acknowledgements and the t1/t2/t3 supervision, on one instance record. The
// caller feeds received blocks, socket events and a one-second tick.

// U-frame functions (the U control octet is function * 4 + 3).
enum Iec104UFunction : quint8 {
    IEC104_U_STARTDT_ACT = 1,
    IEC104_U_STARTDT_CON = 2,
    IEC104_U_STOPDT_ACT = 4,
    IEC104_U_STOPDT_CON = 8,
    IEC104_U_TESTFR_ACT = 16,
    IEC104_U_TESTFR_CON = 32,
};

// A new record for the socket; null for a null socket.
std::unique_ptr<pIec10xInstance_t> iec104_master_alloc(QTcpSocket *socket, int commonAddress);

// Number of sequence steps from `from` forward to `to`, modulo 32768.
inline quint16 iec104_seq_distance(quint16 from, quint16 to)
{
    return quint16(to - from) & IEC104_SEQ_MASK;
}

// Frame builders: write one whole APDU into `frame` (room for 6 + ASDU octets)
// and return its length; the I builder returns 0 when the ASDU does not fit.
int iec104_build_I_Frame(uchar *frame, quint16 ns, quint16 nr, const uchar *asdu, int length);
int iec104_build_S_Frame(uchar *frame, quint16 nr);
int iec104_build_U_Frame(uchar *frame, quint8 function);

void iec104_link_recv(pIec10xInstance_t *inst, const uchar *block, int length);
// False (nothing written) when the ASDU does not fit one APDU.
bool iec104_link_send_I_Frame(pIec10xInstance_t *inst, quint16 ns, quint16 nr, const uchar *asdu,
                              quint16 length);
void iec104_link_send_S_Frame(pIec10xInstance_t *inst, quint16 nr);
void iec104_link_send_U_Frame(pIec10xInstance_t *inst, quint8 function);

void iec104_on_recv_I_Frame(pIec10xInstance_t *inst, quint16 ns, quint16 nr, const uchar *asdu,
                            int length);
// False when the acknowledgement was invalid and the link has been closed.
bool iec104_on_recv_S_Frame(pIec10xInstance_t *inst, quint16 nr);
void iec104_on_recv_U_Frame(pIec10xInstance_t *inst, quint8 function);

void iec104_timer_process(pIec10xInstance_t *inst);
void iec104_active_close(pIec10xInstance_t *inst);
void iec104_on_link_connect(pIec10xInstance_t *inst);
void iec104_on_link_disconnect(pIec10xInstance_t *inst);
void iec104_on_link_send(pIec10xInstance_t *inst);

#endif
