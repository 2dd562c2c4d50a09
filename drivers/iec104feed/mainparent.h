#ifndef IEC104FEED_MAINPARENT_H
#define IEC104FEED_MAINPARENT_H

#include <QObject>
#include <QString>

class TcpClient;

namespace iec104feed {

class comm;
class iec104Master;
class iec104Poller;

// The IEC 60870-5-104 driver: reads the channel ini once, builds the TCP
// client, the protocol master, the shared-memory client and the
// interrogation cycle, and connects to the outstation.
class mainparent : public QObject
{
    Q_OBJECT

public:
    explicit mainparent(const QString &iniPath);
    ~mainparent() override;

    TcpClient *mClient = nullptr;
    iec104Master *mMaster = nullptr;
    comm *mComm = nullptr;
    iec104Poller *mPoller = nullptr;

public slots:
    void aboutToGo();
};

} // namespace iec104feed

#endif
