/*
 * Qt test cases for Message framing and GenericMessage body streams, checked byte by byte against
 * frames built by frameOf. As the expected hex shows, a frame is a lead byte, a 4-byte
 * little-endian length equal to the frame size less 6, then 2-byte message, sender and receiver
 * ids, a 4-byte node id, an 8-byte time, the body from offset 23 and one closing byte. Header
 * fields default to -1. Setters mark the frame stale, and writeParameters rebuilds it on the next
 * buffer access.
 */
#include "msg/genericmessage.h"
#include "msg/message.h"
#include "messagetestsupport.h"
#include "testsupport.h"

#include <QtTest>

using kavo::mRti::msg::GenericMessage;
using kavo::mRti::msg::Message;

namespace {
using testsupport::frameOf;

// Every header field is -1, so all its bytes are FF; the length 0x12 is the 24-byte size less 6.
const char *DefaultFrame = "13 12 00 00 00 FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF EC";

// A message with a fixed 6-byte body, as the catalogue classes build theirs.
class BodyMessage : public Message
{
public:
    BodyMessage() { mMsgId = 4; }
    int writes = 0;

protected:
    // Three little-endian shorts make a 30-byte frame; writes counts how often framing reruns.
    void writeParameters() override
    {
        ++writes;
        mBuffer->writeShort(1);
        mBuffer->writeShort(101);
        mBuffer->writeShort(959);
    }
};
} // namespace

class TestMessage : public QObject
{
    Q_OBJECT
private slots:
    void defaultFrame();
    void bodyAndLengthField();
    void framingIsLazy();
    void receivedFrameRoundTrip();
    void bodylessClassKeepsReceivedBody();
    void shortOrEmptyFrames();
    void copiesKeepTheFrame();
    void genericMessage();
};

void TestMessage::defaultFrame()
{
    Message m;
    QCOMPARE(m.getName(), std::string("AbstractMessage"));
    QCOMPARE(m.getMsgId(), -1);
    QVERIFY(!m.isPeriodic());
    QCOMPARE(m.getBufferSize(), 24);
    QCOMPARE_HEX(frameOf(m), testsupport::fromHex(DefaultFrame));
    // toBytes lists every byte but the leading one, in unpadded lowercase hex.
    std::string expected = "Bytes{12,0,0,0,";
    for (int i = 0; i < 18; ++i)
        expected += "ff,";
    expected += "ec}";
    QCOMPARE(m.toBytes(), expected);
    QCOMPARE(m.toString(), std::string());
}

void TestMessage::bodyAndLengthField()
{
    BodyMessage m;
    m.setSenderId(-1);
    m.setReceiverId(0);
    m.setNodeId(0x01020304);
    m.setTime(1700000000000LL);
    const QByteArray f = frameOf(m);
    QCOMPARE(f.size(), 30);
    // Length 0x18 is 30 less 6; every field is little-endian, so node 0x01020304 reads 04 03 02 01
    // and body short 959 reads BF 03.
    QCOMPARE_HEX(f, testsupport::fromHex("13 18 00 00 00 04 00 FF FF 00 00 04 03 02 01"
                                         " 00 68 E5 CF 8B 01 00 00"
                                         " 01 00 65 00 BF 03 EC"));
}

void TestMessage::framingIsLazy()
{
    BodyMessage m;
    m.getBuffer();
    m.getBuffer();
    QCOMPARE(m.writes, 1);
    m.setNodeId(3);
    m.getBufferSize();
    QCOMPARE(m.writes, 2);
    // Each setter marks the frame stale, so each pass reframes once: 2 earlier writes plus 4 gives
    // 6.
    for (auto set : {+[](Message &x) { x.setMsgId(9); }, +[](Message &x) { x.setSenderId(9); },
                     +[](Message &x) { x.setReceiverId(9); }, +[](Message &x) { x.setTime(9); }}) {
        set(m);
        m.getBuffer();
    }
    QCOMPARE(m.writes, 6);
}

void TestMessage::receivedFrameRoundTrip()
{
    BodyMessage sent;
    sent.setSenderId(12);
    sent.setReceiverId(-1);
    sent.setNodeId(99);
    sent.setTime(-5);
    const QByteArray wire = frameOf(sent);

    Message received;
    received.setBuffer(wire.constData(), wire.size());
    QCOMPARE(received.getMsgId(), 4);
    QCOMPARE(received.getSenderId(), 12);
    QCOMPARE(received.getReceiverId(), -1); // 16-bit fields are sign-extended
    QCOMPARE(received.getNodeId(), 99);
    QCOMPARE(received.getTime(), qint64(-5));
    QCOMPARE_HEX(frameOf(received), wire);

    received.setNodeId(7);
    const QByteArray changed = frameOf(received);
    QCOMPARE(changed.size(), wire.size());
    for (int i = 0; i < wire.size(); ++i) {
        // Bytes 11 to 14 hold the node id; changing it must leave every other byte, the length
        // included, as received.
        if (i >= 11 && i <= 14)
            continue;
        QVERIFY2(changed[i] == wire[i], qPrintable(QString("byte %1 differs").arg(i)));
    }
    QCOMPARE_HEX(changed.mid(11, 4), testsupport::fromHex("07 00 00 00"));
}

void TestMessage::bodylessClassKeepsReceivedBody()
{
    GenericMessage g;
    g.setMsgId(2);
    g.writeString("payload");
    const QByteArray wire = frameOf(g);

    Message plain; // a class without body fields
    plain.setBuffer(wire.constData(), wire.size());
    plain.setSenderId(5);
    const QByteArray again = frameOf(plain);
    QCOMPARE(again.size(), wire.size());
    // The rebuilt frame keeps the received body from offset 23, though Message writes no
    // parameters of its own.
    QCOMPARE_HEX(again.mid(23), wire.mid(23));
}

void TestMessage::shortOrEmptyFrames()
{
    Message empty;
    // Each ignoreMessage must match exactly one logged message, and the test fails if one is never
    // logged. The empty buffer logs one check per header field read during setBuffer: message,
    // sender and receiver ids take 2 bytes each, node 4 and time 8.
    QTest::ignoreMessage(QtDebugMsg, "assert(length > 0)");
    QTest::ignoreMessage(QtDebugMsg, "assert( hasReadableBytes(2) )");
    QTest::ignoreMessage(QtDebugMsg, "assert( hasReadableBytes(2) )");
    QTest::ignoreMessage(QtDebugMsg, "assert( hasReadableBytes(2) )");
    QTest::ignoreMessage(QtDebugMsg, "assert( hasReadableBytes(4) )");
    QTest::ignoreMessage(QtDebugMsg, "assert( hasReadableBytes(8) )");
    empty.setBuffer("", 0);
    QCOMPARE(empty.getMsgId(), -1);
    QCOMPARE(empty.getTime(), qint64(-1));

    // a frame that ends inside the header: the missing fields read -1
    const QByteArray head = testsupport::fromHex("13 0A 00 00 00 07 00 03 00 EC");
    Message shortFrame;
    QTest::ignoreMessage(QtDebugMsg, "assert( hasReadableBytes(2) )");
    QTest::ignoreMessage(QtDebugMsg, "assert( hasReadableBytes(4) )");
    QTest::ignoreMessage(QtDebugMsg, "assert( hasReadableBytes(8) )");
    // After message id 7 and sender 3 only one byte remains, too few for the 2-byte receiver, so
    // it and the later fields read -1.
    shortFrame.setBuffer(head.constData(), head.size());
    QCOMPARE(shortFrame.getMsgId(), 7);
    QCOMPARE(shortFrame.getSenderId(), 3);
    QCOMPARE(shortFrame.getReceiverId(), -1);
    QCOMPARE(shortFrame.getNodeId(), -1);

    // a generic message over a truncated frame reads no body and does not crash
    GenericMessage g(shortFrame);
    QTest::ignoreMessage(QtDebugMsg, "assert( hasReadableBytes(4) )");
    QCOMPARE(g.readInt(), -1);
}

void TestMessage::copiesKeepTheFrame()
{
    BodyMessage m;
    m.setNodeId(1);
    const QByteArray built = frameOf(m);
    Message copy(m);
    QCOMPARE_HEX(frameOf(copy), built);
    Message assigned;
    assigned = m;
    QCOMPARE_HEX(frameOf(assigned), built);
    assigned = assigned; // self-assignment keeps everything
    QCOMPARE_HEX(frameOf(assigned), built);
    QCOMPARE(assigned.getNodeId(), 1);
}

void TestMessage::genericMessage()
{
    GenericMessage g;
    g.writeInt(5);
    g.writeString("ab");
    const QByteArray wire = frameOf(g);
    // The body runs from offset 23 to the closing byte: int 5 as four bytes, then the string as a
    // 2-byte length and its characters, so 23 + 8 + 1 = 32.
    QCOMPARE_HEX(wire.mid(23, wire.size() - 24), testsupport::fromHex("05 00 00 00 02 00 61 62"));
    QCOMPARE(wire.size(), 32);

    Message received;
    received.setBuffer(wire.constData(), wire.size());
    GenericMessage back(received);
    QCOMPARE(back.readInt(), 5);
    std::string s;
    back.readString(s);
    QCOMPARE(s, std::string("ab"));
    back.resetReaderIndex();
    QCOMPARE(back.readInt(), 5);

    // writes after framing frame again; a copy owns its own stream
    GenericMessage copy(back);
    copy.resetWriterIndex();
    copy.writeShort(-2);
    // After resetWriterIndex the body holds only the new short: 23 + 2 + 1 = 26. Meanwhile back
    // still reads 5 from its own stream.
    QCOMPARE(copy.getBufferSize(), 26);
    back.resetReaderIndex();
    QCOMPARE(back.readInt(), 5);

    const int arr[] = {7, 8};
    GenericMessage arrays;
    arrays.writeIntArray(arr, 2);
    arrays.writeDouble(2.5);
    const QByteArray aw = frameOf(arrays);
    Message r2;
    r2.setBuffer(aw.constData(), aw.size());
    GenericMessage a2(r2);
    int out[2] = {};
    // readIntArray returns as a short how many elements it read.
    QCOMPARE(a2.readIntArray(out, 2), short(2));
    QCOMPARE(out[1], 8);
    QCOMPARE(a2.readDouble(), 2.5);
}

QTEST_GUILESS_MAIN(TestMessage)
#include "tst_message.moc"
