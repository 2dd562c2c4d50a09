#ifndef KAVO_MRTI_USER_ACTIVEALARMSREQUESTMESSAGE_H
#define KAVO_MRTI_USER_ACTIVEALARMSREQUESTMESSAGE_H

#include "msg/message.h"

namespace kavo {
namespace mRti {
namespace user {

// Id 19: request for the active alarms; it has no effect and no program sends it.
class ActiveAlarmsRequestMessage : public msg::Message
{
public:
    ActiveAlarmsRequestMessage();
    explicit ActiveAlarmsRequestMessage(const msg::Message &message);
    ActiveAlarmsRequestMessage(const ActiveAlarmsRequestMessage &other) = default;
    ActiveAlarmsRequestMessage &operator=(const ActiveAlarmsRequestMessage &other) = default;
    ~ActiveAlarmsRequestMessage() override;

    std::string toString() const override;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
