#ifndef SCADA_FAKEPLANTSERVER_H
#define SCADA_FAKEPLANTSERVER_H

#include "tagdefinitions.h"

#include "net/iacceptorerrorlistener.h"
#include "net/ifederateconnectedlistener.h"
#include "net/ifederatedisconnectedlistener.h"
#include "net/imessagereceivedlistener.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

namespace kavo {
namespace mRti {
namespace srvr {
class ClientAcceptor;
class ServerProcess;
} // namespace srvr
} // namespace mRti
} // namespace kavo

namespace testsupport {

// A stand-in for the plant server on loopback TLS (built-in certificate),
// in the test's own process: accepts stations, answers logins and tag requests
// from its own table, takes writes into that table and records every frame.
// It also sends what a real server never does (another protocol version,
// records with ids outside the table) for the station's error paths.
class FakePlantServer : public kavo::mRti::net::IFederateConnectedListener,
                        public kavo::mRti::net::IFederateDisconnectedListener,
                        public kavo::mRti::net::IMessageReceivedListener,
                        public kavo::mRti::net::IAcceptorErrorListener
{
public:
    struct Received
    {
        int id = 0;
        QByteArray frame;
    };

    FakePlantServer();
    ~FakePlantServer();

    // Listens on the given loopback port (a free one for 0); 0 on failure.
    int start(int port = 0);
    void stop();
    int port() const { return mPort; }

    // ---- answers ----
    short apiVersion = 101;
    QString projectName = QStringLiteral("Demo");
    QString userName = QStringLiteral("operator");
    QString password = QStringLiteral("secret");
    quint64 projectVersion = 1;
    qint64 rights = -1;
    qint64 rights2 = -1;
    int clientCfaultTimeout = 10;
    QString alarmsText, reportsText, webviewText;
    // While set nothing is answered (a stopped server).
    bool silent = false;
    // Tag states answered to tag requests; missing ids come back with Type -1.
    QHash<int, pEtiketItem_t> tags;
    // The project archive sent for a project data request, as file parts in
    // partOrder (indices; empty: in order), or whole when wholeArchive is set.
    bool answerProdat = true;
    QByteArray projectArchive;
    QList<int> partOrder;
    bool wholeArchive = false;
    // The next transfer carries a wrong checksum.
    bool corruptNextChecksum = false;
    // Files answered to file requests (type 3 parts), by requested name.
    QHash<QString, QByteArray> files;

    // ---- what arrived ----
    QList<Received> received;
    QList<QList<int>> tagRequests;
    QList<QPair<int, QByteArray>> writes;
    QList<Received> receivedWithId(int id) const;
    int sessionCount() const;

    // Sends a frame to every open session.
    void sendToStations(kavo::mRti::msg::Message &message);

    void onFederateConnected(kavo::mRti::srvr::ServerProcess *federate) override;
    void onFederateDisconnected(kavo::mRti::srvr::ServerProcess *federate) override;
    void onMessageReceived(kavo::mRti::srvr::ServerProcess *federate, kavo::mRti::msg::Message &message) override;
    void onInitializeMessage(kavo::mRti::srvr::ServerProcess *, kavo::mRti::msg::Message &) override {}
    void onAcceptorError(QAbstractSocket::SocketError) override {}

private:
    std::unique_ptr<kavo::mRti::srvr::ClientAcceptor> mAcceptor;
    QList<QPointer<kavo::mRti::srvr::ServerProcess>> mSessions;
    int mPort = 0;
};

} // namespace testsupport

#endif
