#ifndef KAVO_MRTI_USER_ACTIVEALARMSMESSAGE_H
#define KAVO_MRTI_USER_ACTIVEALARMSMESSAGE_H

#include "msg/message.h"
#include "alarmdefinitions.h"
#include <QList>

namespace kavo {
namespace mRti {
namespace user {

// Id 20: the server's periodic list of the active alarms one user subscribes
// to; an empty list says none is active.
class ActiveAlarmsMessage : public msg::Message
{
public:
    ActiveAlarmsMessage();
    explicit ActiveAlarmsMessage(const msg::Message &message);
    ActiveAlarmsMessage(const ActiveAlarmsMessage &other);
    ActiveAlarmsMessage &operator=(const ActiveAlarmsMessage &other);
    ~ActiveAlarmsMessage() override;

    std::string toString() const override;

    quint16 getAlarmLevel() const { return mLevel; }
    void setAlarmLevel(unsigned short value);
    bool isMalformed() const { return mMalformed; }
    // Bytes of one record with empty strings.
    static constexpr int MinRecordSize = 46;

    QList<AlarmLog> getAlarmData() const { return mAlarmList; }
    // Appends a copy of every record; a sender builds a new message per list.
    void setAlarmData(const QList<AlarmLog *> &alarms);

protected:
    void writeParameters() override;
    void readParameters() override;

private:
    void dublicate(const ActiveAlarmsMessage &other);

    QList<AlarmLog> mAlarmList;
    quint16 mLevel = 0;
    bool mMalformed = false;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
