#ifndef IEC10XASDU_H
#define IEC10XASDU_H

#include "iec10xinstance.h"

// Application layer of the IEC 60870-5-104 master: decodes accepted ASDUs into
// information objects for the record's handler, follows the confirmations of
// its own interrogation and commands, and builds them.

// Type identifications the master uses by name.
enum Iec10xType : int {
    M_SP_NA_1 = 1,
    M_DP_NA_1 = 3,
    M_ME_NA_1 = 9,
    M_ME_NC_1 = 13,
    M_SP_TB_1 = 30,
    M_DP_TB_1 = 31,
    M_ME_TD_1 = 34,
    M_ME_TF_1 = 36,
    C_SC_NA_1 = 45,
    C_DC_NA_1 = 46,
    C_SE_NA_1 = 48,
    C_SE_NC_1 = 50,
    C_IC_NA_1 = 100,
    C_CI_NA_1 = 101,
    C_CS_NA_1 = 103,
    P_ME_NA_1 = 110,
    P_ME_NC_1 = 112,
};

// Causes of transmission the master sends and recognises.
enum Iec10xCause : int {
    IEC10X_COT_SPONTANEOUS = 3,
    IEC10X_COT_ACTIVATION = 6,
    IEC10X_COT_ACT_CON = 7,
    IEC10X_COT_ACT_TERM = 10,
    IEC10X_COT_INTERROGATED = 20,
    IEC10X_COT_NEGATIVE = 0x40,  // P/N bit of the cause octet
};

// Decodes the objects of one ASDU (`objects` holds `length` octets). Returns 1
// when handled, 2 for a clock synchronisation, -1 for a negative or unexpected
// confirmation of an own command (nothing decoded) or a null instance.
int iec10x_master_process_I_Frame(pIec10xInstance_t *inst, int type, int qualifier, int cause,
                                  int length, const uchar *objects);

// Builds into the record's ASDU buffer a one-object ASDU with address 0 and one
// qualifier octet; returns its length.
int iec10x_slave_build_fixedCOT(pIec10xInstance_t *inst, int type, int cause, int qualifier);
// Sends the station interrogation (QOI 20) as an I-frame; the t1 count is not started.
void iec10x_master_send_interrogation(pIec10xInstance_t *inst);

// Empties the object build area.
void iec10x_master_clear_objects(pIec10xInstance_t *inst);
// Appends one object of `type` to the build area: 1 when added, 0 for a type
// the builder does not know or a full area.
int iec10x_master_build_obj(pIec10xInstance_t *inst, int type, quint32 address, int ivalue,
                            float fvalue);
// Sends the built objects as one ASDU; false (nothing sent) when none were built.
bool iec10x_master_send_command(pIec10xInstance_t *inst, int type, int cause, int qualifier);

// 1 when both types belong to the same group (single point, double point,
// normalised value, short float).
int iec10x_type_compatible(int a, int b);
// The tag value type of a type's group: 2 (signed 32-bit) or 6 (float); 0 otherwise.
int iec10x_type_to_scadatype(int type);

// Hooks run when the socket has written a frame (traces of the request state).
void iec104_on_frame_send(pIec10xInstance_t *inst);
void iec104_master_process_request(pIec10xInstance_t *inst);

#endif
