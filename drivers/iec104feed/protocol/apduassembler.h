#ifndef APDUASSEMBLER_H
#define APDUASSEMBLER_H

#include <QtGlobal>

// One APDU as cut from the byte stream. The ASDU pointer is valid until the
// next call of ApduAssembler::next.
struct Iec104Apdu
{
    enum Format { I, S, U };
    Format format = I;
    quint16 ns = 0;        // N(S) of an I-frame
    quint16 nr = 0;        // N(R) of an I- or S-frame
    quint8 function = 0;   // U function (control octet 1 >> 2)
    const uchar *asdu = nullptr;
    int asduLength = 0;
};

constexpr uchar IEC104_APCI_START = 0x68;
constexpr int IEC104_APDU_MAX = 2 + 255;   // start, length octet and what it counts

// Cuts received byte blocks into APDUs. A frame that the station's TCP stack
// split over two reads is kept (at most one APDU) and completed from the next
// block; nothing is ever read past the end of a block.
class ApduAssembler
{
public:
    // Produces the next complete I, S or U frame from [p, end), advancing p.
    // Bytes outside a frame, frames with a length octet below 4 and unknown
    // control fields are skipped. False when the block is used up; a frame cut
    // off at the end is then held for the next block.
    bool next(const uchar *&p, const uchar *end, Iec104Apdu *out);
    // Forgets a held partial frame (the connection it came from is gone).
    void reset() { m_have = 0; }
    int pending() const { return m_have; }

    // Classifies one whole frame (start octet first, 2 + frame[1] octets).
    static bool classify(const uchar *frame, Iec104Apdu *out);

private:
    uchar m_partial[IEC104_APDU_MAX];
    int m_have = 0;
};

#endif
