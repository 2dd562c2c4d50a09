/*
 * Cuts TCP byte blocks into IEC 104 APDUs. next scans for the start octet, reads the length octet
 * and classifies each whole frame where it lies in the block; a frame cut off at the block's end
 * is copied into m_partial and finished on later calls before scanning resumes. classify decodes
 * the four control octets into I, S or U.
 */
#include "apduassembler.h"

#include <QDebug>

#include <algorithm>
#include <cstring>

bool ApduAssembler::classify(const uchar *frame, Iec104Apdu *out)
{
    const int length = frame[1];
    // Lengths of 3 or less cannot hold the four control octets.
    if (length <= 3)
        return false;
    const uchar *c = frame + 2;
    if (!(c[0] & 1) && !(c[2] & 1)) {
        out->format = Iec104Apdu::I;
        // Fifteen-bit numbers: the low 7 bits sit above bit 0 of the first octet, the high 8 in
        // the next; octets 0x04, 0x01 give 2 + 128 = 130.
        out->ns = quint16((c[0] >> 1) + c[1] * 128) & 0x7FFF;
        out->nr = quint16((c[2] >> 1) + c[3] * 128) & 0x7FFF;
        out->asdu = c + 4;
        out->asduLength = length - 4;
        return true;
    }
    out->asdu = nullptr;
    out->asduLength = 0;
    if (c[0] == 0x01 && c[1] == 0) {
        out->format = Iec104Apdu::S;
        out->nr = quint16((c[2] >> 1) + c[3] * 128) & 0x7FFF;
        return true;
    }
    if ((c[0] & 3) == 3 && c[1] == 0 && c[2] == 0 && c[3] == 0) {
        out->format = Iec104Apdu::U;
        // The U function is the control octet shifted down by two: 0x07 gives 1.
        out->function = c[0] >> 2;
        return true;
    }
    return false;
}

bool ApduAssembler::next(const uchar *&p, const uchar *end, Iec104Apdu *out)
{
    for (;;) {
        if (m_have > 0) {
            // complete the frame held from the previous block
            if (m_have == 1) {
                // With only the start octet held, the length octet is needed before the total is
                // known.
                if (p == end)
                    return false;
                m_partial[m_have++] = *p++;
            }
            const int total = 2 + m_partial[1];
            const int take = int(std::min<ptrdiff_t>(total - m_have, end - p));
            std::memcpy(m_partial + m_have, p, size_t(take));
            m_have += take;
            p += take;
            if (m_have < total)
                return false;
            m_have = 0;
            // A finished partial frame is classified in m_partial, so its ASDU pointer lives there
            // until the next call.
            if (classify(m_partial, out))
                return true;
            continue;
        }
        if (p >= end)
            return false;
        if (*p != IEC104_APCI_START) {
            qDebug("LinkFrame->Start != APCI_START \n");
            ++p;
            continue;
        }
        const ptrdiff_t left = end - p;
        // Fewer than two octets leaves the length unknown; either way at most 257 octets are held,
        // which m_partial fits.
        if (left < 2 || left < 2 + p[1]) {
            std::memcpy(m_partial, p, size_t(left));
            m_have = int(left);
            p = end;
            return false;
        }
        const uchar *frame = p;
        // p moves past the frame before classify, so a rejected frame is skipped whole.
        p += 2 + frame[1];
        if (classify(frame, out))
            return true;
    }
}
