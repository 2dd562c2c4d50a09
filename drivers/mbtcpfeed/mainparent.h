#ifndef MBTCPFEED_MAINPARENT_H
#define MBTCPFEED_MAINPARENT_H

#include "modbusetiketitem.h"
#include "modbuspoller.h"

#include <QObject>
#include <QString>

class TcpClient;
class ModbusTcpMaster;

namespace mbtcpfeed {

class comm;

// Reads the channel ini once, builds the driver's objects and its poll plan,
// and starts the connection to the device.
class mainparent : public QObject
{
    Q_OBJECT
public:
    explicit mainparent(const QString &iniPath);
    ~mainparent() override;

    // Groups by unit and read function in the order of their first entry, each
    // cut into blocks; planEntries holds one entry per register or coil to read.
    static QList<pPollRtuItem_t> buildPollPlan(const QList<pEtiketModbusItem_t> &planEntries,
                                               const QList<pEtiketModbusItem_t> &tags);

    TcpClient *mClient = nullptr;
    ModbusTcpMaster *mTcpMaster = nullptr;
    comm *mComm = nullptr;
    modbusPoller *mPoller = nullptr;

public slots:
    void aboutToGo();
};

} // namespace mbtcpfeed

#endif
