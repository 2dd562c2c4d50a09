#ifndef KAVO_MRTI_USER_REGISTEREDALARMSREQUESTMESSAGE_H
#define KAVO_MRTI_USER_REGISTEREDALARMSREQUESTMESSAGE_H

#include "msg/message.h"

namespace kavo {
namespace mRti {
namespace user {

// Id 25: request for every defined alarm; no program sends it.
class RegisteredAlarmsRequestMessage : public msg::Message
{
public:
    RegisteredAlarmsRequestMessage();
    explicit RegisteredAlarmsRequestMessage(const msg::Message &message);
    RegisteredAlarmsRequestMessage(const RegisteredAlarmsRequestMessage &other) = default;
    RegisteredAlarmsRequestMessage &operator=(const RegisteredAlarmsRequestMessage &other) = default;
    ~RegisteredAlarmsRequestMessage() override;

    std::string toString() const override;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
