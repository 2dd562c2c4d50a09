/*
 * Unit tests for the record types shared between programs and for the helpers that act on them,
 * run under Qt Test. Each slot ending in _data fills a table, and the matching test slot fetches
 * one row per run, so every row becomes its own case. The tag value codec is checked byte by byte
 * against hex strings and then read back. Record defaults are checked by constructing each record
 * over memory filled with a known pattern. RecordSender and RecordReceiver push each record type
 * through a queued, string-based connection into a worker thread, which shows the metatypes are
 * registered by name and that the values survive the copy.
 */
#include "definitions.h"
#include "recordmetatypes.h"
#include "rightscheck.h"
#include "serverparameters.h"
#include "subscriberlist.h"
#include "tagidcheck.h"
#include "tagvaluecodec.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>

// The record's size and field offsets are fixed at compile time, so a layout change stops the
// build instead of silently shifting bytes that the tests compare as a raw 24-byte block.
static_assert(sizeof(pEtiketItem_t) == 24, "tag value record is one 24-byte mirror slot");
// Id, Type, RxCount and ReadTime sit at 4-byte steps, and the 8-byte value buffer starts at 16 and
// ends exactly at 24, so the record has no padding.
static_assert(offsetof(pEtiketItem_t, Id) == 0 && offsetof(pEtiketItem_t, Type) == 4
                  && offsetof(pEtiketItem_t, RxCount) == 8 && offsetof(pEtiketItem_t, ReadTime) == 12
                  && offsetof(pEtiketItem_t, buffer) == 16,
              "tag value record offsets");

// Sends every record that crosses threads through queued signals.
class RecordSender : public QObject
{
    Q_OBJECT
signals:
    // Each signal carries one record by value; a queued connection must copy the argument into an
    // event, which needs the type registered as a metatype under this exact name.
    void user(UserData_t u);
    void alarmLog(AlarmLog a);
    void eventLog(EventLog e);
    void tagLog(TagLog t);
    void tagItem(pEtiketItem_t i);
};

// Lives in a worker thread; keeps what arrives and reports back.
class RecordReceiver : public QObject
{
    Q_OBJECT
public:
    // These hold the last value seen by each slot; the test thread reads them only after the
    // worker thread has been stopped and joined.
    UserData_t u;
    AlarmLog a;
    EventLog e;
    TagLog t;
    pEtiketItem_t i;
    // Holds the thread each slot ran in, indexed as the slots pass it to arrived: 0 user, 1 alarm
    // log, 2 event log, 3 tag log, 4 tag item; nullptr means that slot never ran.
    QThread *seenIn[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};

public slots:
    // Each slot stores its argument before reporting, so the stored record is complete before
    // received is emitted.
    void onUser(UserData_t v) { u = v; arrived(0); }
    void onAlarmLog(AlarmLog v) { a = v; arrived(1); }
    void onEventLog(EventLog v) { e = v; arrived(2); }
    void onTagLog(TagLog v) { t = v; arrived(3); }
    void onTagItem(pEtiketItem_t v) { i = v; arrived(4); }
signals:
    // Emitted from the worker thread once per arrival; the test counts it through an object that
    // lives in the test thread.
    void received(int which);

private:
    // Records the calling thread under the given index and then announces the arrival; which must
    // be 0 to 4 because it indexes seenIn.
    void arrived(int which)
    {
        seenIn[which] = QThread::currentThread();
        emit received(which);
    }
};

// QTest runs each private slot as a test; a slot named X_data supplies the rows for the slot X.
class TestRecords : public QObject
{
    Q_OBJECT
private slots:
    void codec_data();
    void codec();
    void codecUnknownType();
    void codecUsesLowByteOfStatusWord();
    void defaults();
    void noneFieldsAreZero();
    void copies();
    void queuedAcrossThreads();
    void rights_data();
    void rights();
    void rightBits_data();
    void rightBits();
    void tagIds_data();
    void tagIds();
    void subscribers_data();
    void subscribers();
};

// Each row gives a variable type, the value written, the expected eight bytes as hex, and the
// value and QVariant type read back. Plain types are big-endian and leave the unused bytes zero.
// INVERSE 16-bit types swap their two bytes, while wider INVERSE types keep each 16-bit word
// big-endian but reverse the order of the words.
void TestRecords::codec_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<QVariant>("readBack");

    const QVariant i64_1 = QVariant(qint64(0x0102030405060708LL));
    const QVariant u64_1 = QVariant(quint64(0xF102030405060708ULL));

    QTest::newRow("S16 -2") << int(E_VARIABLETYPE_S16) << QVariant(-2) << "FF FE 00 00 00 00 00 00" << QVariant(qint64(-2));
    // 70000 is 0x11170; only the low 16 bits, 0x1170, are kept, and they read back as 4464.
    QTest::newRow("S16 70000 wraps") << int(E_VARIABLETYPE_S16) << QVariant(70000) << "11 70 00 00 00 00 00 00" << QVariant(qint64(4464));
    QTest::newRow("U16 0x1234") << int(E_VARIABLETYPE_U16) << QVariant(0x1234) << "12 34 00 00 00 00 00 00" << QVariant(quint64(0x1234));
    // -1 written as U16 keeps 0xFFFF and reads back as the unsigned value 65535, not -1.
    QTest::newRow("U16 -1") << int(E_VARIABLETYPE_U16) << QVariant(-1) << "FF FF 00 00 00 00 00 00" << QVariant(quint64(0xFFFF));
    QTest::newRow("S32 -2") << int(E_VARIABLETYPE_S32) << QVariant(-2) << "FF FF FF FE 00 00 00 00" << QVariant(qint64(-2));
    QTest::newRow("U32") << int(E_VARIABLETYPE_U32) << QVariant(0x11223344) << "11 22 33 44 00 00 00 00" << QVariant(quint64(0x11223344));
    QTest::newRow("S64") << int(E_VARIABLETYPE_S64) << i64_1 << "01 02 03 04 05 06 07 08" << i64_1;
    // The top bit is set to show that U64 reads back as an unsigned 64-bit value rather than a
    // negative one.
    QTest::newRow("U64 top bit") << int(E_VARIABLETYPE_U64) << u64_1 << "F1 02 03 04 05 06 07 08" << u64_1;
    // In IEEE 754, single-precision 1.0 is 0x3F800000; it reads back as a float QVariant, not a
    // double.
    QTest::newRow("FLT 1.0") << int(E_VARIABLETYPE_FLT) << QVariant(1.0) << "3F 80 00 00 00 00 00 00" << QVariant(1.0f);
    QTest::newRow("DBL 1.0") << int(E_VARIABLETYPE_DBL) << QVariant(1.0) << "3F F0 00 00 00 00 00 00" << QVariant(1.0);
    QTest::newRow("INVERSE_S16 -2") << int(E_VARIABLETYPE_INVERSE_S16) << QVariant(-2) << "FE FF 00 00 00 00 00 00" << QVariant(qint64(-2));
    QTest::newRow("INVERSE_U16") << int(E_VARIABLETYPE_INVERSE_U16) << QVariant(0x1234) << "34 12 00 00 00 00 00 00" << QVariant(quint64(0x1234));
    // -0x11223344 is 0xEEDDCCBC in two's complement; with its two 16-bit words swapped it becomes
    // CC BC EE DD.
    QTest::newRow("INVERSE_S32") << int(E_VARIABLETYPE_INVERSE_S32) << QVariant(-0x11223344) << "CC BC EE DD 00 00 00 00" << QVariant(qint64(-0x11223344));
    QTest::newRow("INVERSE_U32") << int(E_VARIABLETYPE_INVERSE_U32) << QVariant(0x11223344) << "33 44 11 22 00 00 00 00" << QVariant(quint64(0x11223344));
    QTest::newRow("INVERSE_S64") << int(E_VARIABLETYPE_INVERSE_S64) << i64_1 << "07 08 05 06 03 04 01 02" << i64_1;
    QTest::newRow("INVERSE_U64") << int(E_VARIABLETYPE_INVERSE_U64) << u64_1 << "07 08 05 06 03 04 F1 02" << u64_1;
    QTest::newRow("INVERSE_FLT 1.0") << int(E_VARIABLETYPE_INVERSE_FLT) << QVariant(1.0) << "00 00 3F 80 00 00 00 00" << QVariant(1.0f);
    QTest::newRow("INVERSE_DBL 1.0") << int(E_VARIABLETYPE_INVERSE_DBL) << QVariant(1.0) << "00 00 00 00 00 00 3F F0" << QVariant(1.0);
    QTest::newRow("BOOLEAN true") << int(E_VARIABLETYPE_BOOLEAN) << QVariant(true) << "01 00 00 00 00 00 00 00" << QVariant(true);
    // Any nonzero value is written as a single 01 byte for BOOLEAN and reads back as true.
    QTest::newRow("BOOLEAN from 5") << int(E_VARIABLETYPE_BOOLEAN) << QVariant(5) << "01 00 00 00 00 00 00 00" << QVariant(true);
    QTest::newRow("BOOLEAN false") << int(E_VARIABLETYPE_BOOLEAN) << QVariant(false) << "00 00 00 00 00 00 00 00" << QVariant(false);
    // -7.9 is cut toward zero to -7 (0xFFFFFFF9), not rounded to -8.
    QTest::newRow("S32 from double cuts") << int(E_VARIABLETYPE_S32) << QVariant(-7.9) << "FF FF FF F9 00 00 00 00" << QVariant(qint64(-7));
}

// Writes one row's value into a buffer filled with 0xAA and compares all eight bytes. It then
// reads the value back with the same type. Finally it overwrites the bytes past valueSize with
// 0xFF and reads again, which shows the reader ignores those bytes.
void TestRecords::codec()
{
    QFETCH(int, type);
    QFETCH(QVariant, value);
    QFETCH(QString, bytes);
    QFETCH(QVariant, readBack);

    char buffer[8];
    std::memset(buffer, 0xAA, sizeof buffer); // unused bytes must come out 0
    QVERIFY(TagValueCodec::writeValue(type, value, buffer));
    QCOMPARE_HEX(QByteArray(buffer, 8), testsupport::fromHex(bytes.toLatin1().constData()));

    const QVariant read = TagValueCodec::readValue(type, buffer);
    // QVariant comparison can treat different numeric types as equal, so the type is checked on
    // its own first.
    QCOMPARE(read.userType(), readBack.userType());
    QCOMPARE(read, readBack);

    // Bytes a type does not use carry no meaning: a driver may leave junk there.
    const int used = TagValueCodec::valueSize(type);
    // If used were above 8, then 8 - used would wrap to a huge size_t in the memset below; the
    // lower bound rejects a type that claims no bytes.
    QVERIFY(used >= 1 && used <= 8);
    std::memset(buffer + used, 0xFF, size_t(8 - used));
    QCOMPARE(TagValueCodec::readValue(type, buffer), readBack);
}

// Types outside the known set, including negative ones, must make every codec call fail.
void TestRecords::codecUnknownType()
{
    char buffer[8];
    std::memset(buffer, 0x5A, sizeof buffer);
    for (int type : {17, 255, -1}) {
        QVERIFY(!TagValueCodec::writeValue(type, QVariant(1), buffer));
        // The 0x5A fill must survive a failed write, so nothing may be written before the type is
        // rejected.
        QCOMPARE_HEX(QByteArray(buffer, 8), QByteArray(8, 0x5A));
        QVERIFY(!TagValueCodec::readValue(type, buffer).isValid());
        bool ok = true;
        TagValueCodec::toDouble(type, buffer, &ok);
        QVERIFY(!ok);
    }
}

// ValueReceivedBit and StaleBit are set in Type, yet the item overloads still encode as
// INVERSE_U16, so these flag bits must not reach the type lookup.
void TestRecords::codecUsesLowByteOfStatusWord()
{
    pEtiketItem_t item;
    item.Type = pEtiketItem_t::ValueReceivedBit | pEtiketItem_t::StaleBit | E_VARIABLETYPE_INVERSE_U16;
    QVERIFY(TagValueCodec::writeValue(item, QVariant(0x1234)));
    QCOMPARE_HEX(QByteArray(item.buffer, 8), testsupport::fromHex("34 12 00 00 00 00 00 00"));
    QCOMPARE(TagValueCodec::toDouble(item), double(0x1234));

    // The flag is kept but the type beneath it is 17, which is unknown, so write and read both
    // fail; a flag cannot turn an unknown type into a known one.
    item.Type = pEtiketItem_t::ValueReceivedBit | 17;
    QVERIFY(!TagValueCodec::writeValue(item, QVariant(1)));
    QVERIFY(!TagValueCodec::readValue(item).isValid());
}

// Pins the default values of the channel, tag, alarm and alarm log records; ids and alarm log
// times default to -1 rather than 0.
void TestRecords::defaults()
{
    const pKanalDef_t ch;
    QCOMPARE(ch.Name, QStringLiteral("Channel0"));
    QCOMPARE(ch.Id, -1);
    QCOMPARE(ch.GroupID, -1);
    QCOMPARE(ch.Station, QStringLiteral(" "));
    QVERIFY(ch.Enabled);
    QCOMPARE(ch.ServerIP, QStringLiteral("127.0.0.1"));
    QCOMPARE(ch.ServerPORT, 1080u);
    QCOMPARE(ch.ListenPORT, 1081u);
    QCOMPARE(ch.FilterIP, QStringLiteral("0.0.0.0"));
    QCOMPARE(ch.Comport, 11u);
    QCOMPARE(ch.Baudrate, 115200u);
    QCOMPARE(ch.ResponseTimeout, 6000u);
    QCOMPARE(ch.FrameTimeout, 3000u);
    QCOMPARE(ch.ProtokolType, E_PROTOCOLTYPE_MODBUS_TCP);
    QVERIFY(ch.subTags.isEmpty());

    const pEtiketDef_t tag;
    QCOMPARE(tag.Name, QStringLiteral("Tag"));
    QCOMPARE(tag.DeviceAddress, QStringLiteral("1"));
    QCOMPARE(tag.VariableAddress, QStringLiteral("0"));
    QCOMPARE(int(tag.VariableType), 1);
    QVERIFY(tag.InitialProcess);
    QVERIFY(tag.Enabled);
    QCOMPARE(tag.PollFrequency, 1000);
    QCOMPARE(tag.VariableSize, 2);

    const pAlarmItem_t alarm;
    QCOMPARE(alarm.alarm_class, QStringLiteral("General"));
    QCOMPARE(int(alarm.ackrequired), 1);
    QCOMPARE(int(alarm.islogging), 1);
    QCOMPARE(int(alarm.enabled), 0);
    QCOMPARE(alarm.limit_tag_id, -1);
    QCOMPARE(alarm.limit_tag2_id, -1);
    QCOMPARE(alarm.tagID, -1);
    QCOMPARE(alarm.Id, -1);
    QCOMPARE(alarm.currentState, ALRM_STATE_IDLE);

    const AlarmLog log;
    // The trigger, acknowledge and recovery times all start at -1; the cross-thread test relies on
    // this when it reads back acktime.
    QCOMPARE(log.trigertime, qint64(-1));
    QCOMPARE(log.acktime, qint64(-1));
    QCOMPARE(log.recovtime, qint64(-1));
    QVERIFY(!log.mailSent);
}

// Checks that record fields with no other default come out zero after default construction. Each
// record is built with placement new over memory filled with 0xA5 and is then destroyed
// explicitly.
void TestRecords::noneFieldsAreZero()
{
    // Construct over garbage so that a field left uninitialised would show.
    alignas(pEtiketDef_t) unsigned char rawTag[sizeof(pEtiketDef_t)];
    std::memset(rawTag, 0xA5, sizeof rawTag);
    // Placement new reuses rawTag, and the record's QString members own heap data; the stack
    // buffer never runs a destructor by itself, so the explicit destructor call below is required.
    auto *tag = new (rawTag) pEtiketDef_t;
    QCOMPARE(tag->Id, 0);
    QCOMPARE(tag->Kanal_Id, 0);
    QCOMPARE(tag->ChannelType, 0);
    QCOMPARE(tag->LoggingMethod, 0);
    QCOMPARE(tag->LastLogValue, 0.0);
    QCOMPARE(tag->LatestChangeTime, qint64(0));
    QCOMPARE(int(tag->Protocolobjecttype), 0);
    tag->~pEtiketDef_t();

    alignas(TagLog) unsigned char rawLog[sizeof(TagLog)];
    std::memset(rawLog, 0xA5, sizeof rawLog);
    auto *tl = new (rawLog) TagLog;
    QCOMPARE(tl->taglog_id, 0);
    QCOMPARE(tl->tag_id, 0);
    QCOMPARE(tl->data_value, 0.0);
    QCOMPARE(tl->logtime, qint64(0));
    QCOMPARE(tl->logtime_str, qint64(0));
    tl->~TagLog();

    alignas(EventLog) unsigned char rawEvent[sizeof(EventLog)];
    std::memset(rawEvent, 0xA5, sizeof rawEvent);
    auto *ev = new (rawEvent) EventLog;
    QCOMPARE(ev->event_id, 0);
    QCOMPARE(ev->tag_id, 0);
    QCOMPARE(ev->logtime, qint64(0));
    ev->~EventLog();

    alignas(pEtiketItem_t) unsigned char rawItem[sizeof(pEtiketItem_t)];
    std::memset(rawItem, 0xA5, sizeof rawItem);
    auto *item = new (rawItem) pEtiketItem_t;
    // Every byte of the 24-byte item must be zero, the value buffer included, because receivers
    // compare items as raw bytes.
    QCOMPARE_HEX(QByteArray(reinterpret_cast<const char *>(rawItem), 24), QByteArray(24, 0));
    item->~pEtiketItem_t();

    // UserData_t is built in the normal way; only its integer and flag fields are checked.
    const UserData_t user;
    QCOMPARE(user.user_id, 0);
    QCOMPARE(user.rights, qint64(0));
    QCOMPARE(user.specialRoles, 0);
    QVERIFY(!user.active);
}

// Copying a tag keeps its values. Copying a channel copies the subTags pointers rather than the
// tags, so the copy shares the same tag objects and destroying it frees none of them.
void TestRecords::copies()
{
    pEtiketDef_t tag;
    tag.Id = 42;
    tag.LastLogTime = 1700000000123LL;
    tag.LastLogValue = 12.5;
    tag.ValueString = QStringLiteral("12.5");
    tag.InitialProcess = false;
    tag.LatestChangeTime = 1700000000999LL;
    const pEtiketDef_t tagCopy = tag;
    QCOMPARE(tagCopy.Id, 42);
    QCOMPARE(tagCopy.LastLogTime, tag.LastLogTime);
    QCOMPARE(tagCopy.LastLogValue, 12.5);
    QCOMPARE(tagCopy.ValueString, QStringLiteral("12.5"));
    QVERIFY(!tagCopy.InitialProcess);
    QCOMPARE(tagCopy.LatestChangeTime, tag.LatestChangeTime);

    pEtiketDef_t t1, t2;
    pKanalDef_t channel;
    // subTags holds pointers to tags that are owned here on the stack.
    channel.subTags << &t1 << &t2;
    {
        auto copy = std::make_unique<pKanalDef_t>(channel);
        QCOMPARE(copy->subTags.size(), 2);
        QCOMPARE(copy->subTags.at(0), &t1);
        QCOMPARE(copy->subTags.at(1), &t2);
    }
    // The copy is gone; the tags it referred to are untouched.
    t1.Name = QStringLiteral("still here");
    // Writing through t1 and reading through the original channel shows that the pointer still
    // reaches a live tag after the copy was destroyed.
    QCOMPARE(channel.subTags.at(0)->Name, QStringLiteral("still here"));
}

// Registers the record metatypes and sends one record of each type from this thread to a receiver
// in worker. It then checks that each record arrived intact and was handled in the worker thread.
void TestRecords::queuedAcrossThreads()
{
    registerRecordMetaTypes();
    // QMetaType::type looks a type up by its registered name; UnknownType means one type is
    // missing, and the string-based connections below would then fail.
    for (const char *name : {"UserData_t", "AlarmLog", "EventLog", "TagLog", "pEtiketItem_t"})
        QVERIFY2(QMetaType::type(name) != QMetaType::UnknownType, name);

    QThread worker;
    RecordSender sender;
    RecordReceiver receiver;
    // After the move, the receiver's slots run in the worker's event loop, so emissions from this
    // thread are delivered as queued calls.
    receiver.moveToThread(&worker);
    // String-based connections look the argument types up by name, as the
    // programs' queued signals between worker threads do.
    QVERIFY(connect(&sender, SIGNAL(user(UserData_t)), &receiver, SLOT(onUser(UserData_t))));
    QVERIFY(connect(&sender, SIGNAL(alarmLog(AlarmLog)), &receiver, SLOT(onAlarmLog(AlarmLog))));
    QVERIFY(connect(&sender, SIGNAL(eventLog(EventLog)), &receiver, SLOT(onEventLog(EventLog))));
    QVERIFY(connect(&sender, SIGNAL(tagLog(TagLog)), &receiver, SLOT(onTagLog(TagLog))));
    QVERIFY(connect(&sender, SIGNAL(tagItem(pEtiketItem_t)), &receiver, SLOT(onTagItem(pEtiketItem_t))));
    // Counted in this thread: a spy would be written by the worker while
    // this thread reads it.
    int arrived = 0;
    // The lambda is tied to here, which lives in this thread, so each increment is queued back and
    // runs while QTRY processes this thread's events.
    QObject here;
    connect(&receiver, &RecordReceiver::received, &here, [&arrived] { ++arrived; });
    // The worker starts only after every connection exists, so no emission can race with connect.
    worker.start();

    UserData_t u;
    u.user_id = 7;
    u.username = QStringLiteral("operatör");
    // The minimum qint64 has only the top bit set, which checks that the sign bit survives the
    // copy.
    u.rights = std::numeric_limits<qint64>::min();
    u.rights2 = 5;
    u.specialRoles = 4;
    AlarmLog a;
    a.alarm_id = 3;
    a.dataVal = 2.5;
    a.currentState = ALRM_STATE_ACKNOWLEDGED;
    a.trigertime = 1000;
    a.acknowledger = QStringLiteral("ayse");
    EventLog e;
    e.tag_id = 17;
    e.user_name = QStringLiteral("mehmet");
    e.logtime = 1700000000000LL;
    e.state_desc = QStringLiteral("0 -> 1");
    TagLog t;
    // 63999 is the largest id that tagIds accepts as valid.
    t.tag_id = 63999;
    t.data_value = -1.25;
    t.logtime = 1700000000001LL;
    pEtiketItem_t i;
    i.Id = 5;
    i.Type = pEtiketItem_t::ValueReceivedBit | E_VARIABLETYPE_DBL;
    i.RxCount = 99;
    i.ReadTime = 1700000000u;
    // Fills i.buffer with 3.75 encoded as DBL, so the raw comparison at the end also covers the
    // value bytes.
    TagValueCodec::writeValue(i, QVariant(3.75));

    emit sender.user(u);
    emit sender.alarmLog(a);
    emit sender.eventLog(e);
    emit sender.tagLog(t);
    emit sender.tagItem(i);
    // Waits up to HangMs while processing this thread's events, so the queued increments can run.
    QTRY_COMPARE_WITH_TIMEOUT(arrived, 5, testsupport::HangMs);
    // Stopping and joining the worker before reading the receiver's fields ensures the worker's
    // writes are finished and visible here.
    worker.quit();
    worker.wait();
    for (QThread *seen : receiver.seenIn)
        QCOMPARE(seen, &worker);

    QCOMPARE(receiver.u.user_id, 7);
    QCOMPARE(receiver.u.username, u.username);
    QCOMPARE(receiver.u.rights, u.rights);
    QCOMPARE(receiver.u.rights2, qint64(5));
    QCOMPARE(receiver.u.specialRoles, 4);
    QCOMPARE(receiver.a.alarm_id, 3);
    QCOMPARE(receiver.a.dataVal, 2.5);
    QCOMPARE(receiver.a.currentState, ALRM_STATE_ACKNOWLEDGED);
    QCOMPARE(receiver.a.trigertime, qint64(1000));
    // acktime was never set, so after the copy it must still hold the default -1.
    QCOMPARE(receiver.a.acktime, qint64(-1));
    QCOMPARE(receiver.a.acknowledger, QStringLiteral("ayse"));
    QCOMPARE(receiver.e.tag_id, 17);
    QCOMPARE(receiver.e.user_name, QStringLiteral("mehmet"));
    QCOMPARE(receiver.e.logtime, e.logtime);
    QCOMPARE(receiver.e.state_desc, e.state_desc);
    QCOMPARE(receiver.t.tag_id, 63999);
    QCOMPARE(receiver.t.data_value, -1.25);
    QCOMPARE(receiver.t.logtime, t.logtime);
    // The tag item is compared byte for byte across all 24 bytes fixed by the static asserts.
    QCOMPARE_HEX(QByteArray(reinterpret_cast<const char *>(&receiver.i), 24),
                 QByteArray(reinterpret_cast<const char *>(&i), 24));
}

// Each row gives the required bits in two 64-bit words, the held bits in two words, and the
// expected result. Every required bit must be held in the same word; extra held bits do not
// matter.
void TestRecords::rights_data()
{
    QTest::addColumn<qint64>("req1");
    QTest::addColumn<qint64>("req2");
    QTest::addColumn<qint64>("held1");
    QTest::addColumn<qint64>("held2");
    QTest::addColumn<bool>("granted");

    const qint64 bit63 = std::numeric_limits<qint64>::min();
    QTest::newRow("nothing required") << qint64(0) << qint64(0) << qint64(0) << qint64(0) << true;
    QTest::newRow("nothing required, anything held") << qint64(0) << qint64(0) << qint64(-1) << qint64(3) << true;
    QTest::newRow("exact") << qint64(0x5) << qint64(0) << qint64(0x5) << qint64(0) << true;
    QTest::newRow("superset held") << qint64(0x5) << qint64(0x2) << qint64(0xF) << qint64(0x3) << true;
    QTest::newRow("one bit missing") << qint64(0x5) << qint64(0) << qint64(0x4) << qint64(0) << false;
    // Holding one of the two required bits is refused, because all required bits are needed, not
    // just any of them.
    QTest::newRow("any bit is not enough") << qint64(0x3) << qint64(0) << qint64(0x1) << qint64(-1) << false;
    QTest::newRow("second word missing") << qint64(0) << qint64(0x8) << qint64(-1) << qint64(0x7) << false;
    // Bit 0 held only in the second word does not satisfy bit 0 required in the first word.
    QTest::newRow("words not mixed") << qint64(0x1) << qint64(0) << qint64(0) << qint64(0x1) << false;
    QTest::newRow("bit 63 held") << bit63 << qint64(0) << bit63 << qint64(0) << true;
    QTest::newRow("bit 63 missing") << bit63 << qint64(0) << qint64(std::numeric_limits<qint64>::max()) << qint64(0) << false;
    QTest::newRow("bit 63 of word 2") << qint64(0) << bit63 << qint64(0) << (bit63 | 1) << true;
    QTest::newRow("all required, all held") << qint64(-1) << qint64(-1) << qint64(-1) << qint64(-1) << true;
    // -2 lacks only bit 0 of the second word, and that alone is enough to refuse.
    QTest::newRow("all required, one short") << qint64(-1) << qint64(-1) << qint64(-1) << qint64(-2) << false;
}

void TestRecords::rights()
{
    QFETCH(qint64, req1);
    QFETCH(qint64, req2);
    QFETCH(qint64, held1);
    QFETCH(qint64, held2);
    QFETCH(bool, granted);
    QCOMPARE(RightsCheck::hasRights(req1, req2, held1, held2), granted);
}

// Right ids 1 to 64 map to bits 0 to 63 of the first word, and ids 65 to 128 map to bits 0 to 63
// of the second word. Id 64 is the sign bit, hence the minimum qint64. Ids 0 and 129 change
// nothing.
void TestRecords::rightBits_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<qint64>("word1");
    QTest::addColumn<qint64>("word2");

    QTest::newRow("1") << 1 << qint64(1) << qint64(0);
    QTest::newRow("64") << 64 << std::numeric_limits<qint64>::min() << qint64(0);
    QTest::newRow("65") << 65 << qint64(0) << qint64(1);
    QTest::newRow("128") << 128 << qint64(0) << std::numeric_limits<qint64>::min();
    QTest::newRow("0 ignored") << 0 << qint64(0) << qint64(0);
    QTest::newRow("129 ignored") << 129 << qint64(0) << qint64(0);
}

// Sets one right and checks both words. It then checks that hasRight agrees with the range 1 to
// 128. Finally it clears the right and expects both words to be zero again, which also holds for
// ids that set nothing.
void TestRecords::rightBits()
{
    QFETCH(int, id);
    QFETCH(qint64, word1);
    QFETCH(qint64, word2);
    qint64 w1 = 0, w2 = 0;
    RightsCheck::setRight(id, w1, w2);
    QCOMPARE(w1, word1);
    QCOMPARE(w2, word2);
    const bool valid = id >= 1 && id <= 128;
    QCOMPARE(RightsCheck::hasRight(id, w1, w2), valid);
    RightsCheck::setRight(id, w1, w2, false);
    QCOMPARE(w1, qint64(0));
    QCOMPARE(w2, qint64(0));
}

// Valid tag ids run from 0 to 63999; every negative id, and 64000 and above, are refused.
void TestRecords::tagIds_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<bool>("valid");
    QTest::newRow("placeholder -1") << qint64(-1) << false;
    QTest::newRow("int min") << qint64(std::numeric_limits<int>::min()) << false;
    QTest::newRow("0") << qint64(0) << true;
    QTest::newRow("63999") << qint64(63999) << true;
    QTest::newRow("64000") << qint64(64000) << false;
    // The all-ones 32-bit value widens without sign to 4294967295, so it must fail the upper
    // bound.
    QTest::newRow("uint32 max as read from a record") << qint64(0xFFFFFFFFu) << false;
}

void TestRecords::tagIds()
{
    QFETCH(qint64, id);
    QFETCH(bool, valid);
    QCOMPARE(TagIdCheck::isValidTagId(id), valid);
}

// These rows are text forms of subscriber id lists. Braces are optional, blanks around ids and
// commas are ignored, and any part that is not a whole integer is dropped.
void TestRecords::subscribers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("ids");
    QTest::newRow("model and file") << "{3,7}" << QList<int>{3, 7};
    QTest::newRow("alarm insertion") << "{3, 7}" << QList<int>{3, 7};
    QTest::newRow("subscription") << "{3 , 7}" << QList<int>{3, 7};
    QTest::newRow("postgres array text") << "{12,5,-1}" << QList<int>{12, 5, -1};
    QTest::newRow("one") << "{42}" << QList<int>{42};
    QTest::newRow("empty braces") << "{}" << QList<int>{};
    QTest::newRow("empty text") << "" << QList<int>{};
    QTest::newRow("blanks around") << "  { 3 ,7 }  " << QList<int>{3, 7};
    // abc, the empty part and 7x are each dropped, leaving 3 and 8.
    QTest::newRow("junk parts dropped") << "{3,abc,,7x,8}" << QList<int>{3, 8};
    QTest::newRow("no braces") << "3,7" << QList<int>{3, 7};
}

// Besides parsing each row, the test formats the expected ids with the default separator and with
// " , ", and checks that both parse back to the same list, the empty list included.
void TestRecords::subscribers()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, ids);
    QCOMPARE(SubscriberList::parse(text), ids);
    // what the writers produce reads back the same
    QCOMPARE(SubscriberList::parse(SubscriberList::format(ids)), ids);
    QCOMPARE(SubscriberList::parse(SubscriberList::format(ids, QStringLiteral(" , "))), ids);
}

// Runs the tests under a QCoreApplication, so no GUI is needed while event loops and queued calls
// still work.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
