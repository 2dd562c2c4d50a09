/*
 * Builds the driver. It creates the TCP client, Modbus master, comm and poller in that order, each
 * taking the one before. It reads the channel group for the connection and timing settings. Then
 * it reads each PollItem group into a tag, settles its function code and sortId, and expands it
 * into one plan entry per register, plus one more for a boolean. buildPollPlan groups those
 * entries by sortId, has ModbusPollPlan cut each group's sorted addresses into read blocks, and
 * attaches the tags each block can carry. The connection is started last, once the plan is in
 * place.
 */
#include "mainparent.h"

#include "comm.h"
#include "driverini.h"
#include "modbuspollplan.h"
#include "modbustcpmaster.h"
#include "printout.h"
#include "sharedmemorylayout.h"
#include "tcpclient.h"

#include <QSettings>

#include <algorithm>

#include <limits>

namespace mbtcpfeed {

mainparent::mainparent(const QString &iniPath)
{
    printOut(QStringLiteral("mbtcpfeed_v1.3  Started with ini file: %1").arg(iniPath));

    mClient = new TcpClient(this);
    mTcpMaster = new ModbusTcpMaster(mClient);
    mComm = new comm(this, mTcpMaster);
    mPoller = new modbusPoller(this, mTcpMaster, mComm);
    mPoller->m_fileName = iniPath;

    QSettings settings(iniPath, QSettings::IniFormat);
    const int intMax = std::numeric_limits<int>::max();
    settings.beginGroup(QString::fromLatin1(DriverIni::GroupKanal));
    // Port 0 to 65535; missing or bad text gives 0.
    const int port = readIniInt(settings, DriverIni::ServerPORT, 0, 0, 0xFFFF);
    const QString address = readIniText(settings, DriverIni::ServerIP).trimmed();
    // Any int is accepted here so the check below sees it: missing (0), negative or up to 9
    // becomes 850; "1000" stays 1000.
    int responseTimeout = readIniInt(settings, DriverIni::ResponseTimeout, 0, std::numeric_limits<int>::min(), intMax);
    if (responseTimeout <= 9)
        responseTimeout = 850;
    mPoller->ResponseTimeout = responseTimeout;
    // 0, the default, makes the poller send the next request at once instead of waiting on its
    // scan-rate timer.
    mPoller->FrameTimeout = readIniInt(settings, DriverIni::FrameTimeout, 0, 0, intMax);
    settings.endGroup();

    mComm->ModbusEtiketList.clear();
    QList<pEtiketModbusItem_t> planEntries;
    for (const QString &child : pollItemGroups(settings)) {
        settings.beginGroup(QString::fromLatin1(DriverIni::GroupPollItem) + QLatin1Char('/') + child);
        pEtiketModbusItem_t item = readModbusEtiketItem(settings);
        settings.endGroup();

        // A boolean always reads coils (function 1); any other tag whose code is not 1, 3 or 4
        // reads holding registers (3).
        if (item.Type == E_VARIABLETYPE_BOOLEAN)
            item.FunctionCode = 1;
        if (item.FunctionCode != 1 && item.FunctionCode != 3 && item.FunctionCode != 4)
            item.FunctionCode = 3;
        // Example: function 3, unit 7 gives 3 * 256 + 7 = 775; tags share a group exactly when
        // their sortIds are equal.
        item.sortId = u16_t(item.FunctionCode * 256 + item.RtuId);
        item.RxCountTracker = 0;
        mComm->ModbusEtiketList.append(item);

        // A boolean gets one entry at StartAddress besides the loop below, so it is planned even
        // with NumberRegister 0.
        if (item.Type == E_VARIABLETYPE_BOOLEAN)
            planEntries.append(item);
        // Example: StartAddress 100 with NumberRegister 3 gives entries 100, 101 and 102; the u16
        // cast wraps 65535 + 1 to 0.
        for (int k = 0; k < item.NumberRegister; ++k) {
            pEtiketModbusItem_t entry = item;
            entry.StartAddress = u16_t(item.StartAddress + k);
            planEntries.append(entry);
        }
    }
    // The full tag list is passed so each block's TagIndexes are positions in comm's
    // ModbusEtiketList, which the poller reads by index.
    mPoller->PollRtuItemList = buildPollPlan(planEntries, mComm->ModbusEtiketList);

    mClient->connectToDevice(address, port);
}

mainparent::~mainparent()
{
    // Disconnects before the objects that use the client are deleted.
    aboutToGo();
    // Users before what they use; the TCP client goes with this object's children.
    delete mPoller;
    delete mComm;
    delete mTcpMaster;
}

void mainparent::aboutToGo()
{
    mClient->disconnectFromDevice();
}

QList<pPollRtuItem_t> mainparent::buildPollPlan(const QList<pEtiketModbusItem_t> &planEntries,
                                                const QList<pEtiketModbusItem_t> &tags)
{
    QList<pPollRtuItem_t> groups;
    // Linear search that returns a pointer into groups; the first loop uses the result only as a
    // test before appending, and the second uses it after all appends are done.
    auto groupOf = [&groups](u16_t sortId) -> pPollRtuItem_t * {
        for (pPollRtuItem_t &group : groups) {
            if (group.SortId == sortId)
                return &group;
        }
        return nullptr;
    };
    for (const pEtiketModbusItem_t &entry : planEntries) {
        // Groups appear in the order of their first plan entry.
        if (!groupOf(entry.sortId)) {
            pPollRtuItem_t group;
            group.RtuId = entry.RtuId;
            group.SortId = entry.sortId;
            group.Type = entry.Type;
            group.FunctionCode = entry.FunctionCode;
            groups.append(group);
        }
    }
    for (const pEtiketModbusItem_t &entry : planEntries)
        groupOf(entry.sortId)->StartAddressList.append(entry.StartAddress);

    for (pPollRtuItem_t &group : groups) {
        // Sorted first, since cutBlocks receives the addresses in ascending order.
        std::sort(group.StartAddressList.begin(), group.StartAddressList.end());
        QVector<ModbusPollPlan::Block> blocks = ModbusPollPlan::cutBlocks(group.StartAddressList);
        const bool coils = group.FunctionCode == 1;
        QVector<int> members; // the tags an answer of this group can carry
        for (int i = 0; i < tags.size(); ++i) {
            const pEtiketModbusItem_t &tag = tags.at(i);
            if (tag.sortId != group.SortId)
                continue;
            // A coil group takes its boolean tags; a register group takes tags with at least one
            // register, each passed to coverTag with its full register range.
            if (coils ? tag.Type == E_VARIABLETYPE_BOOLEAN : tag.NumberRegister > 0) {
                members.append(i);
                if (!coils)
                    ModbusPollPlan::coverTag(blocks, tag.StartAddress, tag.NumberRegister);
            }
        }
        // One poll item per block, read with the group's function code.
        for (const ModbusPollPlan::Block &b : qAsConst(blocks)) {
            pPollItem_t block;
            block.StartAddress = b.StartAddress;
            block.Length = b.Length;
            block.FunctionCode = group.FunctionCode;
            block.TagIndexes = ModbusPollPlan::tagsInBlock(b, tags, members);
            group.PollItemList.append(block);
        }
    }
    return groups;
}

} // namespace mbtcpfeed
