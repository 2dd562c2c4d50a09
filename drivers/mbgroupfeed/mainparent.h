#ifndef MBGROUPFEED_MAINPARENT_H
#define MBGROUPFEED_MAINPARENT_H

#include <QList>
#include <QObject>
#include <QStringList>

class QSettings;

namespace mbgroupfeed {

class TcpClient;
class ModbusTcpMaster;
class comm;
class modbusPoller;

// Builds one connection, master and shared-memory client per channel ini
// (channel index 1, 2, 3 ... in argument order) and one poller over all.
class mainparent : public QObject
{
    Q_OBJECT
public:
    explicit mainparent(const QStringList &arguments);
    ~mainparent() override;

    modbusPoller *mPoller = nullptr;
    QList<TcpClient *> mClients;
    QList<ModbusTcpMaster *> mMasters;
    QList<comm *> mComms;

private:
    void addChannel(int kanalIndex, QSettings &settings);
};

} // namespace mbgroupfeed

#endif
