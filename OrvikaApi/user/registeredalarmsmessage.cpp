/*
 * Sends the alarm definitions as a count, then one record per alarm in a fixed field order, then a
 * 16-bit alarm level. setAlarmData copies each non-null definition and appends it to what the list
 * already holds. readParameters clears the list first and rebuilds it. If BodyCodec::readListCount
 * rejects the count against MinRecordSize, the list stays empty and mMalformed is set; copies
 * carry that flag along.
 */
#include "registeredalarmsmessage.h"

#include "bodycodec.h"
#include "msgid.h"

namespace kavo {
namespace mRti {
namespace user {

RegisteredAlarmsMessage::RegisteredAlarmsMessage()
{
    mMsgId = REGISTEREDALARMS_STATE_MESSAGE;
    mName = "RegisteredAlarmsMessage";
}

RegisteredAlarmsMessage::RegisteredAlarmsMessage(const msg::Message &message)
    : msg::Message(message)
{
    mMsgId = REGISTEREDALARMS_STATE_MESSAGE;
    mName = "RegisteredAlarmsMessage";
    readMessage();
}

RegisteredAlarmsMessage::RegisteredAlarmsMessage(const RegisteredAlarmsMessage &other)
    : msg::Message(other)
{
    dublicate(other);
}

RegisteredAlarmsMessage &RegisteredAlarmsMessage::operator=(const RegisteredAlarmsMessage &other)
{
    if (this != &other) {
        msg::Message::operator=(other);
        dublicate(other);
    }
    return *this;
}

RegisteredAlarmsMessage::~RegisteredAlarmsMessage() = default;

void RegisteredAlarmsMessage::dublicate(const RegisteredAlarmsMessage &other)
{
    mAlarmList = other.mAlarmList;
    mLevel = other.mLevel;
    mMalformed = other.mMalformed;
}

std::string RegisteredAlarmsMessage::toString() const
{
    return "Alarms Count: " + std::to_string(mAlarmList.size());
}

void RegisteredAlarmsMessage::setAlarmLevel(unsigned short value)
{
    mLevel = value;
    mIsBufferReady = false;
}

void RegisteredAlarmsMessage::setAlarmData(const QList<pAlarmItem_t *> &alarms)
{
    // Null pointers are skipped, so the list can end up shorter than the input.
    for (const pAlarmItem_t *a : alarms) {
        if (a)
            mAlarmList.append(*a);
    }
    mIsBufferReady = false;
}

void RegisteredAlarmsMessage::writeParameters()
{
    // The count comes first so the reader knows how many records follow.
    mBuffer->writeInt(mAlarmList.size());
    for (const pAlarmItem_t &a : mAlarmList) {
        mBuffer->writeInt(a.Id);
        BodyCodec::writeString(*mBuffer, a.alarm_name);
        BodyCodec::writeString(*mBuffer, a.alarm_desc);
        BodyCodec::writeString(*mBuffer, a.alarm_class);
        // the three flags travel widened to 16 bits
        mBuffer->writeShort(a.enabled);
        mBuffer->writeShort(a.ackrequired);
        mBuffer->writeShort(a.islogging);
        mBuffer->writeInt(a.tagID);
        mBuffer->writeByte(a.alarm_type);
        mBuffer->writeByte(a.alarm_level);
        mBuffer->writeByte(a.comp_type);
        mBuffer->writeDouble(a.limitVal);
        mBuffer->writeDouble(a.checkVal1);
        mBuffer->writeDouble(a.checkVal2);
    }
    // The level comes after all records, so the reader reaches it only after reading every record.
    mBuffer->writeShort(mLevel);
}

void RegisteredAlarmsMessage::readParameters()
{
    mAlarmList.clear();
    mMalformed = false;
    // The minimum record size lets a count be weighed against the remaining body; at 47 bytes a
    // record, a count of 3 needs at least 141 bytes.
    const int n = BodyCodec::readListCount(*mBuffer, MinRecordSize);
    if (n < 0) {
        mMalformed = true; // a count the body cannot hold: the list is dropped
        // Returning here also skips the level, so mLevel keeps its earlier value.
        return;
    }
    mAlarmList.reserve(n);
    for (int i = 0; i < n; ++i) {
        pAlarmItem_t a; // fields that do not travel keep the record's defaults
        a.Id = mBuffer->readInt();
        a.alarm_name = BodyCodec::readString(*mBuffer);
        a.alarm_desc = BodyCodec::readString(*mBuffer);
        a.alarm_class = BodyCodec::readString(*mBuffer);
        // The short is narrowed to qint8, so only its low byte survives; 0x0101 reads as 1.
        a.enabled = qint8(mBuffer->readShort());
        a.ackrequired = qint8(mBuffer->readShort());
        a.islogging = qint8(mBuffer->readShort());
        a.tagID = mBuffer->readInt();
        a.alarm_type = qint8(mBuffer->readByte());
        a.alarm_level = qint8(mBuffer->readByte());
        a.comp_type = qint8(mBuffer->readByte());
        a.limitVal = mBuffer->readDouble();
        a.checkVal1 = mBuffer->readDouble();
        a.checkVal2 = mBuffer->readDouble();
        mAlarmList.append(a);
    }
    mLevel = quint16(mBuffer->readShort());
}

} // namespace user
} // namespace mRti
} // namespace kavo
