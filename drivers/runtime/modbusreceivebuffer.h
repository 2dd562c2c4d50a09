#ifndef MODBUSRECEIVEBUFFER_H
#define MODBUSRECEIVEBUFFER_H

#include "modbusframe.h"

#include <cstring>

// Collects a Modbus master's received bytes and hands on every complete
// response frame: a response split over TCP reads is decoded once it is whole,
// several responses in one read each in order. Lengths from the wire are
// checked before anything is read behind them.
class ModbusReceiveBuffer
{
public:
    static constexpr int Capacity = 1024;

    // How a frame whose protocol identifier is not 0 is passed over: skipped by
    // its length, or by one byte to find the next frame start.
    enum class ForeignProtocol { SkipFrame, Resync };

    explicit ModbusReceiveBuffer(ForeignProtocol foreign = ForeignProtocol::SkipFrame) : m_foreign(foreign) {}

    int size() const { return m_fill; }

    // Drops what is buffered (a new request makes older partial answers
    // worthless). Called while frames are being handed on, it drops what is
    // left once the current chunk's complete frames are through.
    void clear()
    {
        if (m_walking)
            m_clearRequested = true;
        else
            m_fill = 0;
    }

    // onFrame(const ModbusFrame::Response &) is called for every protocol-0
    // frame whose byte count fits its length, and for every exception answer.
    template <typename OnFrame>
    void append(const char *bytes, int count, OnFrame onFrame)
    {
        m_walking = true;
        m_clearRequested = false;
        while (count > 0 && !m_clearRequested) {
            const int n = count < Capacity - m_fill ? count : Capacity - m_fill;
            std::memcpy(m_buffer + m_fill, bytes, size_t(n));
            m_fill += n;
            bytes += n;
            count -= n;
            walk(onFrame);
        }
        if (m_clearRequested)
            m_fill = 0;
        m_walking = false;
        m_clearRequested = false;
    }

private:
    template <typename OnFrame>
    void walk(OnFrame &onFrame)
    {
        int pos = 0;
        for (;;) {
            const int remaining = m_fill - pos;
            if (remaining < ModbusFrame::MinResponseSize)
                break; // wait for the rest
            const u8_t *p = m_buffer + pos;
            ModbusFrame::Response r;
            r.transaction = ModbusFrame::readU16(p);
            r.protocol = ModbusFrame::readU16(p + 2);
            r.length = ModbusFrame::readU16(p + 4);
            r.unit = p[6];
            if (r.protocol != 0 && m_foreign == ForeignProtocol::Resync) {
                ++pos;
                continue;
            }
            if (r.length < 2) {
                pos = m_fill; // no frame is that short: nothing after it can be trusted
                break;
            }
            const int frameSize = r.length + 6;
            if (frameSize > remaining) {
                if (frameSize > Capacity)
                    pos = m_fill; // can never fit: drop it with the buffer
                break;
            }
            if (r.protocol == 0 && r.length >= 3) {
                r.function = p[7];
                if (r.isException()) {
                    // unit, function | 0x80, exception code: no data follows
                    r.exceptionCode = p[8];
                    r.data = p + 9;
                    onFrame(static_cast<const ModbusFrame::Response &>(r));
                } else {
                    r.byteCount = p[8];
                    if (3 + r.byteCount <= r.length) {
                        r.data = p + 9;
                        onFrame(static_cast<const ModbusFrame::Response &>(r));
                    }
                }
            }
            pos += frameSize;
        }
        if (pos > 0) {
            m_fill -= pos;
            if (m_fill > 0)
                std::memmove(m_buffer, m_buffer + pos, size_t(m_fill));
        }
    }

    ForeignProtocol m_foreign;
    u8_t m_buffer[Capacity];
    int m_fill = 0;
    bool m_walking = false;
    bool m_clearRequested = false;
};

#endif
