#ifndef KAVO_MRTI_USER_FEDERATIONINFOREQUESTMESSAGE_H
#define KAVO_MRTI_USER_FEDERATIONINFOREQUESTMESSAGE_H

#include "msg/message.h"

namespace kavo {
namespace mRti {
namespace user {

// Id 9: asks for the federation's members; sent by no program.
// No body fields: the base class keeps whatever body a received frame had.
class FederationInfoRequestMessage : public msg::Message
{
public:
    FederationInfoRequestMessage();
    // Keeps the copied header; the frame is not decoded again.
    explicit FederationInfoRequestMessage(const msg::Message &message);
    FederationInfoRequestMessage(const FederationInfoRequestMessage &other) = default;
    FederationInfoRequestMessage &operator=(const FederationInfoRequestMessage &other) = default;
    ~FederationInfoRequestMessage() override;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
