/*
 * Qt Test suite that pins down the wire format of the user-level messages and how they behave when
 * read back. Most slots fill a message through its setters, compare `bodyOf` against a hex string
 * of little-endian fields, then rebuild the message with `roundTrip` and check every getter. Other
 * slots feed hand-made bodies through `received` to check what the parsers do with cut-short
 * bodies, counts larger than the body, odd value sizes and copies. Each `_data` slot supplies the
 * rows for the slot of the same name. Wherever a parser is expected to log a debug line, the test
 * registers `QTest::ignoreMessage` before the parse, and Qt Test fails the test if that line never
 * arrives.
 */
#include "buffer/bufferfactory.h"
#include "msg/message.h"
#include "tagvaluecodec.h"
#include "messagetestsupport.h"
#include "testsupport.h"
#include "user/bodycodec.h"
#include "user/clockupdatemessage.h"
#include "user/connectionacceptedmessage.h"
#include "user/connectionrequestmessage.h"
#include "user/datawriteackmessage.h"
#include "user/datawriterequestmessage.h"
#include "user/errorinfomessage.h"
#include "user/federateconnectedmessage.h"
#include "user/federatedisconnectedmessage.h"
#include "user/federationinforequestmessage.h"
#include "user/federationinforesponsemessage.h"
#include "user/firstmessage.h"
#include "user/msgid.h"
#include "user/tagrequestmessage.h"
#include "user/tagstatemessage.h"
#include "user/tagstaterecords.h"

#include <QtEndian>
#include <QtTest>

#include <cstring>
#include <memory>

using kavo::mRti::msg::Message;
using namespace kavo::mRti::user;

namespace {

using testsupport::bodyOf;
using testsupport::frameOf;

// A received message as the parser hands it over: a frame with the given id and body.
Message received(int id, const QByteArray &body)
{
    // Every fake frame gets the same header bytes. `bodylessKeepHeader` relies on them: it reads
    // them back as receiver 1, node 7 and time 1234.
    return testsupport::frameWithBody(id, body, testsupport::fromHex("00 00 01 00 07 00 00 00 D2 04 00 00 00 00 00 00"));
}

// Returns a new T built by `testsupport::received` from the sent message. Assertions on the result
// therefore check what the parser reads back, not the fields the sender was given.
template <typename T>
T roundTrip(T &sent)
{
    return testsupport::received<T>(sent);
}

// Builds one tag record for the tag-state tests. Its four 32-bit fields plus 8 value bytes are the
// 24 bytes the tests compare raw.
pEtiketItem_t record(quint32 id, quint32 type, quint32 rx, quint32 time, const char *hex)
{
    pEtiketItem_t r;
    r.Id = id;
    r.Type = type;
    r.RxCount = rx;
    r.ReadTime = time;
    const QByteArray value = testsupport::fromHex(hex);
    // Exactly eight bytes are copied, and every caller passes an eight-byte hex string.
    std::memcpy(r.buffer, value.constData(), 8);
    return r;
}

} // namespace

// Qt Test runs these private slots in the order they are declared, and feeds each `_data` slot's
// rows to the slot of the same name.
class TestUserMessages : public QObject
{
    Q_OBJECT
private slots:
    void idsAndNames();
    void connectionAcceptedGolden();
    void connectionAcceptedCountsUtf8Bytes();
    void connectionAcceptedCopy();
    void federationBodies_data();
    void federationBodies();
    void connectionMessagesRoundTrip();
    void federationInfoResponse();
    void bodylessKeepHeader();
    void tagState();
    void tagStateEndByteIsNoBody();
    void tagRequest();
    void dataWrite();
    void dataWriteAck();
    void setterAfterFramingReframes();
    void truncatedBodies();
    void countsBeyondBody_data();
    void countsBeyondBody();
    void tagStateValueCount_data();
    void tagStateValueCount();
    void tagStateInPlace_data();
    void tagStateInPlace();
    void dataWriteValueCount_data();
    void dataWriteValueCount();
    void bodyCodecLongStringCut();
    void bodyCodecCounts_data();
    void bodyCodecCounts();
};

// For each message class, checks that its id, its name and byte 5 of its frame agree.
void TestUserMessages::idsAndNames()
{
    struct Row
    {
        // Held by pointer to the base class, so `getMsgId` and `getName` are called through
        // `Message`.
        std::unique_ptr<Message> msg;
        int id;
        const char *name;
    };
    Row rows[] = {
        {std::make_unique<FirstMessage>(), FIRST_MESSAGE, "FirstMessage"},
        {std::make_unique<ClockUpdateMessage>(), CLOCK_UPDATE_MESSAGE, "ClockUpdateMessage"},
        {std::make_unique<ConnectionRequestMessage>(), CONNECTION_REQUEST_MESSAGE, "ConnectionRequestMessage"},
        {std::make_unique<ConnectionAcceptedMessage>(), CONNECTION_ACCEPTED_MESSAGE, "ConnectionAcceptedMessage"},
        {std::make_unique<ErrorInfoMessage>(), ERROR_INFO_MESSAGE, "ErrorInfoMessage"},
        {std::make_unique<FederateConnectedMessage>(), FEDERATE_CONNECTED_MESSAGE, "FederateConnectedMessage"},
        {std::make_unique<FederateDisconnectedMessage>(), FEDERATE_DISCONNECTED_MESSAGE, "FederateDisconnectedMessage"},
        {std::make_unique<FederationInfoRequestMessage>(), FEDERATION_INFO_REQUEST_MESSAGE, "FederationInfoRequestMessage"},
        {std::make_unique<FederationInfoResponseMessage>(), FEDERATION_INFO_RESPONSE_MESSAGE, "FederationInfoResponseMessage"},
        {std::make_unique<TagStateMessage>(), TAG_STATE_MESSAGE, "TagStateMessage"},
        {std::make_unique<TagRequestMessage>(), TAG_REQUEST_MESSAGE, "TagRequestMessage"},
        {std::make_unique<DataWriteRequestMessage>(), DATAWRITE_REQUEST_MESSAGE, "DataWriteRequestMessage"},
        {std::make_unique<DataWriteAckMessage>(), DATAWRITE_ACK_MESSAGE, "DataWriteAckMessage"},
    };
    for (Row &row : rows) {
        QCOMPARE(row.msg->getMsgId(), row.id);
        QCOMPARE(QString::fromStdString(row.msg->getName()), QString::fromLatin1(row.name));
        // the id travels in the frame
        const QByteArray frame = frameOf(*row.msg);
        // Read as an unsigned byte so that ids above 127 would not compare as negative.
        QCOMPARE(int(quint8(frame.at(5))), row.id);
    }
    // These ids have no class in this suite, but their numbers are still fixed.
    QCOMPARE(int(KEEP_ALIVE_MESSAGE), 5);
    QCOMPARE(int(TEST_MESSAGE), 11);
    QCOMPARE(int(GENEL_DURUM_MESSAGE), 13);
    QCOMPARE(int(FILE_REQUEST_MESSAGE), 39);
}

// Layout: fed id, API version and server version as 2-byte shorts (101 becomes 65 00, 959 becomes
// BF 03), then a 2-byte length and the name bytes.
void TestUserMessages::connectionAcceptedGolden()
{
    ConnectionAcceptedMessage m;
    m.setFedId(3);
    m.setKavoApiVersion(101);
    m.setServerVersion(959);
    m.setProjectName(QStringLiteral("Demo"));
    QCOMPARE_HEX(bodyOf(m), testsupport::fromHex("03 00 65 00 BF 03 04 00 44 65 6D 6F"));
    // 36 bytes is the 24-byte bodyless size seen in `bodylessKeepHeader` plus this 12-byte body.
    QCOMPARE(m.getBufferSize(), 36);
    // `toString` reports only the fed id, so it is not a check of the other fields.
    QCOMPARE(QString::fromStdString(m.toString()), QStringLiteral("FedId: 3"));

    const ConnectionAcceptedMessage back = roundTrip(m);
    QCOMPARE(back.getFedId(), short(3));
    QCOMPARE(back.getKavoApiVersion(), short(101));
    QCOMPARE(back.getServerVersion(), short(959));
    QCOMPARE(back.getProjectName(), QStringLiteral("Demo"));
}

// The length prefix counts encoded bytes, not characters: "Şişe" gives 06 00, not 04 00.
void TestUserMessages::connectionAcceptedCountsUtf8Bytes()
{
    ConnectionAcceptedMessage m;
    m.setProjectName(QStringLiteral("Şişe")); // 4 letters, 6 UTF-8 bytes
    QCOMPARE_HEX(bodyOf(m), testsupport::fromHex("00 00 00 00 00 00 06 00 C5 9E 69 C5 9F 65"));
    QCOMPARE(roundTrip(m).getProjectName(), QStringLiteral("Şişe"));
}

// Both the copy constructor and assignment must leave objects that stand alone. The source is
// destroyed before any check, so shared storage would show up as wrong values.
void TestUserMessages::connectionAcceptedCopy()
{
    auto source = std::make_unique<ConnectionAcceptedMessage>();
    source->setFedId(9);
    source->setKavoApiVersion(101);
    source->setServerVersion(12);
    source->setProjectName(QStringLiteral("plant"));
    const ConnectionAcceptedMessage copy(*source);
    ConnectionAcceptedMessage assigned;
    assigned = *source;
    source.reset();
    for (const ConnectionAcceptedMessage *m : {&copy, static_cast<const ConnectionAcceptedMessage *>(&assigned)}) {
        QCOMPARE(m->getFedId(), short(9));
        QCOMPARE(m->getKavoApiVersion(), short(101));
        QCOMPARE(m->getServerVersion(), short(12));
        QCOMPARE(m->getProjectName(), QStringLiteral("plant"));
    }
}

// The `kind` column only picks a branch (7 = connected, 8 = disconnected). The two layouts share
// fields but put the 1-byte type and the 2-byte federate id in opposite order, and only the
// connected message ends with a counted IP string.
void TestUserMessages::federationBodies_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("body");
    // node 0x01020304, type 7, federate 0x0506, kit 0x0809
    QTest::newRow("connected: type before federate") << 7 << "04 03 02 01 07 06 05 09 08 02 00 61 62";
    QTest::newRow("disconnected: federate before type") << 8 << "04 03 02 01 06 05 07 09 08";
}

// Gives both classes the same field values, so any difference in the expected hex comes from field
// order alone.
void TestUserMessages::federationBodies()
{
    QFETCH(int, kind);
    QFETCH(QString, body);
    const QByteArray expected = testsupport::fromHex(body.toLatin1().constData());
    if (kind == 7) {
        FederateConnectedMessage m;
        m.setFedNodeId(0x01020304);
        m.setFedTypeId(7);
        m.setFedId(0x0506);
        m.setFedKitId(0x0809);
        m.setFedIP("ab");
        QCOMPARE_HEX(bodyOf(m), expected);
        const FederateConnectedMessage back = roundTrip(m);
        QCOMPARE(back.getFedNodeId(), 0x01020304);
        QCOMPARE(int(back.getFedTypeId()), 7);
        QCOMPARE(back.getFedId(), short(0x0506));
        QCOMPARE(back.getFedKitId(), short(0x0809));
        QCOMPARE(back.getFedIP(), std::string("ab"));
        // The `toString` field order also differs between the two classes, and each matches its
        // own wire order.
        QCOMPARE(QString::fromStdString(back.toString()),
                 QStringLiteral("FedNodeId: 16909060, FedTypeId: 7, FedId: 1286, FedKitId: 2057, FedIP: ab"));
    } else {
        FederateDisconnectedMessage m;
        m.setFedNodeId(0x01020304);
        m.setFedTypeId(7);
        m.setFedId(0x0506);
        m.setFedKitId(0x0809);
        QCOMPARE_HEX(bodyOf(m), expected);
        const FederateDisconnectedMessage back = roundTrip(m);
        QCOMPARE(back.getFedNodeId(), 0x01020304);
        QCOMPARE(int(back.getFedTypeId()), 7);
        QCOMPARE(back.getFedId(), short(0x0506));
        QCOMPARE(back.getFedKitId(), short(0x0809));
        QCOMPARE(QString::fromStdString(back.toString()),
                 QStringLiteral("FedNodeId: 16909060, FedId: 1286, FedTypeId: 7, FedKitId: 2057"));
    }
}

// Three small bodies: the first message is a 2-byte length followed by the IP text. A connection
// request is a 1-byte type then a 2-byte kit, so -1 gives FF and FF FF. An error info is two
// single bytes.
void TestUserMessages::connectionMessagesRoundTrip()
{
    FirstMessage first;
    first.setFedIP("10.0.0.5");
    QCOMPARE_HEX(bodyOf(first), testsupport::fromHex("08 00 31 30 2E 30 2E 30 2E 35"));
    QCOMPARE(roundTrip(first).getFedIP(), std::string("10.0.0.5"));
    QCOMPARE(QString::fromStdString(first.toString()), QStringLiteral("FedIP: 10.0.0.5"));

    ConnectionRequestMessage request;
    request.setFedTypeId(-1);
    request.setFedKitId(-1);
    QCOMPARE_HEX(bodyOf(request), testsupport::fromHex("FF FF FF"));
    const ConnectionRequestMessage requestBack = roundTrip(request);
    QCOMPARE(int(requestBack.getFedTypeId()), -1);
    QCOMPARE(requestBack.getFedKitId(), short(-1));
    QCOMPARE(QString::fromStdString(request.toString()), QStringLiteral("FedTypeId: -1, FedKitId: -1"));

    ErrorInfoMessage error;
    error.setErrorTypeID(2);
    error.setErrorInfoID(9);
    QCOMPARE_HEX(bodyOf(error), testsupport::fromHex("02 09"));
    const ErrorInfoMessage errorBack = roundTrip(error);
    QCOMPARE(int(errorBack.getErrorTypeID()), 2);
    QCOMPARE(int(errorBack.getErrorInfoID()), 9);
    QCOMPARE(QString::fromStdString(error.toString()), QStringLiteral("ErrorTypeID: 2, ErrorInfoID: 9"));
}

// The response body is five counted arrays in a fixed order: 4-byte node ids, 1-byte type ids,
// 2-byte fed ids, kit ids, and counted IP strings. With nothing set it is five zero 2-byte counts,
// which makes ten zero bytes.
void TestUserMessages::federationInfoResponse()
{
    FederationInfoResponseMessage empty;
    QCOMPARE_HEX(bodyOf(empty), QByteArray(10, 0));

    FederationInfoResponseMessage m;
    m.setFedNodeIdCount(2);
    m.setFedNodeId(0, 100);
    m.setFedNodeId(1, -2);
    // Setting the count again to the same value must not clear the slots already filled.
    m.setFedNodeIdCount(2); // same count keeps the values
    QCOMPARE(m.getFedNodeId(1), -2);
    m.setFedTypeIdCount(1);
    m.setFedTypeId(0, 3);
    m.setFedIdCount(1);
    m.setFedId(0, 0x0102);
    m.setFedIPCount(2);
    m.setFedIP(0, "a");
    m.setFedIP(1, "bc");
    // An index outside the current count is dropped: "ignored" never appears in the body below.
    m.setFedIP(5, "ignored"); // outside the count
    // The kit-id array was never sized, so its count is 00 00. Each IP string carries its own
    // 2-byte length inside the IP array.
    QCOMPARE_HEX(bodyOf(m), testsupport::fromHex("02 00 64 00 00 00 FE FF FF FF"
                                                 " 01 00 03"
                                                 " 01 00 02 01"
                                                 " 00 00"
                                                 " 02 00 01 00 61 02 00 62 63"));
    QCOMPARE(QString::fromStdString(m.toString()),
             QStringLiteral("FedNodeId: {100,-2}, FedTypeId: {3}, FedId: {258}, FedKitId: {}, FedIP: {a,bc}"));

    const FederationInfoResponseMessage back = roundTrip(m);
    QCOMPARE(back.getFedNodeIdCount(), short(2));
    QCOMPARE(back.getFedNodeId(0), 100);
    QCOMPARE(back.getFedNodeId(1), -2);
    QCOMPARE(int(back.getFedTypeId(0)), 3);
    QCOMPARE(back.getFedId(0), short(0x0102));
    QCOMPARE(back.getFedKitIdCount(), short(0));
    QCOMPARE(back.getFedIP(1), std::string("bc"));

    // a copy owns its arrays
    auto source = std::make_unique<FederationInfoResponseMessage>(m);
    // The copy is taken from a heap object that is freed right after, so the copy's values can
    // only come from arrays of its own.
    FederationInfoResponseMessage copy(*source);
    source.reset();
    QCOMPARE(copy.getFedIP(0), std::string("a"));
    QCOMPARE(copy.getFedNodeId(1), -2);
}

// A message built from a received frame keeps that frame's header fields. Framing it again
// reproduces the original bytes, including the body bytes AA BB that this class does not read.
void TestUserMessages::bodylessKeepHeader()
{
    // A received clock update keeps the header it arrived with and is sent on unchanged.
    Message in = received(CLOCK_UPDATE_MESSAGE, testsupport::fromHex("AA BB"));
    const QByteArray original = frameOf(in);
    ClockUpdateMessage clock(in);
    QCOMPARE(clock.getMsgId(), int(CLOCK_UPDATE_MESSAGE));
    QCOMPARE(clock.getReceiverId(), 1);
    QCOMPARE(clock.getNodeId(), 7);
    QCOMPARE(clock.getTime(), qint64(1234));
    QCOMPARE_HEX(frameOf(clock), original);

    ClockUpdateMessage fresh;
    // 24 bytes is the frame size of a message with no body.
    QCOMPARE(fresh.getBufferSize(), 24);

    // Even with an empty body, the node id still comes from the received header.
    FederationInfoRequestMessage request(received(FEDERATION_INFO_REQUEST_MESSAGE, QByteArray()));
    QCOMPARE(request.getNodeId(), 7);
    QCOMPARE(request.getBufferSize(), 24);
}

// With no records the body is only the 4-byte count, and a round trip gives an empty list.
void TestUserMessages::tagState()
{
    TagStateMessage none;
    QCOMPARE_HEX(bodyOf(none), testsupport::fromHex("00 00 00 00"));
    QVERIFY(roundTrip(none).getTagData().isEmpty());

    const QList<pEtiketItem_t> records{
        record(0, 0x40000001, 1, 1700000000, "12 34 00 00 00 00 00 00"),
        record(63999, 0xC0000007, 0xFFFFFFFF, 0, "3F F0 00 00 00 00 00 00"),
        record(17, 16, 5, 7, "01 00 00 00 00 00 00 00"),
    };
    TagStateMessage m;
    m.setTagData(records);
    const QByteArray body = bodyOf(m);
    // Each wire record is four 4-byte fields, a 2-byte value count and 8 value bytes, 26 bytes in
    // all: 4 + 3 × 26 = 82.
    QCOMPARE(body.size(), 82);
    // The 30 bytes checked are the count 3 and the whole first record. The time 1700000000 is
    // 0x6553F100, so it appears as 00 F1 53 65, followed by the value count 08 00.
    QCOMPARE_HEX(body.left(30), testsupport::fromHex("03 00 00 00"
                                                     " 00 00 00 00 01 00 00 40 01 00 00 00 00 F1 53 65"
                                                     " 08 00 12 34 00 00 00 00 00 00"));
    QCOMPARE(QString::fromStdString(m.toString()), QStringLiteral("Tags Count: 3"));

    const TagStateMessage back = roundTrip(m);
    QVERIFY(!back.isMalformed());
    const QList<pEtiketItem_t> got = back.getTagData();
    QCOMPARE(got.size(), 3);
    // Each record is compared as its raw 24 bytes, so Id, Type, RxCount, ReadTime and the value
    // are all checked at once.
    for (int i = 0; i < 3; ++i)
        QCOMPARE_HEX(QByteArray(reinterpret_cast<const char *>(&got[i]), 24),
                     QByteArray(reinterpret_cast<const char *>(&records[i]), 24));
}

void TestUserMessages::tagStateEndByteIsNoBody()
{
    // the last record one value byte short: the end byte must not stand in for it
    TagStateMessage m;
    // One record whose value bytes are not all zero, so a missing value byte can be told apart
    // from one that is present.
    m.setTagData({record(5, 0x40000003, 1, 1, "00 07 00 00 00 00 00 00")});
    QByteArray frame = frameOf(m);
    // Removes the byte just before the last one in the frame, so the record's value comes up one
    // byte short.
    frame.remove(frame.size() - 2, 1);
    // Rewrites the 4-byte size at offset 1 to match the shortened frame. That way only the record
    // is short, not the length the header declares.
    qToLittleEndian<qint32>(frame.size() - Message::SizeOfMsgFrame, frame.data() + 1);
    Message received;
    received.setBuffer(frame.constData(), frame.size());
    const TagStateMessage back(received);
    QVERIFY(back.isMalformed());
    // Offset 16 is the start of the 8 value bytes in each 24-byte record. None of them may hold
    // the byte 0xEC.
    for (const pEtiketItem_t &item : back.getTagData())
        QVERIFY(QByteArray(reinterpret_cast<const char *>(&item) + 16, 8).count(char(0xEC)) == 0);
}

// Ids 0, 250, …, 63750: 256 of them make a 4-byte count plus 256 × 4 bytes, 1028 in all.
void TestUserMessages::tagRequest()
{
    QList<int> ids;
    for (int i = 0; i < 256; ++i)
        ids << i * 250;
    TagRequestMessage m;
    m.setTagIds(ids);
    const QByteArray body = bodyOf(m);
    QCOMPARE(body.size(), 1028);
    // The count 256 is 00 01 00 00, then the id 0, then 250 as FA 00 00 00.
    QCOMPARE_HEX(body.left(12), testsupport::fromHex("00 01 00 00 00 00 00 00 FA 00 00 00"));
    const TagRequestMessage back = roundTrip(m);
    QCOMPARE(back.getTagIds(), ids);
    QVERIFY(!back.isMalformed());

    TagRequestMessage five;
    // A negative id must survive the round trip, so ids are carried as signed 32-bit values.
    five.setTagIds({1, 2, 3, 4, -1});
    QCOMPARE(QString::fromStdString(five.toString()), QStringLiteral("Tags Count: 5"));
    QCOMPARE(roundTrip(five).getTagIds(), (QList<int>{1, 2, 3, 4, -1}));
}

void TestUserMessages::dataWrite()
{
    char value[8];
    // `TagValueCodec` fills the eight value bytes for the double 1.0. They reach the body
    // unchanged, as 3F F0 00 00 00 00 00 00.
    QVERIFY(TagValueCodec::writeValue(E_VARIABLETYPE_DBL, QVariant(1.0), value));
    DataWriteRequestMessage m;
    m.setTagID(17);
    m.setTransNumber(0);
    m.setData(value, 8);
    // Layout: a 4-byte tag id, a 4-byte transaction number, a 2-byte value count, then the value
    // bytes.
    QCOMPARE_HEX(bodyOf(m), testsupport::fromHex("11 00 00 00 00 00 00 00 08 00 3F F0 00 00 00 00 00 00"));
    QCOMPARE(QString::fromStdString(m.toString()), QStringLiteral("TagID: 17"));

    const DataWriteRequestMessage back = roundTrip(m);
    QCOMPARE(back.getTagID(), 17);
    QCOMPARE(back.getTransNumber(), 0);
    QVERIFY(back.hasValidValue());
    QCOMPARE(back.getDataSize(), short(8));
    QCOMPARE_HEX(QByteArray(back.getData(), 8), QByteArray(value, 8));

    // the copy keeps its own bytes
    auto source = std::make_unique<DataWriteRequestMessage>(m);
    const DataWriteRequestMessage copy(*source);
    source.reset();
    QCOMPARE_HEX(QByteArray(copy.getData(), copy.getDataSize()), QByteArray(value, 8));

    // With no data set the body ends with a zero count. On reading, that gives a null pointer,
    // size 0 and no valid value.
    DataWriteRequestMessage empty;
    empty.setTagID(17);
    QCOMPARE_HEX(bodyOf(empty), testsupport::fromHex("11 00 00 00 00 00 00 00 00 00"));
    const DataWriteRequestMessage emptyBack = roundTrip(empty);
    QVERIFY(emptyBack.getData() == nullptr);
    QCOMPARE(emptyBack.getDataSize(), short(0));
    QVERIFY(!emptyBack.hasValidValue());
}

// The transaction number is the whole body: one little-endian 32-bit value.
void TestUserMessages::dataWriteAck()
{
    DataWriteAckMessage m;
    m.setTransNumber(0x01020304);
    QCOMPARE_HEX(bodyOf(m), testsupport::fromHex("04 03 02 01"));
    QCOMPARE(roundTrip(m).getTransNumber(), 0x01020304);
    QCOMPARE(QString::fromStdString(m.toString()), QStringLiteral("TransNumber: 16909060"));
}

// Each setter must change the next frame, even after the message has been framed once.
void TestUserMessages::setterAfterFramingReframes()
{
    TagRequestMessage request;
    request.setTagIds({1});
    // The body is a 4-byte count plus 4 bytes per id: one id adds 8 bytes to the 24-byte frame,
    // two ids add 12.
    QCOMPARE(request.getBufferSize(), 24 + 8);
    request.setTagIds({1, 2});
    QCOMPARE(request.getBufferSize(), 24 + 12);

    ConnectionAcceptedMessage accepted;
    accepted.setProjectName(QStringLiteral("a"));
    // Frames with "a" first, so the round trip below shows that the later name "abc" reached the
    // new frame.
    frameOf(accepted);
    accepted.setProjectName(QStringLiteral("abc"));
    QCOMPARE(roundTrip(accepted).getProjectName(), QStringLiteral("abc"));

    DataWriteRequestMessage write;
    write.setTagID(1);
    frameOf(write);
    write.setTagID(2);
    QCOMPARE(roundTrip(write).getTagID(), 2);
}

// Each field read past the end of the body logs one assert line. `ignoreMessage` expects each line
// exactly, so there is one call per missing read, and all of them come before the constructor
// runs.
void TestUserMessages::truncatedBodies()
{
    // Only the federate id arrives: the rest reads as -1 and the text as empty.
    QTest::ignoreMessage(QtDebugMsg, "assert( hasReadableBytes(2) )");
    // The three lines match the API version, the server version and the name length, each a 2-byte
    // read.
    QTest::ignoreMessage(QtDebugMsg, "assert( hasReadableBytes(2) )");
    QTest::ignoreMessage(QtDebugMsg, "assert( hasReadableBytes(2) )");
    const ConnectionAcceptedMessage accepted(received(CONNECTION_ACCEPTED_MESSAGE, testsupport::fromHex("03 00")));
    QCOMPARE(accepted.getFedId(), short(3));
    QCOMPARE(accepted.getKavoApiVersion(), short(-1));
    QCOMPARE(accepted.getServerVersion(), short(-1));
    QVERIFY(accepted.getProjectName().isEmpty());

    // For the write request, the missing 4-byte transaction number leaves -1, and the missing
    // 2-byte value count leaves no data.
    QTest::ignoreMessage(QtDebugMsg, "assert( hasReadableBytes(4) )");
    QTest::ignoreMessage(QtDebugMsg, "assert( hasReadableBytes(2) )");
    const DataWriteRequestMessage write(received(DATAWRITE_REQUEST_MESSAGE, testsupport::fromHex("11 00 00 00")));
    QCOMPARE(write.getTagID(), 17);
    QCOMPARE(write.getTransNumber(), -1);
    QVERIFY(write.getData() == nullptr);
    QVERIFY(!write.hasValidValue());

    QTest::ignoreMessage(QtDebugMsg, "assert( hasReadableBytes(4) )");
    // An empty body fails the very first read, the 4-byte id count, so the list stays empty.
    const TagRequestMessage request(received(TAG_REQUEST_MESSAGE, QByteArray()));
    QVERIFY(request.getTagIds().isEmpty());
}

// Each row states a count larger than the bytes that follow it. The rows with 0x7FFFFFFF give a
// count far beyond any real body.
void TestUserMessages::countsBeyondBody_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("body");
    QTest::newRow("tag state: 2 records claimed, 1 sent")
        << int(TAG_STATE_MESSAGE)
        << "02 00 00 00 01 00 00 00 01 00 00 00 01 00 00 00 01 00 00 00 08 00 01 02 03 04 05 06 07 08";
    QTest::newRow("tag state: count 0x7FFFFFFF") << int(TAG_STATE_MESSAGE) << "FF FF FF 7F 00 00";
    QTest::newRow("tag request: 3 ids claimed, 2 sent") << int(TAG_REQUEST_MESSAGE) << "03 00 00 00 01 00 00 00 02 00 00 00";
    QTest::newRow("tag request: count 0x7FFFFFFF") << int(TAG_REQUEST_MESSAGE) << "FF FF FF 7F";
    // 30 75 is the count 30000, followed by a single 4-byte id.
    QTest::newRow("federation info: 30000 node ids claimed") << int(FEDERATION_INFO_RESPONSE_MESSAGE) << "30 75 01 00 00 00";
}

void TestUserMessages::countsBeyondBody()
{
    QFETCH(int, id);
    QFETCH(QString, body);
    const Message in = received(id, testsupport::fromHex(body.toLatin1().constData()));
    // The pattern matches any text, so exactly one debug line of any wording is expected.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(".*")); // the malformed-count line
    if (id == TAG_STATE_MESSAGE) {
        const TagStateMessage m(in);
        QVERIFY(m.getTagData().isEmpty());
        QVERIFY(m.isMalformed());
    } else if (id == TAG_REQUEST_MESSAGE) {
        const TagRequestMessage m(in);
        QVERIFY(m.getTagIds().isEmpty());
        QVERIFY(m.isMalformed());
    } else {
        // A response whose first count cannot be met ends with zero counts, including the IP count
        // that comes later in the body.
        const FederationInfoResponseMessage m(in);
        QCOMPARE(m.getFedNodeIdCount(), short(0));
        QCOMPARE(m.getFedIPCount(), short(0));
    }
}

// Each row is the value part of the first record: a 2-byte count, then the bytes. `stored` is what
// must end up in the record's 8-byte buffer.
void TestUserMessages::tagStateValueCount_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("malformed");
    QTest::newRow("12 bytes: first 8 kept")
        << "0C 00 01 02 03 04 05 06 07 08 09 0A 0B 0C" << "01 02 03 04 05 06 07 08" << false;
    QTest::newRow("3 bytes: zero-filled") << "03 00 01 02 03" << "01 02 03 00 00 00 00 00" << false;
    QTest::newRow("count 0") << "00 00" << "00 00 00 00 00 00 00 00" << false;
    QTest::newRow("count beyond body") << "40 00 01 02" << "00 00 00 00 00 00 00 00" << true;
}

// A longer value keeps its first 8 bytes and skips the rest, so the next record still starts at
// the right place. A shorter one is zero-filled.
void TestUserMessages::tagStateValueCount()
{
    QFETCH(QString, value);
    QFETCH(QString, stored);
    QFETCH(bool, malformed);
    // One record with an odd value, followed by a well-formed second record
    // whose value must not be disturbed; padding keeps the count check happy.
    QByteArray body = testsupport::fromHex("02 00 00 00 05 00 00 00 01 00 00 00 02 00 00 00 03 00 00 00");
    body += testsupport::fromHex(value.toLatin1().constData());
    // The well-formed second record is added only when the first one can be read through to its
    // end.
    if (!malformed)
        body += testsupport::fromHex("06 00 00 00 01 00 00 00 02 00 00 00 03 00 00 00 08 00 AA BB CC DD EE FF 11 22");
    while (body.size() < 4 + 2 * TagStateMessage::WireRecordSize)
        body += char(0);
    // every odd value count is reported in the log
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(".*"));

    const TagStateMessage m(received(TAG_STATE_MESSAGE, body));
    const QList<pEtiketItem_t> got = m.getTagData();
    QVERIFY(!got.isEmpty());
    QCOMPARE(got.at(0).Id, 5u);
    QCOMPARE_HEX(QByteArray(got.at(0).buffer, 8), testsupport::fromHex(stored.toLatin1().constData()));
    QCOMPARE(m.isMalformed(), malformed);
    if (!malformed) {
        QCOMPARE(got.size(), 2);
        QCOMPARE(got.at(1).Id, 6u);
        QCOMPARE_HEX(QByteArray(got.at(1).buffer, 8), testsupport::fromHex("AA BB CC DD EE FF 11 22"));
    } else {
        // When the value count goes past the body, the first record is still returned, with a
        // zeroed value, and the message is flagged malformed.
        QCOMPARE(got.size(), 1);
    }
}

// Bodies for `TagStateRecords`. `a` and `b` are the 16 bytes of record fields, and each is
// followed in a row by its value count and value bytes.
void TestUserMessages::tagStateInPlace_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("malformed");
    const QString a = "05 00 00 00 01 00 00 40 02 00 00 00 03 00 00 00";
    const QString b = "06 00 00 00 07 00 00 00 08 00 00 00 09 00 00 00";
    QTest::newRow("8-byte values") << "02 00 00 00 " + a + " 08 00 01 02 03 04 05 06 07 08 " + b
            + " 08 00 AA BB CC DD EE FF 11 22" << false;
    QTest::newRow("3 and 12 value bytes") << "02 00 00 00 " + a + " 03 00 01 02 03 " + b
            + " 0C 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 00 00 00 00 00 00 00 00 00 00 00 00" << false;
    // Nine records: counts are checked eight at a time. The sixth has no
    // value bytes, and read at the fixed places the later counts still look
    // like 8 (the values end in 08 00): this answer must not pass for the
    // fixed layout.
    QString nine = "09 00 00 00 ";
    // Even records use `a` and odd ones use `b`. Each gets the count 8 and eight bytes ending in
    // 08 00, except the sixth (i == 5), which gets the count 0 and no bytes.
    for (int i = 0; i < 9; ++i)
        nine += (i % 2 ? b : a) + (i == 5 ? " 00 00" : " 08 00 01 02 03 04 05 06 08 00");
    QTest::newRow("nine records, the sixth without value") << nine + " 00 00 00 00 00 00 00 00" << false;
    // A count of zero or below is not malformed and yields no records. Only a body too short to
    // hold the count is malformed.
    QTest::newRow("count 0") << "00 00 00 00" << false;
    QTest::newRow("negative count") << "FF FF FF FF" << false;
    QTest::newRow("no count") << "01 00" << true;
    QTest::newRow("count beyond body") << "02 00 00 00 " + a + " 08 00 01 02 03 04 05 06 07 08" << true;
    // The first record is whole; the second claims more bytes than are left:
    // nothing of the body may be taken.
    QTest::newRow("second record cut short") << "02 00 00 00 " + a + " 03 00 01 02 03 " + b
            + " 40 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12" << true;
    // A value count of FF FF (negative) marks the body malformed.
    QTest::newRow("negative value count") << "01 00 00 00 " + a + " FF FF 01 02 03 04 05 06 07 08" << true;
}

// The station reads tag answers in place; whatever it accepts must read as the
// message class reads it, and a damaged body must yield no record at all.
void TestUserMessages::tagStateInPlace()
{
    QFETCH(QString, body);
    QFETCH(bool, malformed);
    Message in = received(TAG_STATE_MESSAGE, testsupport::fromHex(body.toLatin1().constData()));
    // The reader is given the whole message buffer and its size, not just the body.
    const TagStateRecords records(in.getBuffer(), in.getBufferSize());
    QCOMPARE(records.isMalformed(), malformed);

    std::vector<pEtiketItem_t> got(16);
    int taken = 0;
    for (pEtiketItem_t &slot : got)
        std::memset(static_cast<void *>(&slot), 0x5A, sizeof slot); // value bytes must be written or zeroed
    // The callback hands out one slot per record and returns null once 16 are taken. `taken`
    // counts how many records asked for a slot.
    records.readInto([&](quint32) { return taken < 16 ? &got[size_t(taken++)] : nullptr; });
    if (malformed) {
        // A damaged body must not ask for even one slot, not even for records that are whole.
        QCOMPARE(taken, 0);
        return;
    }
    // The message class parses the same frame. The in-place reader must give the same records,
    // count and bytes.
    const QList<pEtiketItem_t> expected = TagStateMessage(in).getTagData();
    QCOMPARE(taken, expected.size());
    QCOMPARE(records.count(), expected.size());
    for (int i = 0; i < taken; ++i)
        QCOMPARE_HEX(QByteArray(reinterpret_cast<const char *>(&got[size_t(i)]), 24),
                     QByteArray(reinterpret_cast<const char *>(&expected[i]), 24));
}

// `size` is the data size expected after reading, and `valid` is whether the value counts as
// valid. Only exactly 8 bytes is valid.
void TestUserMessages::dataWriteValueCount_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("valid");
    QTest::newRow("8 bytes") << "08 00 01 02 03 04 05 06 07 08" << 8 << true;
    // Values of 4 or 9 bytes are kept at their own size but are not valid.
    QTest::newRow("4 bytes") << "04 00 01 02 03 04" << 4 << false;
    QTest::newRow("9 bytes") << "09 00 01 02 03 04 05 06 07 08 09" << 9 << false;
    QTest::newRow("count 0") << "00 00" << 0 << false;
    // A negative count, or one larger than the body, leaves size 0 and no data.
    QTest::newRow("negative count") << "FF FF 01 02" << 0 << false;
    QTest::newRow("count beyond body") << "08 00 01 02" << 0 << false;
}

void TestUserMessages::dataWriteValueCount()
{
    QFETCH(QString, value);
    QFETCH(int, size);
    QFETCH(bool, valid);
    // A tag id of 17 and a transaction number of 0 come before the value.
    QByteArray body = testsupport::fromHex("11 00 00 00 00 00 00 00");
    body += testsupport::fromHex(value.toLatin1().constData());
    // Only the negative and beyond-body rows log a line. Registering the ignore on other rows
    // would fail them, because the expected line would never arrive.
    if (value.startsWith(QLatin1String("FF")) || value == QLatin1String("08 00 01 02"))
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(".*"));
    const DataWriteRequestMessage m(received(DATAWRITE_REQUEST_MESSAGE, body));
    QCOMPARE(m.getTagID(), 17);
    QCOMPARE(int(m.getDataSize()), size);
    QCOMPARE(m.hasValidValue(), valid);
    // The data pointer is null exactly when the stored size is zero.
    QCOMPARE(m.getData() == nullptr, size == 0);
}

void TestUserMessages::bodyCodecLongStringCut()
{
    using kavo::core::buffer::AbstractDataBuffer;
    using kavo::core::buffer::BufferFactory;
    // 32,766 ASCII bytes then a 2-byte letter: the letter would end one byte
    // past the limit, so it is dropped whole rather than split.
    const QString text = QString(32766, QLatin1Char('a')) + QStringLiteral("\u015Fb");
    // The buffer starts at 64 bytes and is written with far more, so the string write must not
    // depend on that starting size.
    std::unique_ptr<AbstractDataBuffer> buf(BufferFactory::littleEndianBuffer(64));
    BodyCodec::writeString(*buf, text);
    // A 2-byte length plus 32766 bytes: the 2-byte letter and the "b" after it are both gone.
    QCOMPARE(buf->getWriterIndex(), 2 + 32766);
    QCOMPARE(buf->getShort(0), short(32766));
    QCOMPARE(BodyCodec::readString(*buf), QString(32766, QLatin1Char('a')));

    // exactly at the limit nothing is cut
    const QString full = QString(32765, QLatin1Char('a')) + QStringLiteral("\u015F");
    std::unique_ptr<AbstractDataBuffer> buf2(BufferFactory::littleEndianBuffer(64));
    BodyCodec::writeString(*buf2, full);
    QCOMPARE(BodyCodec::readString(*buf2), full);
}

// Each row holds raw bytes for one `BodyCodec` reader and the result expected from it.
void TestUserMessages::bodyCodecCounts_data()
{
    QTest::addColumn<int>("kind"); // 0 payload, 1 counted bytes, 2 list of 4-byte records
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<int>("expected"); // bytes or records read; -1 malformed
    // The payload reader uses a 4-byte size, and the counted-bytes reader a 2-byte one. Any size
    // below zero or past the remaining bytes reads as malformed.
    QTest::newRow("payload 3") << 0 << "03 00 00 00 41 42 43" << 3;
    QTest::newRow("payload 0") << 0 << "00 00 00 00" << 0;
    QTest::newRow("payload negative") << 0 << "FF FF FF FF 41" << -1;
    QTest::newRow("payload beyond body") << 0 << "00 00 00 40 41 42" << -1;
    QTest::newRow("payload size cut short") << 0 << "03 00" << -1;
    QTest::newRow("counted 2") << 1 << "02 00 41 42" << 2;
    // 00 80 read as a signed short is -32768.
    QTest::newRow("counted negative") << 1 << "00 80 41" << -1;
    QTest::newRow("counted beyond body") << 1 << "05 00 41 42" << -1;
    QTest::newRow("list 2 of 4") << 2 << "02 00 00 00 01 00 00 00 02 00 00 00" << 2;
    // A negative list count reads as 0 records, not as malformed.
    QTest::newRow("list negative is empty") << 2 << "FE FF FF FF" << 0;
    QTest::newRow("list one byte short") << 2 << "02 00 00 00 01 00 00 00 02 00 00" << -1;
    // 0x7FFFFFFF records of 4 bytes each, with only 4 bytes left.
    QTest::newRow("list int max") << 2 << "FF FF FF 7F 00 00 00 00" << -1;
}

void TestUserMessages::bodyCodecCounts()
{
    using kavo::core::buffer::AbstractDataBuffer;
    using kavo::core::buffer::BufferFactory;
    QFETCH(int, kind);
    QFETCH(QString, bytes);
    QFETCH(int, expected);
    const QByteArray raw = testsupport::fromHex(bytes.toLatin1().constData());
    std::unique_ptr<AbstractDataBuffer> buf(BufferFactory::littleEndianBuffer(32));
    // The raw bytes are written straight in, so the reader starts at their first byte.
    buf->writeBytes(raw.constData(), raw.size());
    if (expected < 0)
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(".*"));

    if (kind == 2) {
        // Returns the record count, or -1 when the count × the 4-byte record size does not fit in
        // what remains.
        QCOMPARE(BodyCodec::readListCount(*buf, 4), expected);
        return;
    }
    bool ok = false;
    const QByteArray got = kind == 0 ? BodyCodec::readPayload(*buf, &ok) : BodyCodec::readCountedBytes(*buf, &ok);
    QCOMPARE(ok, expected >= 0);
    // On failure the result must be empty. On success it has exactly the stated size.
    QCOMPARE(got.size(), qMax(expected, 0));
    // The bytes read are always the last `expected` bytes of the input, right after the size
    // field.
    if (expected > 0)
        QCOMPARE(got, raw.right(expected));
}

// Gives the suite a `main` without a GUI application. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestUserMessages)
#include "tst_usermessages.moc"
