#ifndef TAGDEFINITIONS_H
#define TAGDEFINITIONS_H

#include "queryvaluerequest.h"

#include <QMetaType>
#include <QString>
#include <QtGlobal>

#include <cstddef>

// Type and byte order of a tag's value; stored as numbers, never reorder.
enum Variable_Type : int {
    E_VARIABLETYPE_S16 = 0,
    E_VARIABLETYPE_U16 = 1,
    E_VARIABLETYPE_S32 = 2,
    E_VARIABLETYPE_U32 = 3,
    E_VARIABLETYPE_S64 = 4,
    E_VARIABLETYPE_U64 = 5,
    E_VARIABLETYPE_FLT = 6,
    E_VARIABLETYPE_DBL = 7,
    E_VARIABLETYPE_INVERSE_S16 = 8,
    E_VARIABLETYPE_INVERSE_U16 = 9,
    E_VARIABLETYPE_INVERSE_S32 = 10,
    E_VARIABLETYPE_INVERSE_U32 = 11,
    E_VARIABLETYPE_INVERSE_S64 = 12,
    E_VARIABLETYPE_INVERSE_U64 = 13,
    E_VARIABLETYPE_INVERSE_FLT = 14,
    E_VARIABLETYPE_INVERSE_DBL = 15,
    E_VARIABLETYPE_BOOLEAN = 16
};

// Column order of the tag models and tables.
enum TagColumnIndex : int {
    TgIndex_Id = 0,
    TgIndex_Name,
    TgIndex_PollFreq,
    TgIndex_ChName,
    TgIndex_DevAdr,
    TgIndex_VarAdr,
    TgIndex_VarSize,
    TgIndex_VarTyp,
    TgIndex_Macro,
    TgIndex_ChID,
    TgIndex_IsLogging,
    TgIndex_PriLevel,
    TgIndex_TagType,
    TgIndex_ScheduleIndex,
    TgIndex_LoggingFreq,
    TgIndex_LoggingMethod,
    TgIndex_ReadRight1,
    TgIndex_ReadRight2,
    TgIndex_WriteRight1,
    TgIndex_WriteRight2,
    TgIndex_Keywords,
    TgIndex_Enabled,
    TgIndex_Description,
    TgIndex_Unitname,
    TgIndex_Protocolobjecttype,
    TgIndex_MAX
};
static_assert(TgIndex_MAX == 25, "tag column count");

enum UserColumnIndex : int {
    UserIndex_Id = 0,
    UserIndex_UserName,
    UserIndex_FirstName,
    UserIndex_LastName,
    UserIndex_Password,
    UserIndex_PhoneNumber,
    UserIndex_Email,
    UserIndex_Rights1,
    UserIndex_Rights2,
    UserIndex_Groups1,
    UserIndex_Groups2,
    UserIndex_SpecialRoles,
    UserIndex_IsActive,
    UserIndex_MAX
};
static_assert(UserIndex_MAX == 13, "user column count");

enum TagLogColumnIndex : int {
    TgLogIndex_LogId = 0,
    TgLogIndex_TagId,
    TgLogIndex_DataVal,
    TgLogIndex_LogTime,
    TgLogIndex_MAX
};
static_assert(TgLogIndex_MAX == 4, "tag log column count");

// One tag. The runtime fields belong to a running server and are stored nowhere.
// Fields without a documented default start at 0, so a tag imported without
// them (or scanned before anything was logged) never reads garbage.
struct pEtiketDef_t
{
    QString Name = QStringLiteral("Tag");
    int Id = 0;
    int PollFrequency = 1000;
    QString DeviceAddress = QStringLiteral("1");
    QString VariableAddress = QStringLiteral("0");
    QString KanalName;
    int Kanal_Id = 0;
    int VariableSize = 2;
    int ChannelType = 0;
    QString Macro;
    Variable_Type VariableType = E_VARIABLETYPE_U16;
    quint8 IsLogging = 0;
    quint8 PriLevel = 0;
    qint8 TagType = 0;
    qint8 SchedulerIndex = 0;
    double LoggingFreq = 0;
    int LoggingMethod = 0;
    qint64 ReadRight1 = 0;
    qint64 ReadRight2 = 0;
    qint64 WriteRight1 = 0;
    qint64 WriteRight2 = 0;
    qint64 LastLogTime = 0;      // runtime
    double LastLogValue = 0;     // runtime
    QString ValueString;         // runtime
    bool InitialProcess = true;  // runtime
    qint64 LatestChangeTime = 0; // runtime
    QString Keywords;
    bool Enabled = true;
    QString Description;
    QString UnitName;
    qint8 Protocolobjecttype = 0;
};

// The 24-byte tag value record: one tag mirror slot in shared memory, one entry
// of a station's tag table. The layout is fixed; arrays of it are copied byte
// for byte.
struct pEtiketItem_t
{
    quint32 Id = 0;
    // bits 0..7 Variable_Type, bit 30 a value has arrived, bit 31 value is stale
    quint32 Type = 0;
    quint32 RxCount = 0;
    quint32 ReadTime = 0; // seconds since the epoch
    char buffer[8] = {0, 0, 0, 0, 0, 0, 0, 0};

    static const quint32 ValueReceivedBit = 0x40000000u;
    static const quint32 StaleBit = 0x80000000u;

    int variableType() const { return int(Type & 0xFFu); }
};
static_assert(sizeof(pEtiketItem_t) == 24, "tag value record must be 24 bytes");
static_assert(offsetof(pEtiketItem_t, Id) == 0, "Id offset");
static_assert(offsetof(pEtiketItem_t, Type) == 4, "Type offset");
static_assert(offsetof(pEtiketItem_t, RxCount) == 8, "RxCount offset");
static_assert(offsetof(pEtiketItem_t, ReadTime) == 12, "ReadTime offset");
static_assert(offsetof(pEtiketItem_t, buffer) == 16, "buffer offset");

// One logged tag value; zero-initialised because it travels through queued signals.
struct TagLog
{
    int taglog_id = 0;
    int tag_id = 0;
    double data_value = 0;
    qint64 logtime = 0;
    qint64 logtime_str = 0;
};

// One event log row (operator actions such as tag writes).
struct EventLog
{
    int event_id = 0;
    int tag_id = 0;
    QString user_name;
    QString ip_adr;
    qint64 logtime = 0;
    QString event_desc;
    QString state_desc;
};

Q_DECLARE_METATYPE(pEtiketItem_t)
Q_DECLARE_METATYPE(TagLog)
Q_DECLARE_METATYPE(EventLog)

#endif
