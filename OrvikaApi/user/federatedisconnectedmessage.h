/*
 * Declares the left-federate message: four numeric body fields with getters and setters, and the
 * two overrides that fix their wire order.
 */
#ifndef KAVO_MRTI_USER_FEDERATEDISCONNECTEDMESSAGE_H
#define KAVO_MRTI_USER_FEDERATEDISCONNECTEDMESSAGE_H

#include "msg/message.h"

#include <string>

namespace kavo {
namespace mRti {
namespace user {

// Id 8: a federate left; sent by no program. The federate id goes before the type id, unlike id 7.
class FederateDisconnectedMessage : public msg::Message
{
public:
    FederateDisconnectedMessage();
    // Decodes the given frame's body during construction.
    explicit FederateDisconnectedMessage(const msg::Message &message);
    FederateDisconnectedMessage(const FederateDisconnectedMessage &other);
    FederateDisconnectedMessage &operator=(const FederateDisconnectedMessage &other);
    ~FederateDisconnectedMessage() override;

    std::string toString() const override;

    int getFedNodeId() const { return mFedNodeId; }
    void setFedNodeId(int id);
    char getFedTypeId() const { return mFedTypeId; }
    void setFedTypeId(char id);
    short getFedId() const { return mFedId; }
    void setFedId(short id);
    short getFedKitId() const { return mFedKitId; }
    void setFedKitId(short id);

protected:
    void writeParameters() override;
    void readParameters() override;

private:
    // Copies only the four body fields; the copy constructor and assignment call it after the base
    // copy.
    void dublicate(const FederateDisconnectedMessage &other);

    int mFedNodeId = 0;
    // Declared before mFedId although it goes on the wire after it; declaration order has no
    // effect on the layout.
    char mFedTypeId = 0;
    short mFedId = 0;
    short mFedKitId = 0;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
