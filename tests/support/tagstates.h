#ifndef SCADA_TAGSTATES_H
#define SCADA_TAGSTATES_H

// Header-only: hands the station's real Comm tag states as the server would
// send them (the station tests link the station library, the support library
// does not).

#include "comm.h"

#include "user/tagstatemessage.h"

#include <QDateTime>
#include <QtEndian>

#include <cstring>

namespace testsupport {

// A state of tag `id` holding `value` as a double; a negative type word when
// `stale`.
inline pEtiketItem_t doubleState(quint32 id, double value, bool stale = false)
{
    pEtiketItem_t item;
    item.Id = id;
    item.Type = E_VARIABLETYPE_DBL | pEtiketItem_t::ValueReceivedBit | (stale ? pEtiketItem_t::StaleBit : 0);
    item.RxCount = 7;
    item.ReadTime = quint32(QDateTime::currentSecsSinceEpoch());
    quint64 bits;
    std::memcpy(&bits, &value, 8);
    qToBigEndian(bits, item.buffer);
    return item;
}

inline void deliverTagStates(station::Comm &comm, const QList<pEtiketItem_t> &items)
{
    kavo::mRti::user::TagStateMessage states;
    states.setTagData(items);
    kavo::mRti::msg::Message m;
    m.setBuffer(states.getBuffer(), states.getBufferSize());
    comm.onMessageReceived(m);
}

} // namespace testsupport

#endif
