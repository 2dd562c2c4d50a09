#ifndef SHAREDMEMORYLAYOUT_H
#define SHAREDMEMORYLAYOUT_H

// The three segments the server shares with its driver processes. Every
// process that attaches them includes this header, so the layout is written
// once. All integers are host byte order (little-endian).

#include "tagdefinitions.h"

#include <cstddef>
#include <cstdint>

namespace SharedMemoryLayout {

// Qt keys: the native key is derived from these and TMPDIR, so the server and
// its drivers must share one TMPDIR.
constexpr const char *TagMirrorKey = "Ubapxqrx_kqbqxx";
constexpr const char *CommandBufferKey = "Kwmkqtgs_Yrcvukk";
constexpr const char *EventBufferKey = "Halvoren_Historical";

constexpr int NUMBER_OF_TAGS = 64000;     // mirror slots, index = tag id
constexpr int NUMBER_OF_COMMAND = 1000;   // command slots
constexpr int NUMBER_OF_HISTORICAL = 1000; // event slots

// A command or event slot is pending while its header holds this marker;
// any other value means free (consumers write 0).
constexpr std::uint64_t PendingMarker = 0x55667788u;

} // namespace SharedMemoryLayout

// One tag-write command (40 bytes). The integer fields are 8 bytes wide: the
// original producers used the platform's unsigned long.
struct pCommadSharedRequest_t
{
    std::uint64_t itemHeader;  // PendingMarker while pending
    std::uint64_t itemOffset;  // the slot's own index
    std::uint64_t etiketId;    // tag id
    std::uint64_t cmdType;     // low byte: variable type
    char buffer[8];            // value bytes, laid out as in the tag mirror
};
static_assert(sizeof(pCommadSharedRequest_t) == 40, "command slot must be 40 bytes");
static_assert(offsetof(pCommadSharedRequest_t, itemHeader) == 0, "itemHeader offset");
static_assert(offsetof(pCommadSharedRequest_t, itemOffset) == 8, "itemOffset offset");
static_assert(offsetof(pCommadSharedRequest_t, etiketId) == 16, "etiketId offset");
static_assert(offsetof(pCommadSharedRequest_t, cmdType) == 24, "cmdType offset");
static_assert(offsetof(pCommadSharedRequest_t, buffer) == 32, "buffer offset");

// One time-stamped value left by a driver for the tag log (48 bytes).
struct pHistoricalDataItem_t
{
    std::uint64_t itemHeader;
    std::uint64_t itemOffset;
    std::uint64_t etiketId;
    std::uint64_t cmdType;     // the value's variable type
    char buffer[8];
    std::int64_t EventTime;    // device time stamp, ms since the epoch
};
static_assert(sizeof(pHistoricalDataItem_t) == 48, "event slot must be 48 bytes");
static_assert(offsetof(pHistoricalDataItem_t, buffer) == 32, "buffer offset");
static_assert(offsetof(pHistoricalDataItem_t, EventTime) == 40, "EventTime offset");

namespace SharedMemoryLayout {
constexpr int TagMirrorSize = NUMBER_OF_TAGS * int(sizeof(pEtiketItem_t));                // 1,536,000
constexpr int CommandBufferSize = NUMBER_OF_COMMAND * int(sizeof(pCommadSharedRequest_t)); // 40,000
constexpr int EventBufferSize = NUMBER_OF_HISTORICAL * int(sizeof(pHistoricalDataItem_t)); // 48,000
static_assert(TagMirrorSize == 1536000, "tag mirror size");
static_assert(CommandBufferSize == 40000, "command buffer size");
static_assert(EventBufferSize == 48000, "event buffer size");
} // namespace SharedMemoryLayout

// The driver ini file, one per channel: written by the server through QSettings
// (ini format) just before it starts the channel's driver, read by the drivers
// with the same class. Group "PollItem" holds one numbered child group per tag.
namespace DriverIni {
constexpr const char *GroupKanal = "Kanal";
constexpr const char *GroupPollItem = "PollItem";

// keys of group "Kanal", in writing order
constexpr const char *Name = "Name";
constexpr const char *Baudrate = "Baudrate";
constexpr const char *Comport = "Comport";
constexpr const char *ConnectionTimeout = "ConnectionTimeout";
constexpr const char *Databit = "Databit";
constexpr const char *FilterIP = "FilterIP";
constexpr const char *FrameTimeout = "FrameTimeout";       // ms
constexpr const char *ListenPORT = "ListenPORT";
constexpr const char *MediaType = "MediaType";
constexpr const char *Paritybit = "Paritybit";
constexpr const char *ResponseTimeout = "ResponseTimeout"; // ms
constexpr const char *ServerIP = "ServerIP";               // the device's address
constexpr const char *ServerPORT = "ServerPORT";           // the device's TCP port
constexpr const char *SocketType = "SocketType";
constexpr const char *Stopbit = "Stopbit";
constexpr const char *ProtokolType = "ProtokolType";
// Read only, never written by the server: the oldest age (ms) at which a write
// queued while the device was unreachable still goes out (group driver).
constexpr const char *WriteMaxAge = "WriteMaxAge";

// keys of each numbered child group of "PollItem", in writing order
constexpr const char *EtiketId = "EtiketId";
constexpr const char *PollFrequency = "PollFrequency";
constexpr const char *DeviceAddress = "DeviceAddress";     // written as text
constexpr const char *VariableAddress = "VariableAddress"; // written as text
constexpr const char *VariableSize = "VariableSize";       // bytes
constexpr const char *VariableType = "VariableType";
constexpr const char *KanalName = "KanalName";
constexpr const char *TagType = "TagType";
constexpr const char *EtiketMacro = "EtiketMacro";         // macro and SNMP channels only
constexpr const char *EtiketSql = "EtiketSql";             // database channels only
} // namespace DriverIni

#endif
