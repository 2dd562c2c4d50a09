/*
 * Decodes and builds ASDUs for a master on an IEC 60870-5-104 link, with all state held in a
 * pIec10xInstance_t. iec10x_master_process_I_Frame first follows confirmations of the master's own
 * commands and interrogation through requestState. It then looks up the type's layout, walks the
 * information objects and passes each value to the record's handler. A command is built in three
 * steps: clear the object area, append objects with iec10x_master_build_obj, then call
 * iec10x_master_send_command, which copies them behind a header into the asdu buffer. The
 * interrogation uses the fixed one-object builder instead, and both sending functions advance VS
 * and reset the t2 count only when the link accepted the frame.
 */
#include "iec10xasdu.h"

#include "cp56time2a.h"
#include "iec104link.h"
#include "iec10xobjecthandler.h"
#include "octetfield.h"
#include "tagdefinitions.h"

#include <QDebug>

#include <cstring>

namespace {

enum class Element { None, Single, Double, Normalized, Float };

// Octet layout of one information element after its address: valueSize counts the value and its
// quality octet together, and a time tag adds CP56TIME2A_SIZE octets behind them.
struct Layout
{
    Element element = Element::None;
    int valueSize = 0;   // octets of value and quality
    bool timeTag = false;
};

// Types without an entry give Element::None, which the decoder treats as carrying no objects to
// decode.
Layout layoutOf(int type)
{
    switch (type) {
    case M_SP_NA_1:
    case C_SC_NA_1:
        return {Element::Single, 1, false};
    case M_SP_TB_1:
        return {Element::Single, 1, true};
    case M_DP_NA_1:
    case C_DC_NA_1:
        return {Element::Double, 1, false};
    case M_DP_TB_1:
        return {Element::Double, 1, true};
    case M_ME_NA_1:
    case C_SE_NA_1:
    case P_ME_NA_1:
        return {Element::Normalized, 3, false};
    case M_ME_TD_1:
        return {Element::Normalized, 3, true};
    case M_ME_NC_1:
    case C_SE_NC_1:
    case P_ME_NC_1:
        return {Element::Float, 5, false};
    case M_ME_TF_1:
        return {Element::Float, 5, true};
    default:
        return {};
    }
}

// Only writes a debug line naming the element kind; decoding does not depend on it.
void traceDecoding(int type)
{
    switch (type) {
    case M_SP_NA_1:
    case C_SC_NA_1:
        qDebug("single-point information \n");
        break;
    case M_DP_NA_1:
    case C_DC_NA_1:
        qDebug("double command \n");
        break;
    case M_ME_NA_1:
    case C_SE_NA_1:
    case P_ME_NA_1:
    case M_ME_TD_1:
        qDebug("set point command, normalized value \n");
        break;
    case M_ME_NC_1:
    case C_SE_NC_1:
    case P_ME_NC_1:
    case M_ME_TF_1:
        qDebug("set point command, short floating point number \n");
        break;
    case M_SP_TB_1:
        qDebug("single-point information with timetag \n");
        break;
    case M_DP_TB_1:
        qDebug("double command with time tag\n");
        break;
    default:
        break;
    }
}

// Monitored types, their time-tagged forms and the commands of one kind
// share a tag: a tag of type 1 takes single points with or without time.
enum class TypeGroup { None, Single, Double, Normalized, Float };

// The P_ME types have a layout but no group, so they are never type-compatible and map to no tag
// value type.
TypeGroup groupOf(int type)
{
    switch (type) {
    case M_SP_NA_1: case M_SP_TB_1: case C_SC_NA_1:
        return TypeGroup::Single;
    case M_DP_NA_1: case M_DP_TB_1: case C_DC_NA_1:
        return TypeGroup::Double;
    case M_ME_NA_1: case M_ME_TD_1: case C_SE_NA_1:
        return TypeGroup::Normalized;
    case M_ME_NC_1: case M_ME_TF_1: case C_SE_NC_1:
        return TypeGroup::Float;
    default:
        return TypeGroup::None;
    }
}

// Only the four command types count as echoes; interrogation confirmations are followed separately
// at the end of iec10x_master_process_I_Frame.
bool isCommandEcho(int type)
{
    return type == C_SC_NA_1 || type == C_DC_NA_1 || type == C_SE_NA_1 || type == C_SE_NC_1;
}

void reportResult(pIec10xInstance_t *inst, int type, int cause)
{
    if (inst->handler)
        inst->handler->slave_on_command_result(type, cause);
}

// Walks the N objects; stops at the first one that does not fit the ASDU.
void decodeObjects(pIec10xInstance_t *inst, int type, int qualifier, int cause, int length,
                   const uchar *objects, const Layout &layout)
{
    // The low seven qualifier bits give the object count, and the top bit says that only the first
    // object carries an address. Example with a single point, no time and ioaSize 3: qualifier
    // 0x83 and length 6 take 4 + 1 + 1 octets for addresses A, A+1 and A+2. Qualifier 0x03 with
    // length 6 fits the first object and stops at the second, which needs 4 more octets with only
    // 2 left.
    const int count = qualifier & 0x7F;
    const bool sequence = qualifier & 0x80;
    const int ioaSize = inst->ioaSize;
    const int elementSize = layout.valueSize + (layout.timeTag ? CP56TIME2A_SIZE : 0);
    int pos = 0;
    quint32 address = 0;
    for (int i = 0; i < count; ++i) {
        const bool ownAddress = i == 0 || !sequence;
        // The check comes before any read, so no octet beyond length is touched; objects already
        // delivered stay delivered.
        if (length - pos < (ownAddress ? ioaSize : 0) + elementSize) {
            qDebug("iec10x_master_process_I_Frame: %d of %d objects fit the ASDU \n", i, count);
            return;
        }
        if (ownAddress) {
            address = iec10x::str_get_integer(objects + pos, ioaSize);
            pos += ioaSize;
        } else {
            // Sequence addresses wrap within the three-octet address range: 0xFFFFFF is followed
            // by 0.
            address = (address + 1) & 0xFFFFFF;
        }
        const uchar *e = objects + pos;
        pos += elementSize;

        cp56time2a_t tag;
        const cp56time2a_t *time = nullptr;
        // A bad time tag does not drop the object; it is delivered with a null time.
        if (layout.timeTag) {
            tag = cp56time2a_read(e + layout.valueSize);
            if (cp56time2a_valid(tag))
                time = &tag;
            else
                qDebug("iec10x_master_process_I_Frame: invalid time tag of object %u \n", address);
        }
        // Without a handler the objects are still checked and walked, but nothing is delivered.
        if (!inst->handler)
            continue;
        switch (layout.element) {
        case Element::Single:
            // The value is bit 0 of the octet; the whole octet goes on as quality, so the handler
            // sees the value bit inside it too.
            inst->handler->slave_on_obj_recvied(type, cause, address, int(e[0] & 1), quint8(e[0]), time);
            break;
        case Element::Double: {
            // DPI 1 is delivered as 0 and DPI 2 as 1; DPI 0 and 3 deliver nothing for that
            // address.
            const int dpi = e[0] & 3;
            if (dpi == 1 || dpi == 2)
                inst->handler->slave_on_obj_recvied(type, cause, address, dpi - 1, quint8(e[0]), time);
            break;
        }
        case Element::Normalized: {
            // The two octets are read unsigned and then reinterpreted as signed: 0xFF 0x7F gives
            // 32767, and 0x00 0x80 gives -32768.
            const int value = qint16(quint16(iec10x::str_get_integer(e, 2)));
            inst->handler->slave_on_obj_recvied(type, cause, address, value, quint8(e[2]), time);
            break;
        }
        case Element::Float:
            // The float overload of the handler gets the value, and the fifth octet is the
            // quality.
            inst->handler->slave_on_obj_recvied(type, cause, address, iec10x::str_get_float(e, 4),
                                                quint8(e[4]), time);
            break;
        case Element::None:
            break;
        }
    }
}

} // namespace

int iec10x_master_process_I_Frame(pIec10xInstance_t *inst, int type, int qualifier, int cause,
                                  int length, const uchar *objects)
{
    if (!inst)
        return -1;
    // An echo with cause 7 marks the command confirmed and goes on to decode its objects, and
    // cause 10 ends the request and reports it. Any other cause, such as 0x47 with the negative
    // bit set, is reported as the result and nothing is decoded.
    const bool echo = isCommandEcho(type);
    if (echo) {
        if (cause == IEC10X_COT_ACT_CON) {
            inst->requestState = IEC10X_REQUEST_COMMAND_CONFIRMED;
        } else if (cause == IEC10X_COT_ACT_TERM) {
            inst->requestState = IEC10X_REQUEST_IDLE;
            reportResult(inst, type, IEC10X_COT_ACT_TERM);
        } else {
            // negative confirmations and foreign originators are failures
            reportResult(inst, type, cause);
            return -1;
        }
    }

    const Layout layout = layoutOf(type);
    if (layout.element != Element::None) {
        traceDecoding(type);
        // An ASDU with count 0 or without object octets is accepted without reaching the decoder.
        if ((qualifier & 0x7F) > 0 && objects)
            decodeObjects(inst, type, qualifier, cause, length, objects, layout);
    } else if (type == C_IC_NA_1 || type == C_CI_NA_1) {
        qDebug("counter interrogation command \n");
    } else if (type == C_CS_NA_1) {
        // A clock synchronisation returns before the interrogation handling and is not decoded.
        return 2;
    }

    // Confirmation and termination of both interrogation kinds move requestState; other causes,
    // such as interrogated data with cause 20, leave it unchanged.
    if (type == C_IC_NA_1 || type == C_CI_NA_1) {
        if (cause == IEC10X_COT_ACT_CON) {
            inst->requestState = IEC10X_REQUEST_GI_CONFIRMED;
        } else if (cause == IEC10X_COT_ACT_TERM) {
            inst->requestState = IEC10X_REQUEST_IDLE;
            reportResult(inst, type, IEC10X_COT_ACT_TERM);
        }
    }
    return 1;
}

// The offsets are fixed and match the default sizes cotSize 2, commonAddressSize 2 and ioaSize 3.
// The fields are type, a VSQ of one object, cause, common address, address 0 and the qualifier
// octet at 9, so the length is always 10.
int iec10x_slave_build_fixedCOT(pIec10xInstance_t *inst, int type, int cause, int qualifier)
{
    uchar *a = inst->asdu;
    a[0] = uchar(type);
    a[1] = 1;
    iec10x::str_put_integer(a + 2, cause, inst->cotSize);
    iec10x::str_put_integer(a + 4, inst->commonAddress, inst->commonAddressSize);
    iec10x::str_put_integer(a + 6, 0, inst->ioaSize);
    a[9] = uchar(qualifier);
    return 10;
}

void iec10x_master_send_interrogation(pIec10xInstance_t *inst)
{
    if (!inst)
        return;
    // Qualifier 20 is the station interrogation, sent with cause activation.
    const int length = iec10x_slave_build_fixedCOT(inst, C_IC_NA_1, IEC10X_COT_ACTIVATION, 20);
    // sendLength is stored before sending, so it holds this length even when the send fails.
    inst->sendLength = quint16(length);
    // On a failed send, VS, the counters and requestState stay as they were.
    if (!iec104_link_send_I_Frame(inst, inst->VS, inst->VR, inst->asdu, quint16(length)))
        return;
    // VS counts modulo 32768: after 32767 the next number is 0.
    inst->VS = (inst->VS + 1) & IEC104_SEQ_MASK;
    inst->t2Count = 0; // this frame acknowledges everything received
    // A t1Count of 0 means stopped; starting it only from 0 keeps an already running count for an
    // older open frame.
    if (inst->t1Count == 0)
        inst->t1Count = 1;
    inst->requestState = IEC10X_REQUEST_GI_SENT;
}

void iec10x_master_clear_objects(pIec10xInstance_t *inst)
{
    if (inst)
        inst->objectsLength = 0;
}

// Each object is ioaSize address octets followed by the value. With the default address size a
// float object takes 3 + 5 = 8 octets, so 28 of them fill the 224-octet area exactly and the 29th
// returns 0.
int iec10x_master_build_obj(pIec10xInstance_t *inst, int type, quint32 address, int ivalue,
                            float fvalue)
{
    if (!inst)
        return 0;
    int valueSize;
    switch (type) {
    case M_SP_NA_1:
    case M_DP_NA_1:
    case C_SC_NA_1:
    case C_DC_NA_1:
        valueSize = 1;
        break;
    case M_ME_NA_1:
    case C_SE_NA_1:
    case 61: // C_SE_TA_1, written without its time tag
        valueSize = 3;
        break;
    case M_ME_NC_1:
    case C_SE_NC_1:
    case 63: // C_SE_TC_1, likewise
        valueSize = 5;
        break;
    default:
        return 0;
    }
    if (inst->objectsLength + inst->ioaSize + valueSize > IEC10X_OBJECT_AREA)
        return 0;
    uchar *o = inst->objects + inst->objectsLength;
    o += iec10x::str_put_integer(o, int(address), inst->ioaSize);
    if (type == C_SC_NA_1) {
        o[0] = ivalue != 0 ? 1 : 0; // SCO: state only, qualifier bits zero (execute, no pulse)
    } else if (type == C_DC_NA_1) {
        o[0] = ivalue != 0 ? 2 : 1; // DCO: 2 on, 1 off; 0 and 3 are not permitted
    } else if (valueSize == 1) {
        // Monitored single and double points take the low octet of ivalue unchanged.
        o[0] = uchar(ivalue & 0xFF);
    } else if (valueSize == 3) {
        // The normalised value is the low 16 bits of ivalue; fvalue is used only by the 5-octet
        // types.
        iec10x::str_put_integer(o, ivalue, 2);
        o[2] = 0; // QOS
    } else {
        iec10x::str_put_float(o, fvalue, 4);
        o[4] = 0; // QOS
    }
    inst->objectsLength += inst->ioaSize + valueSize;
    return 1;
}

// The objects start right after a 6-octet header, which matches cotSize 2 and commonAddressSize 2,
// and with at most 224 object octets the ASDU stays within the 249-octet buffer. The object area
// is not emptied here: a second send repeats the same objects unless iec10x_master_clear_objects
// is called first.
bool iec10x_master_send_command(pIec10xInstance_t *inst, int type, int cause, int qualifier)
{
    if (!inst || inst->objectsLength <= 0)
        return false;
    uchar *a = inst->asdu;
    a[0] = uchar(type);
    a[1] = uchar(qualifier);
    iec10x::str_put_integer(a + 2, cause, inst->cotSize);
    iec10x::str_put_integer(a + 4, inst->commonAddress, inst->commonAddressSize);
    std::memcpy(a + 6, inst->objects, size_t(inst->objectsLength));
    const int length = 6 + inst->objectsLength;
    inst->sendLength = quint16(length);
    if (!iec104_link_send_I_Frame(inst, inst->VS, inst->VR, a, quint16(length)))
        return false;
    inst->VS = (inst->VS + 1) & IEC104_SEQ_MASK;
    inst->t2Count = 0; // this frame acknowledges everything received
    if (inst->t1Count == 0)
        inst->t1Count = 1; // already running for an older frame still open
    return true;
}

int iec10x_type_compatible(int a, int b)
{
    // A type outside every group is never compatible, not even with itself: 110 and 110 give 0.
    const TypeGroup g = groupOf(a);
    return g != TypeGroup::None && g == groupOf(b) ? 1 : 0;
}

int iec10x_type_to_scadatype(int type)
{
    // Single, double and normalised values all map to the signed 32-bit type, and short floats to
    // the float type.
    switch (groupOf(type)) {
    case TypeGroup::Single:
    case TypeGroup::Double:
    case TypeGroup::Normalized:
        return E_VARIABLETYPE_S32;
    case TypeGroup::Float:
        return E_VARIABLETYPE_FLT;
    case TypeGroup::None:
        break;
    }
    return 0;
}

void iec104_on_frame_send(pIec10xInstance_t *inst)
{
    qCDebug(lcIec104Trace, "frame written, request state %d", int(inst->requestState));
}

// Only traces the request state; it changes nothing.
void iec104_master_process_request(pIec10xInstance_t *inst)
{
    switch (inst->requestState) {
    case IEC10X_REQUEST_GI_SENT:
        qCDebug(lcIec104Trace, "interrogation sent, waiting for its confirmation");
        break;
    case IEC10X_REQUEST_GI_CONFIRMED:
        qCDebug(lcIec104Trace, "interrogation confirmed, waiting for its termination");
        break;
    case IEC10X_REQUEST_COMMAND_CONFIRMED:
        qCDebug(lcIec104Trace, "command confirmed");
        break;
    default:
        break;
    }
}
