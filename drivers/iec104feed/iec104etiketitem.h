#ifndef IEC104ETIKETITEM_H
#define IEC104ETIKETITEM_H

#include "mstdlib.h"

namespace iec104feed {

// One IEC 60870-5-104 tag of the channel ini.
struct pEtiketIec104Item_t
{
    u32_t etiketId = 0; // the tag id: its slot in the tag mirror
    u32_t IOA = 0;      // information object address
    u16_t Type = 0;     // IEC type identification; chooses the type group
    u16_t Timing = 0;
    u16_t TxCount = 0;
    u16_t RxCountTracker = 0;
};

} // namespace iec104feed

#endif
