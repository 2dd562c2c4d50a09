/*
 * Declares the joined-federate message, with a typed getter and setter for each of its five body
 * fields; the two protected overrides fix the wire layout.
 */
#ifndef KAVO_MRTI_USER_FEDERATECONNECTEDMESSAGE_H
#define KAVO_MRTI_USER_FEDERATECONNECTEDMESSAGE_H

#include "msg/message.h"

#include <string>

namespace kavo {
namespace mRti {
namespace user {

// Id 7: a federate joined; sent by no program.
class FederateConnectedMessage : public msg::Message
{
public:
    FederateConnectedMessage();
    // Explicit, so a plain msg::Message becomes this type only when the caller asks for it; the
    // body is decoded during construction.
    explicit FederateConnectedMessage(const msg::Message &message);
    FederateConnectedMessage(const FederateConnectedMessage &other);
    FederateConnectedMessage &operator=(const FederateConnectedMessage &other);
    ~FederateConnectedMessage() override;

    std::string toString() const override;

    int getFedNodeId() const { return mFedNodeId; }
    void setFedNodeId(int id);
    char getFedTypeId() const { return mFedTypeId; }
    void setFedTypeId(char id);
    short getFedId() const { return mFedId; }
    void setFedId(short id);
    short getFedKitId() const { return mFedKitId; }
    void setFedKitId(short id);
    // Returns a reference into the object, valid until setFedIP or destruction.
    const std::string &getFedIP() const { return mFedIP; }
    void setFedIP(const std::string &ip);

protected:
    void writeParameters() override;
    void readParameters() override;

private:
    void dublicate(const FederateConnectedMessage &other);

    int mFedNodeId = 0;
    // Held as a char and printed as a number by toString.
    char mFedTypeId = 0;
    short mFedId = 0;
    short mFedKitId = 0;
    std::string mFedIP;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
