/*
 * Builds the driver from the command line. Each argument after the program name is a channel ini,
 * which becomes a TCP client, a Modbus master and a comm object, and all channels share one
 * poller. Each channel's tags are split per register, gathered into one poll group per unit,
 * sorted and cut into read blocks that carry the indexes of the tags they answer. The poller
 * starts only after every channel is built, and each channel begins connecting once its groups
 * exist.
 */
#include "mainparent.h"

#include "comm.h"
#include "driverini.h"
#include "modbuspoller.h"
#include "modbuspollplan.h"
#include "modbustcpmaster.h"
#include "printout.h"
#include "sharedmemorylayout.h"
#include "tcpclient.h"

#include <QSettings>

#include <algorithm>
#include <limits>

namespace mbgroupfeed {

mainparent::mainparent(const QStringList &arguments)
{
    mPoller = new modbusPoller(this);
    printOut(QStringLiteral("Modbus Grup Driver 1.14 (Always connected)"));
    if (arguments.size() < 2) {
        printOut(QStringLiteral("Wrong Parameters"));
        // With no ini argument the poller is created but never started, so the driver idles.
        return;
    }
    for (int i = 1; i < arguments.size(); ++i) {
        printOut(QStringLiteral("Starting Kanal: %1").arg(arguments.at(i)));
        QSettings settings(arguments.at(i), QSettings::IniFormat);
        // The argument position is the channel index, so the first ini is channel 1.
        addChannel(i, settings);
    }
    mPoller->modbusPoller_start(mMasters);
}

mainparent::~mainparent()
{
    // Users before what they use.
    delete mPoller;
    // Each comm holds its master and each master holds its client, so comms go before masters and
    // masters go before clients.
    qDeleteAll(mComms);
    qDeleteAll(mMasters);
    qDeleteAll(mClients);
}

void mainparent::addChannel(int kanalIndex, QSettings &settings)
{
    const int intMax = std::numeric_limits<int>::max();
    settings.beginGroup(QString::fromLatin1(DriverIni::GroupKanal));
    const int port = readIniInt(settings, DriverIni::ServerPORT, 0, 0, 0xFFFF);
    const QString address = readIniText(settings, DriverIni::ServerIP).trimmed();
    // The response time-out is read with no bounds; any value under 10 is replaced by 850 ms
    // below.
    int responseTimeout = readIniInt(settings, DriverIni::ResponseTimeout, 0, std::numeric_limits<int>::min(), intMax);
    const int frameTimeout = readIniInt(settings, DriverIni::FrameTimeout, 0, 0, intMax);
    // 0: twice the response time-out (the server does not write the key)
    const int writeMaxAge = settings.contains(QString::fromLatin1(DriverIni::WriteMaxAge))
        ? readIniInt(settings, DriverIni::WriteMaxAge, 0, 0, intMax)
        : 0;
    settings.endGroup();

    auto *client = new TcpClient;
    auto *master = new ModbusTcpMaster(client);
    auto *channelComm = new comm(master);
    mClients << client;
    mMasters << master;
    mComms << channelComm;
    if (responseTimeout < 10)
        responseTimeout = 850;
    // Without a configured age, the queued-write age is twice the response time-out, computed in
    // 64 bits and capped at INT_MAX: 850 gives 1700.
    client->WriteMaxAge = writeMaxAge > 0 ? writeMaxAge : int(qMin(qint64(intMax), 2 * qint64(responseTimeout)));

    channelComm->ModbusEtiketList.clear();
    QList<pEtiketModbusItem_t> planEntries;
    for (const QString &child : pollItemGroups(settings)) {
        settings.beginGroup(QString::fromLatin1(DriverIni::GroupPollItem) + QLatin1Char('/') + child);
        const pEtiketModbusItem_t item = readModbusEtiketItem(settings);
        settings.endGroup();
        channelComm->ModbusEtiketList.append(item);
        // One plan entry per register: a tag at 100 with 3 registers adds 100, 101 and 102 for its
        // unit.
        for (int k = 0; k < item.NumberRegister; ++k) {
            pEtiketModbusItem_t entry = item;
            entry.StartAddress = u16_t(item.StartAddress + k);
            planEntries.append(entry);
        }
    }

    // One group per unit of this channel, in the order of its first register.
    const int firstGroup = mPoller->PollRtuItemList.size();
    auto groupOf = [this, firstGroup](u16_t unit) -> pPollRtuItem_t * {
        for (int g = firstGroup; g < mPoller->PollRtuItemList.size(); ++g) {
            if (mPoller->PollRtuItemList[g].RtuId == unit)
                return &mPoller->PollRtuItemList[g];
        }
        return nullptr;
    };
    for (const pEtiketModbusItem_t &entry : qAsConst(planEntries)) {
        pPollRtuItem_t *group = groupOf(entry.RtuId);
        if (!group) {
            pPollRtuItem_t added;
            added.RtuId = entry.RtuId;
            added.ModbusInterface = master;
            added.CommInterface = channelComm;
            added.ResponseTimeout = responseTimeout;
            added.FrameTimeout = frameTimeout;
            added.KanalIndex = kanalIndex;
            mPoller->PollRtuItemList.append(added);
            // The pointer into the list is used only within this iteration; groupOf searches again
            // for the next entry after any further appends.
            group = &mPoller->PollRtuItemList.last();
        }
        group->StartAddressList.append(entry.StartAddress);
    }

    const QList<pEtiketModbusItem_t> &tags = channelComm->ModbusEtiketList;
    for (int g = firstGroup; g < mPoller->PollRtuItemList.size(); ++g) {
        pPollRtuItem_t &group = mPoller->PollRtuItemList[g];
        std::sort(group.StartAddressList.begin(), group.StartAddressList.end());
        QVector<ModbusPollPlan::Block> blocks = ModbusPollPlan::cutBlocks(group.StartAddressList);
        QVector<int> members;
        for (int i = 0; i < tags.size(); ++i) {
            // Tags with no registers join no block.
            if (tags.at(i).RtuId == group.RtuId && tags.at(i).NumberRegister > 0) {
                members.append(i);
                ModbusPollPlan::coverTag(blocks, tags.at(i).StartAddress, tags.at(i).NumberRegister);
            }
        }
        for (const ModbusPollPlan::Block &b : qAsConst(blocks)) {
            pPollItem_t block;
            block.StartAddress = b.StartAddress;
            block.Length = b.Length;
            block.TagIndexes = ModbusPollPlan::tagsInBlock(b, tags, members);
            group.PollItemList.append(block);
        }
    }

    // Connecting starts last, once this channel's blocks are in the poller's list.
    client->connectToDevice(address, port);
}

} // namespace mbgroupfeed
