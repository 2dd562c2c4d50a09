/*
 * Declares the connection request message: a char federate type id and a short kit id, each with a
 * getter and a setter that marks the frame stale. The message constructor decodes a received
 * frame, and the copy operations carry both fields.
 */
#ifndef KAVO_MRTI_USER_CONNECTIONREQUESTMESSAGE_H
#define KAVO_MRTI_USER_CONNECTIONREQUESTMESSAGE_H

#include "msg/message.h"

namespace kavo {
namespace mRti {
namespace user {

// Id 3: a station's answer to the first message; the server ignores it.
class ConnectionRequestMessage : public msg::Message
{
public:
    ConnectionRequestMessage();
    explicit ConnectionRequestMessage(const msg::Message &message);
    ConnectionRequestMessage(const ConnectionRequestMessage &other);
    ConnectionRequestMessage &operator=(const ConnectionRequestMessage &other);
    ~ConnectionRequestMessage() override;

    std::string toString() const override;

    char getFedTypeId() const { return mFedTypeId; }
    void setFedTypeId(char id);
    short getFedKitId() const { return mFedKitId; }
    void setFedKitId(short id);

protected:
    void writeParameters() override;
    void readParameters() override;

private:
    void dublicate(const ConnectionRequestMessage &other);

    // Travels as a single byte on the wire.
    char mFedTypeId = 0;
    short mFedKitId = 0;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
