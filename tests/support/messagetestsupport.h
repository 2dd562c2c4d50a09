#ifndef SCADA_MESSAGETESTSUPPORT_H
#define SCADA_MESSAGETESTSUPPORT_H

// Frame helpers for the message tests. Header-only: the support library does
// not link the messaging library, the message tests do.

#include "msg/message.h"

#include <QByteArray>
#include <QtEndian>

namespace testsupport {

inline QByteArray frameOf(kavo::mRti::msg::Message &m)
{
    const char *data = m.getBuffer();
    return QByteArray(data, m.getBufferSize());
}

// The body is everything between the 23-byte header and the end byte.
inline QByteArray bodyOf(kavo::mRti::msg::Message &m)
{
    const QByteArray frame = frameOf(m);
    return frame.mid(23, frame.size() - 24);
}

// What a receiver gets: the frame loaded into a plain Message, then the class
// built from it.
template <class T>
T received(kavo::mRti::msg::Message &sent)
{
    kavo::mRti::msg::Message m;
    m.setBuffer(sent.getBuffer(), sent.getBufferSize());
    return T(m);
}

// A frame with the given id and raw body, as a hostile peer could send it;
// sender, receiver, node and time come from `header` (16 bytes).
inline kavo::mRti::msg::Message frameWithBody(int id, const QByteArray &body,
                                              const QByteArray &header = QByteArray(16, char(0xFF)))
{
    QByteArray frame(7, Qt::Uninitialized);
    frame[0] = char(0x13);
    qToLittleEndian<qint32>(qint32(18 + body.size()), frame.data() + 1);
    qToLittleEndian<qint16>(qint16(id), frame.data() + 5);
    frame.append(header.leftJustified(16, char(0xFF), true));
    frame.append(body);
    frame.append(char(0xEC));
    kavo::mRti::msg::Message m;
    m.setBuffer(frame.constData(), frame.size());
    return m;
}

} // namespace testsupport

#endif
