#ifndef KAVO_MRTI_USER_CONNECTIONACCEPTEDMESSAGE_H
#define KAVO_MRTI_USER_CONNECTIONACCEPTEDMESSAGE_H

#include "msg/message.h"

#include <QString>

namespace kavo {
namespace mRti {
namespace user {

// Id 4: the server accepts a new session with the federate id, the library
// and server versions and the project name.
class ConnectionAcceptedMessage : public msg::Message
{
public:
    ConnectionAcceptedMessage();
    explicit ConnectionAcceptedMessage(const msg::Message &message);
    ConnectionAcceptedMessage(const ConnectionAcceptedMessage &other);
    ConnectionAcceptedMessage &operator=(const ConnectionAcceptedMessage &other);
    ~ConnectionAcceptedMessage() override;

    std::string toString() const override;

    short getFedId() const { return mFedId; }
    void setFedId(short id);
    short getKavoApiVersion() const { return mKavoApiVersion; }
    void setKavoApiVersion(short version);
    short getServerVersion() const { return mServerVersion; }
    void setServerVersion(short version);
    const QString &getProjectName() const { return mProjectName; }
    void setProjectName(const QString &name);

protected:
    void writeParameters() override;
    void readParameters() override;

private:
    void dublicate(const ConnectionAcceptedMessage &other);

    short mFedId = 0;
    short mKavoApiVersion = 0;
    short mServerVersion = 0;
    QString mProjectName;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
