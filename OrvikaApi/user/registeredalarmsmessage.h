#ifndef KAVO_MRTI_USER_REGISTEREDALARMSMESSAGE_H
#define KAVO_MRTI_USER_REGISTEREDALARMSMESSAGE_H

#include "msg/message.h"
#include "alarmdefinitions.h"
#include <QList>

namespace kavo {
namespace mRti {
namespace user {

// Id 26: every defined alarm, the answer to a registered alarms request.
class RegisteredAlarmsMessage : public msg::Message
{
public:
    RegisteredAlarmsMessage();
    explicit RegisteredAlarmsMessage(const msg::Message &message);
    RegisteredAlarmsMessage(const RegisteredAlarmsMessage &other);
    RegisteredAlarmsMessage &operator=(const RegisteredAlarmsMessage &other);
    ~RegisteredAlarmsMessage() override;

    std::string toString() const override;

    quint16 getAlarmLevel() const { return mLevel; }
    void setAlarmLevel(unsigned short value);
    bool isMalformed() const { return mMalformed; }
    // Bytes of one definition with empty strings.
    static constexpr int MinRecordSize = 47;

    QList<pAlarmItem_t> getAlarmData() const { return mAlarmList; }
    // Appends a copy of every definition; a sender builds a new message per list.
    void setAlarmData(const QList<pAlarmItem_t *> &alarms);

protected:
    void writeParameters() override;
    void readParameters() override;

private:
    void dublicate(const RegisteredAlarmsMessage &other);

    QList<pAlarmItem_t> mAlarmList;
    quint16 mLevel = 0;
    bool mMalformed = false;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
