/*
 * Encodes and decodes the list of active alarm records followed by an alarm level. writeParameters
 * and readParameters use the same field order: count, per-record fields, then level. A decoded
 * count the body cannot hold leaves an empty list and sets mMalformed. Copies carry the list,
 * level, and flag.
 */
#include "activealarmsmessage.h"

#include "bodycodec.h"
#include "msgid.h"

namespace kavo {
namespace mRti {
namespace user {

ActiveAlarmsMessage::ActiveAlarmsMessage()
{
    mMsgId = ACTIVEALARMS_STATE_MESSAGE;
    mName = "ActiveAlarmsMessage";
}

ActiveAlarmsMessage::ActiveAlarmsMessage(const msg::Message &message)
    : msg::Message(message)
{
    mMsgId = ACTIVEALARMS_STATE_MESSAGE;
    mName = "ActiveAlarmsMessage";
    readMessage();
}

ActiveAlarmsMessage::ActiveAlarmsMessage(const ActiveAlarmsMessage &other)
    : msg::Message(other)
{
    dublicate(other);
}

ActiveAlarmsMessage &ActiveAlarmsMessage::operator=(const ActiveAlarmsMessage &other)
{
    if (this != &other) {
        msg::Message::operator=(other);
        dublicate(other);
    }
    return *this;
}

ActiveAlarmsMessage::~ActiveAlarmsMessage() = default;

// mMalformed is copied as well, so a copy of a bad decode still reports it.
void ActiveAlarmsMessage::dublicate(const ActiveAlarmsMessage &other)
{
    mAlarmList = other.mAlarmList;
    mLevel = other.mLevel;
    mMalformed = other.mMalformed;
}

std::string ActiveAlarmsMessage::toString() const
{
    return "Alarms Count: " + std::to_string(mAlarmList.size());
}

void ActiveAlarmsMessage::setAlarmLevel(unsigned short value)
{
    mLevel = value;
    mIsBufferReady = false;
}

// Null entries are skipped, and each record is copied into the list.
void ActiveAlarmsMessage::setAlarmData(const QList<AlarmLog *> &alarms)
{
    for (const AlarmLog *a : alarms) {
        if (a)
            mAlarmList.append(*a);
    }
    mIsBufferReady = false;
}

// The level follows the whole list, so a reader must consume every record before reaching it.
void ActiveAlarmsMessage::writeParameters()
{
    mBuffer->writeInt(mAlarmList.size());
    for (const AlarmLog &a : mAlarmList) {
        // Per record: ids, value, state as a short, the three times, then the two strings.
        // readParameters mirrors this order.
        mBuffer->writeInt(a.alarmlog_id);
        mBuffer->writeInt(a.alarm_id);
        mBuffer->writeDouble(a.dataVal);
        mBuffer->writeShort(int(a.currentState));
        mBuffer->writeLong(a.trigertime);
        mBuffer->writeLong(a.acktime);
        mBuffer->writeLong(a.recovtime);
        BodyCodec::writeString(*mBuffer, a.acknowledger);
        BodyCodec::writeString(*mBuffer, a.ackmessage);
    }
    mBuffer->writeShort(mLevel);
}

// Cleared first, so a malformed body leaves an empty list and the previous level.
void ActiveAlarmsMessage::readParameters()
{
    mAlarmList.clear();
    mMalformed = false;
    const int n = BodyCodec::readListCount(*mBuffer, MinRecordSize);
    if (n < 0) {
        mMalformed = true; // a count the body cannot hold: the list is dropped
        return;
    }
    // Safe to reserve because readListCount has already bounded n against the body.
    mAlarmList.reserve(n);
    for (int i = 0; i < n; ++i) {
        AlarmLog a;
        a.alarmlog_id = mBuffer->readInt();
        a.alarm_id = mBuffer->readInt();
        a.dataVal = mBuffer->readDouble();
        a.currentState = AlarmState(mBuffer->readShort());
        a.trigertime = mBuffer->readLong();
        a.acktime = mBuffer->readLong();
        a.recovtime = mBuffer->readLong();
        a.acknowledger = BodyCodec::readString(*mBuffer);
        a.ackmessage = BodyCodec::readString(*mBuffer);
        mAlarmList.append(a);
    }
    // Read as a signed short and cast back to quint16, restoring values above 32767 written by
    // writeShort.
    mLevel = quint16(mBuffer->readShort());
}

} // namespace user
} // namespace mRti
} // namespace kavo
