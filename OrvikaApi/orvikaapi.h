#ifndef KAVO_MRTI_ORVIKAAPI_H
#define KAVO_MRTI_ORVIKAAPI_H

#include <QString>

namespace kavo {
namespace mRti {

namespace amb {
class Ambassador;
}
namespace srvr {
class ClientAcceptor;
class ServerProcess;
}
namespace user {
class ConnectionAcceptedMessage;
}

class OrvikaApiPrivate;

// Entry point of the messaging library: initialisation, the server's single
// client acceptor, the stations' connections and the protocol's reserved ids.
class OrvikaApi
{
public:
    static constexpr int SERVER_ID = 0;
    static constexpr int RECEIVER_ID_FOR_SUBSCRIBERS = -1;
    static constexpr int RECEIVER_ID_FOR_ALL_FEDERATES = -2;
    static constexpr int UNKNOWN_VALUE = -1;
    static constexpr int UNKNOWN_SENDER_ID = -1;
    static constexpr int UNKNOWN_RECEIVER_ID = -3;

    // Default TCP port of the server (a setting); below 1024, see README.md.
    static constexpr int DEFAULT_SERVER_PORT = 560;

    // Protocol version a server announces and a station requires.
    static constexpr int KAVO_API_VERSION = 101;

    static bool initialize();
    static void finalize();
    static amb::Ambassador *newAmbassador();
    static srvr::ClientAcceptor *newClientAcceptor();
    static void removeAcceptor();

    // "0.9.59" -> 959: the version text without its dots, as a number.
    static int serverVersionNumber(const QString &versionText);
    // The program's version text: the application's, else the build's.
    static QString serverVersionText();
    // The answer to a new session: its federate id, the protocol and server versions
    // and the project's name.
    static user::ConnectionAcceptedMessage connectionAcceptedFor(const srvr::ServerProcess *federate,
                                                                const QString &projectName);
    // A station goes on only with a server of its own protocol version.
    static bool isCompatible(const user::ConnectionAcceptedMessage &accepted);

private:
    static OrvikaApiPrivate *mData;
};

} // namespace mRti
} // namespace kavo

#endif
