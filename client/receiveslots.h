#ifndef STATION_RECEIVESLOTS_H
#define STATION_RECEIVESLOTS_H

#include <QByteArray>
#include <QList>
#include <QString>

namespace station {

class ScadaObject;
class ScadaPageData;

// One received part of a multi-part transfer.
struct BinaryDataPart
{
    QByteArray data;
    int partNo = 0;
    int totalParts = 0;
    quint16 checksum = 0;
};

// A trend request still being received or waiting to be collected.
struct TrendReceiveSlot
{
    qint64 transNo = 0;
    QList<BinaryDataPart> parts;
    QByteArray data;
    bool complete = false;
    int count = 0;
    int totalParts = 0;
    quint16 checksum = 0;
};

// A file request still being received or waiting to be collected.
struct FileReceiveSlot
{
    qint64 transNo = 0;
    QString fileName;
    QList<BinaryDataPart> parts;
    QByteArray data;
    bool complete = false;
    int count = 0;
    int totalParts = 0;
    quint16 checksum = 0;
};

// Kinds of queued file requests.
enum CmdRequestType {
    CMD_TAB_ICON = 0,
    CMD_COMPONENT_FILE = 1,
    CMD_PAGE_FILE = 2,
    CMD_DIALOG_PAGE_FILE = 3,
    CMD_BACKGROUND_IMAGE = 4
};

// A pending file request of the page store or the page engine; its creator
// allocates and frees it, the queue only holds the pointer.
struct CommandQueueItem
{
    qint64 transNo = 0;
    CmdRequestType type = CMD_TAB_ICON;
    ScadaPageData *pageData = nullptr;
    int tabIndex = -1;
    ScadaObject *object = nullptr;
};

} // namespace station

#endif
