/*
 * Builds the driver from one ini file. The TCP client, master, comm and poller are created in that
 * order, each later one taking the earlier ones. The channel group supplies port, address and
 * frame timeout; each poll item group becomes one entry of the tag list, with printed warnings for
 * tag ids outside the mirror or value types that differ from the tag's. Only then is the
 * connection started; destruction disconnects first and deletes the users before what they use.
 */
#include "mainparent.h"

#include "comm.h"
#include "driverini.h"
#include "iec104master.h"
#include "iec104poller.h"
#include "iec10xasdu.h"
#include "printout.h"
#include "sharedmemorylayout.h"
#include "tagidcheck.h"
#include "tcpclient.h"

#include <QSettings>

#include <limits>

namespace iec104feed {

mainparent::mainparent(const QString &iniPath)
{
    printOut(QStringLiteral("iec104feed_v0.1  Started with ini file: %1").arg(iniPath));

    mClient = new TcpClient(this);
    // this driver also traces every connection attempt and every completed write
    connect(mClient->ClientSocket, &QAbstractSocket::stateChanged, this, [this](QAbstractSocket::SocketState s) {
        if (s == QAbstractSocket::ConnectingState)
            printOut(QStringLiteral("connectToDevice: ") + mClient->RemoteIP);
    });
    connect(mClient->ClientSocket, &QTcpSocket::bytesWritten, this,
            [] { printOut(QStringLiteral(" callback_bytesWritten")); });
    mMaster = new iec104Master(mClient, this);
    mComm = new comm(this, mMaster);
    mPoller = new iec104Poller(this, mClient, mMaster, mComm);

    // The frame timeout gets no lower bound here; setPeriod raises anything below 1000 ms to 1000.
    const int intMax = std::numeric_limits<int>::max();
    QSettings settings(iniPath, QSettings::IniFormat);
    settings.beginGroup(QString::fromLatin1(DriverIni::GroupKanal));
    const int port = readIniInt(settings, DriverIni::ServerPORT, 0, 0, 0xFFFF);
    const QString address = readIniText(settings, DriverIni::ServerIP).trimmed();
    mPoller->setPeriod(readIniInt(settings, DriverIni::FrameTimeout, 0, std::numeric_limits<int>::min(), intMax));
    settings.endGroup();

    for (const QString &child : pollItemGroups(settings)) {
        settings.beginGroup(QString::fromLatin1(DriverIni::GroupPollItem) + QLatin1Char('/') + child);
        pEtiketIec104Item_t item;
        item.etiketId = u32_t(readIniInt(settings, DriverIni::EtiketId, 0, 0, intMax));
        item.IOA = u32_t(readIniInt(settings, DriverIni::VariableAddress, 0, 0, 0xFFFFFF));
        item.Type = u16_t(readIniInt(settings, DriverIni::VariableType, 0, 0, 255));
        settings.endGroup();
        // The item is appended before the checks below, which only print and never drop it.
        mComm->Iec104EtiketList.append(item);

        // values go in as four big-endian octets of the type group's kind
        if (!TagIdCheck::isValidTagId(qint64(item.etiketId))) {
            printOut(QStringLiteral("PollItem %1: tag id %2 is outside the tag mirror").arg(child).arg(item.etiketId));
        } else if (const pEtiketItem_t *slot = mComm->segments.tagSlot(qint64(item.etiketId))) {
            const int expected = iec10x_type_to_scadatype(item.Type);
            // An expected type of 0 means no value type is known for this IEC type, so no
            // comparison is made.
            if (expected != 0 && slot->variableType() != expected)
                printOut(QStringLiteral("Etiket[%1]: IEC type %2 is written as value type %3, the tag is of type %4")
                             .arg(item.etiketId).arg(item.Type).arg(expected).arg(slot->variableType()));
        }
    }

    // Connecting comes last, after the tag list and the poll period are complete.
    mClient->connectToDevice(address, port);
}

mainparent::~mainparent()
{
    // Disconnecting first closes the socket while master, comm and poller still exist.
    aboutToGo();
    // users before what they use; the TCP client goes with this object's children
    delete mPoller;
    delete mComm;
    delete mMaster;
}

void mainparent::aboutToGo()
{
    mClient->disconnectFromDevice();
}

} // namespace iec104feed
