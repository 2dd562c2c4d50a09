#ifndef CHANNELDEFINITIONS_H
#define CHANNELDEFINITIONS_H

#include <QList>
#include <QString>

struct pEtiketDef_t;

// Stored as numbers in files, database rows and messages: never reorder.
enum Media_Type : int {
    E_MEDIATYPE_ETHERNET = 0,
    E_MEDIATYPE_GSM = 1,
    E_MEDIATYPE_RS485 = 2,
    E_MEDIATYPE_RS232 = 3,
    E_MEDIATYPE_CAN_BUS = 4,
    E_MEDIATYPE_VIRTUAL = 5
};

enum Socket_Type : int {
    E_SOCKETTYPE_NONE = 0,
    E_SOCKETTYPE_TCP_SERVER = 1,
    E_SOCKETTYPE_UDP_SERVER = 2,
    E_SOCKETTYPE_TCP_CLIENT = 3,
    E_SOCKETTYPE_UDP_CLIENT = 4
};

// The protocol selects the driver program that serves a channel.
enum Protocol_Type : int {
    E_PROTOCOLTYPE_MODBUS_TCP = 0,
    E_PROTOCOLTYPE_MODBUS_RTU = 1,
    E_PROTOCOLTYPE_MODBUS_RTU_over_TCP = 2,
    E_PROTOCOLTYPE_BACNET_MSTP = 3,
    E_PROTOCOLTYPE_IEC101 = 4,
    E_PROTOCOLTYPE_IEC104 = 5,
    E_PROTOCOLTYPE_MBUS = 6,
    E_PROTOCOLTYPE_MODC = 7,
    E_PROTOCOLTYPE_DEVICENET = 8,
    E_PROTOCOLTYPE_HALVOREN_CANBUS = 9,
    E_PROTOCOLTYPE_HALVOREN_TCPBUS = 10,
    E_PROTOCOLTYPE_HALVOREN_RTUBUS = 11,
    E_PROTOCOLTYPE_MACRO = 12,
    E_PROTOCOLTYPE_DATABASE = 13,
    E_PROTOCOLTYPE_SNMP_MANAGER = 14
};

enum Parity : int {
    Parity_None = 0,
    Parity_Odd = 1,
    Parity_Even = 2
};

// Column order of the channel models and tables.
enum ChannelColumnIndex : int {
    ChIndex_ID = 0,
    ChIndex_Name,
    ChIndex_MediaType,
    ChIndex_SocketType,
    ChIndex_ProtocolType,
    ChIndex_ServerIp,
    ChIndex_ServerPort,
    ChIndex_ListenPort,
    ChIndex_FilterIp,
    ChIndex_ComPort,
    ChIndex_BaudRate,
    ChIndex_DataBit,
    ChIndex_StopBit,
    ChIndex_Parity,
    ChIndex_ResponseTmout,
    ChIndex_ConnectionTmout,
    ChIndex_FrameTmout,
    ChIndex_GroupID,
    ChIndex_Station,
    ChIndex_Enabled,
    ChIndex_LogicProPath,
    ChIndex_Description,
    ChIndex_ChannelMAX
};
static_assert(ChIndex_ChannelMAX == 22, "channel column count");

// One communication channel.
struct pKanalDef_t
{
    QString Name = QStringLiteral("Channel0");
    int Id = -1;
    Media_Type MediaType = E_MEDIATYPE_ETHERNET;
    Socket_Type SocketType = E_SOCKETTYPE_NONE;
    Protocol_Type ProtokolType = E_PROTOCOLTYPE_MODBUS_TCP;
    QString ServerIP = QStringLiteral("127.0.0.1");
    quint32 ServerPORT = 1080;
    quint32 ListenPORT = 1081;
    QString FilterIP = QStringLiteral("0.0.0.0");
    quint32 Comport = 11;
    quint32 Baudrate = 115200;
    quint32 Databit = 8;
    quint32 Stopbit = 1;
    Parity Paritybit = Parity_None;
    quint32 ResponseTimeout = 6000;
    quint32 ConnectionTimeout = 6000;
    quint32 FrameTimeout = 3000;
    // Channels of the Modbus group protocol with the same number (-1 included)
    // share one group driver process.
    int GroupID = -1;
    QString Station = QStringLiteral(" ");
    bool Enabled = true;
    QString LogicProPath;
    QString Description;
    // References to tags owned elsewhere; a copy shares them.
    QList<pEtiketDef_t *> subTags;
};

#endif
