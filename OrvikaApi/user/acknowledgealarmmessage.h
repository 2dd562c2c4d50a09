#ifndef KAVO_MRTI_USER_ACKNOWLEDGEALARMMESSAGE_H
#define KAVO_MRTI_USER_ACKNOWLEDGEALARMMESSAGE_H

#include "msg/message.h"
#include <string>

namespace kavo {
namespace mRti {
namespace user {

// Id 27: a station acknowledges one alarm with the operator's text (UTF-8,
// may be empty); the server sends no answer.
class AcknowledgeAlarmMessage : public msg::Message
{
public:
    AcknowledgeAlarmMessage();
    explicit AcknowledgeAlarmMessage(const msg::Message &message);
    AcknowledgeAlarmMessage(const AcknowledgeAlarmMessage &other);
    AcknowledgeAlarmMessage &operator=(const AcknowledgeAlarmMessage &other);
    ~AcknowledgeAlarmMessage() override;

    std::string toString() const override;

    int getAlarmID() const { return mAlarmID; }
    void setAlarmID(int value);
    const std::string &getAckMessage() const { return mAckMessage; }
    void setAckMessage(const std::string &value);

protected:
    void writeParameters() override;
    void readParameters() override;

private:
    void dublicate(const AcknowledgeAlarmMessage &other);

    int mAlarmID = 0;
    std::string mAckMessage;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
