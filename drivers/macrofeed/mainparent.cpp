/*
 * Builds the macro driver from the channel ini: first the cycle period from the channel group,
 * then one macro item per poll item group. Each item gets an ScaMacro interpreter and is
 * registered with the tag value bus. The bus and the poller are created first because each item
 * needs the bus, and the poller's cycle runs the items it finds on that bus.
 */
#include "mainparent.h"

#include "driverini.h"
#include "modbuspoller.h"
#include "printout.h"
#include "scamacro.h"
#include "sharedmemorylayout.h"
#include "tagidcheck.h"
#include "tagvaluebus/comm.h"

#include <QSettings>

#include <limits>

namespace macrofeed {

mainparent::mainparent(const QString &iniPath)
{
    mComm = new tagvaluebus::comm(tagvaluebus::comm::OwnCommands::Apply, this);
    mPoller = new modbusPoller(this, mComm);

    const int intMax = std::numeric_limits<int>::max();
    QSettings settings(iniPath, QSettings::IniFormat);
    settings.beginGroup(QString::fromLatin1(DriverIni::GroupKanal));
    mPoller->FrameTimeout = readIniInt(settings, DriverIni::FrameTimeout, 0, 0, intMax);
    settings.endGroup();

    for (const QString &child : pollItemGroups(settings)) {
        settings.beginGroup(QString::fromLatin1(DriverIni::GroupPollItem) + QLatin1Char('/') + child);
        auto item = std::make_unique<pEtiketMacroItem_t>();
        item->EtiketId = quint32(readIniInt(settings, DriverIni::EtiketId, 0, 0, intMax));
        item->EtiketMacro = readIniText(settings, DriverIni::EtiketMacro);
        const int deviceAddress = readIniInt(settings, DriverIni::DeviceAddress, 0, std::numeric_limits<int>::min(), intMax);
        const int variableAddress = readIniInt(settings, DriverIni::VariableAddress, 0, std::numeric_limits<int>::min(), intMax);
        const int variableType = readIniInt(settings, DriverIni::VariableType, 0, std::numeric_limits<int>::min(), intMax);
        settings.endGroup();

        // An id outside the tag mirror is only reported; the item is still built and appended.
        if (!TagIdCheck::isValidTagId(item->EtiketId))
            printOut(QStringLiteral("PollItem %1: tag id %2 is outside the tag mirror").arg(child).arg(item->EtiketId));
        // Device and variable address 0 select a macro that runs every cycle, and variable
        // addresses 500 to 630 with variable type 11 give type 1. Anything else, such as device 1
        // with variable 0, gives type 2, and the cycle never runs types 1 and 2.
        if (deviceAddress == 0 && variableAddress == 0) {
            item->MacroType = 0;
        } else if (variableAddress >= 500 && variableAddress <= 630 && variableType == 11) {
            item->MacroType = 1;
        } else {
            item->MacroType = 2;
            printOut(QStringLiteral("MacroItem->MacroType = 2"));
        }
        item->bus = mComm;
        item->macro = new ScaMacro(item.get(), this);
        // The bus gets a plain pointer; moving the unique_ptr into mItems keeps the item at the
        // same address.
        mComm->appendItem(item.get());
        mItems.push_back(std::move(item));
    }
}

mainparent::~mainparent()
{
    // the cycle and the bus before the items they point at
    delete mPoller;
    delete mComm;
}

} // namespace macrofeed
