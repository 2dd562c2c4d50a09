/*
 * Drives MessageParser with byte streams built from GenericMessage frames and checks which frames
 * come out, how many bytes are skipped as dirty, and how the receive buffer is allocated, grown,
 * compacted and released. frame() makes the raw bytes of one message. feed() acts like a session:
 * it appends each chunk, calls parseNextMessage until it fails, and adds up getDirtyByteCount
 * after every call. The table-driven streams test covers splits, garbage, bad end bytes and odd
 * lengths, while the single tests check reader index, writer index and capacity step by step. Each
 * test builds its own parser, so no state carries over.
 */
#include "msg/genericmessage.h"
#include "msg/messageparser.h"
#include "testsupport.h"

#include <QtTest>

using kavo::mRti::msg::GenericMessage;
using kavo::mRti::msg::Message;
using kavo::mRti::msg::MessageParser;

namespace {
// Returns one frame whose header fields come from id (node id*10, time 1000+id) with bodyBytes
// body bytes 0,1,2,...; the tests show the framing adds 24 bytes, so frame(2) is 24 bytes and
// frame(2, 1000) is 1024.
QByteArray frame(int id, int bodyBytes = 0)
{
    GenericMessage m;
    m.setMsgId(id);
    m.setSenderId(1);
    m.setReceiverId(0);
    m.setNodeId(id * 10);
    m.setTime(1000 + id);
    for (int i = 0; i < bodyBytes; ++i)
        m.writeByte(i);
    return QByteArray(m.getBuffer(), m.getBufferSize());
}

// Feeds the chunks one read at a time and collects the ids of the frames found
// after each read, as a session does.
QList<int> feed(MessageParser &parser, const QList<QByteArray> &chunks, int *dirty = nullptr)
{
    QList<int> ids;
    Message m;
    int skipped = 0;
    for (const QByteArray &chunk : chunks) {
        parser.appendBinaryData(chunk.constData(), chunk.size());
        while (parser.parseNextMessage(m)) {
            // getDirtyByteCount covers only the latest parseNextMessage call
            // (dirtyBytesBeforeAFrame sees 3 after a success and 0 after the next failure), so it
            // must be added after every call.
            skipped += parser.getDirtyByteCount();
            ids << m.getMsgId();
        }
        // The failing call that ends each chunk has its own count, which is added here as well.
        skipped += parser.getDirtyByteCount();
    }
    if (dirty)
        *dirty = skipped;
    return ids;
}
} // namespace

class TestMessageParser : public QObject
{
    Q_OBJECT
private slots:
    void streams_data();
    void streams();
    void splitFrameWaitsForTheRest();
    void dirtyBytesBeforeAFrame();
    void largeFrameGrowsTheBuffer();
    void oversizedLengthIsSkipped();
    void bufferIsCompacted();
    void garbageAloneDoesNotGrowTheBuffer();
    void emptyAppend();
    void bufferComesWithDataAndGoesOnRelease();
};

void TestMessageParser::streams_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<int>("dirty");

    const QByteArray a = frame(2);
    const QByteArray b = frame(15, 40);
    QByteArray wrongEnd = frame(9);
    // Only the end byte changes, so the length still matches but the frame is rejected; the row
    // expects all 24 of its bytes to be counted dirty.
    wrongEnd[wrongEnd.size() - 1] = char(0xED);

    // a is 24 bytes, so the split falls inside the frame; nothing is dirty because the parser
    // waits for the rest.
    QTest::newRow("10 + 14 bytes") << QList<QByteArray>{a.left(10), a.mid(10)} << QList<int>{2} << 0;
    QTest::newRow("two frames in one read") << QList<QByteArray>{a + b} << QList<int>{2, 15} << 0;
    QTest::newRow("byte by byte") << [&] {
        QList<QByteArray> bytes;
        for (char c : a + b)
            bytes << QByteArray(1, c);
        return bytes;
    }() << QList<int>{2, 15} << 0;
    // Four stray bytes between two whole frames are reported as 4 dirty bytes.
    QTest::newRow("garbage between frames")
        << QList<QByteArray>{a + testsupport::fromHex("00 EC 01 99") + b} << QList<int>{2, 15} << 4;
    // A length of FF FF FF FF cannot be honoured: the 5 bytes are skipped and a still parses.
    QTest::newRow("start byte with length FF FF FF FF")
        << QList<QByteArray>{testsupport::fromHex("13 FF FF FF FF") + a} << QList<int>{2} << 5;
    QTest::newRow("wrong end byte is skipped") << QList<QByteArray>{wrongEnd + a} << QList<int>{2} << 24;
    // Ten bytes are fewer than a whole 24-byte frame; the row expects no frame and no dirty count,
    // so short data is held rather than judged.
    QTest::newRow("fewer than 24 bytes") << QList<QByteArray>{testsupport::fromHex("01 02 03 04 05 06 07 08 09 0A")}
                                         << QList<int>{} << 0;
    // Start byte, zero length and end byte make a 6-byte frame (frame size is length + 6, see
    // oversizedLengthIsSkipped), which reads as id -1; the 18 zero bytes after it are dirty before
    // a.
    QTest::newRow("frame inside a short length") // header-sized length with a matching end byte is still a frame
        << QList<QByteArray>{testsupport::fromHex("13 00 00 00 00 EC") + QByteArray(18, 0) + a} << QList<int>{-1, 2}
        << 18;
}

void TestMessageParser::streams()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QList<int>, ids);
    QFETCH(int, dirty);
    MessageParser parser;
    int skipped = 0;
    // QTest::ignoreMessage fails the test if an expected message is never printed, so this row
    // requires five such asserts.
    if (QByteArray(QTest::currentDataTag()) == "frame inside a short length") {
        // the 6-byte frame reads past its own end: its header fields are -1
        for (int i = 0; i < 5; ++i)
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression("assert\\( hasReadableBytes"));
    }
    QCOMPARE(feed(parser, chunks, &skipped), ids);
    QCOMPARE(skipped, dirty);
}

void TestMessageParser::splitFrameWaitsForTheRest()
{
    // 6 body bytes make a 30-byte frame; the first 10 cannot complete it.
    const QByteArray a = frame(4, 6);
    MessageParser parser;
    Message m;
    parser.appendBinaryData(a.constData(), 10);
    QVERIFY(!parser.parseNextMessage(m));
    QCOMPARE(parser.buffer().getReaderIndex(), 0); // nothing skipped
    parser.appendBinaryData(a.constData() + 10, a.size() - 10);
    QVERIFY(parser.parseNextMessage(m));
    QCOMPARE(m.getMsgId(), 4);
    QCOMPARE(m.getNodeId(), 40);
    QCOMPARE(m.getTime(), qint64(1004));
    // The parsed message holds the whole frame byte for byte, framing included.
    QCOMPARE_HEX(QByteArray(m.getBuffer(), m.getBufferSize()), a);
    // Nothing is left after the only frame.
    QVERIFY(!parser.parseNextMessage(m));
}

void TestMessageParser::dirtyBytesBeforeAFrame()
{
    MessageParser parser;
    const QByteArray data = testsupport::fromHex("01 02 03") + frame(2);
    parser.appendBinaryData(data.constData(), data.size());
    Message m;
    QVERIFY(parser.parseNextMessage(m));
    QCOMPARE(parser.getDirtyByteCount(), 3);
    QVERIFY(!parser.parseNextMessage(m));
    QCOMPARE(parser.getDirtyByteCount(), 0);
}

void TestMessageParser::largeFrameGrowsTheBuffer()
{
    // 999982 body bytes give a length field of 1000000 and 1000006 bytes in all.
    const QByteArray big = frame(34, 1000000 - 18);
    QCOMPARE(big.size(), 1000006);
    MessageParser parser;
    Message m;
    // Other traffic first, ending in a stray byte the parser keeps (it may start
    // a frame), so the big frame does not start at the front and crosses the
    // capacity. A fully consumed buffer starts again at the front.
    QByteArray small;
    // 300 frames of 224 bytes, 67200 bytes in all, which are parsed away before the stray byte.
    for (int i = 0; i < 300; ++i)
        small += frame(2, 200);
    small += char(0x13);
    parser.appendBinaryData(small.constData(), small.size());
    while (parser.parseNextMessage(m)) {
    }
    const int cut = 500000;
    parser.appendBinaryData(big.constData(), cut);
    // Half a frame yields nothing yet.
    QVERIFY(!parser.parseNextMessage(m));
    parser.appendBinaryData(big.constData() + cut, big.size() - cut);
    // The capacity has grown from the 1048576 the other tests see to 2097152, enough for the whole
    // frame.
    QCOMPARE(parser.buffer().getCapacity(), 2097152);
    QVERIFY(parser.parseNextMessage(m));
    QCOMPARE(m.getBufferSize(), big.size());
    QCOMPARE(m.getMsgId(), 34);
}

void TestMessageParser::oversizedLengthIsSkipped()
{
    // Caps the frame length at 64 KiB.
    MessageParser parser(64 * 1024);
    QCOMPARE(parser.maxFrameLength(), 64 * 1024);
    QByteArray bogus = testsupport::fromHex("13");
    bogus += testsupport::fromHex("00 00 02 00"); // 131072: above the cap
    bogus += QByteArray(40, 'g');
    const QByteArray good = frame(2);
    const QByteArray data = bogus + good;
    parser.appendBinaryData(data.constData(), data.size());
    Message m;
    QVERIFY(parser.parseNextMessage(m));
    QCOMPARE(m.getMsgId(), 2);
    // All 45 bogus bytes (start byte, four length bytes and 40 of filler) are reported by the call
    // that found frame 2.
    QCOMPARE(parser.getDirtyByteCount(), bogus.size());
    // The bogus length never grew the buffer.
    QCOMPARE(parser.buffer().getCapacity(), 1048576);

    // a frame exactly at the cap still passes
    MessageParser exact(1024);
    // 1006 body bytes give a length of 1006 + 18 = 1024, equal to the cap, in a 1030-byte frame.
    const QByteArray atCap = frame(3, 1024 - 18);
    exact.appendBinaryData(atCap.constData(), atCap.size());
    QVERIFY(exact.parseNextMessage(m));
    QCOMPARE(m.getMsgId(), 3);
}

void TestMessageParser::bufferIsCompacted()
{
    MessageParser parser;
    Message m;
    const QByteArray f = frame(2, 1000); // 1024 bytes
    QByteArray lots;
    for (int i = 0; i < 600; ++i)
        lots += f;
    lots += f.left(100); // an unfinished frame stays
    // 614500 bytes in one append, within the 1048576-byte capacity.
    parser.appendBinaryData(lots.constData(), lots.size());
    int count = 0;
    int lowestReader = INT_MAX;
    while (parser.parseNextMessage(m)) {
        ++count;
        lowestReader = qMin(lowestReader, parser.buffer().getReaderIndex());
        // Frames end at multiples of 1024, so without moving data the reader would reach 524288
        // after frame 512 and pass it after 513; the check holds only if unread bytes have been
        // moved to the front by then.
        QVERIFY(parser.buffer().getReaderIndex() <= 524288);
    }
    QCOMPARE(count, 600);
    QVERIFY(parser.buffer().getWriterIndex() < lots.size()); // moved to the front at least once
    parser.appendBinaryData(f.constData() + 100, f.size() - 100);
    QVERIFY(parser.parseNextMessage(m));
    QCOMPARE(m.getBufferSize(), f.size());
    // The unfinished frame completed without growing the buffer.
    QCOMPARE(parser.buffer().getCapacity(), 1048576);
}

void TestMessageParser::garbageAloneDoesNotGrowTheBuffer()
{
    MessageParser parser;
    Message m;
    const QByteArray junk(64 * 1024, char(0x55));
    for (int i = 0; i < 64; ++i) { // 4 MiB of bytes that never form a frame
        parser.appendBinaryData(junk.constData(), junk.size());
        QVERIFY(!parser.parseNextMessage(m));
    }
    // Bytes that never form a frame are dropped as they come, so 4 MiB of them leave the capacity
    // at 1048576.
    QCOMPARE(parser.buffer().getCapacity(), 1048576);
    const QByteArray good = frame(2);
    parser.appendBinaryData(good.constData(), good.size());
    // The parser still finds a frame after all that junk.
    QVERIFY(parser.parseNextMessage(m));
}

void TestMessageParser::emptyAppend()
{
    MessageParser parser;
    // A zero-length append prints this debug assert and stores nothing; the test fails if the
    // message is not printed.
    QTest::ignoreMessage(QtDebugMsg, "assert(length > 0)");
    parser.appendBinaryData("", 0);
    QCOMPARE(parser.buffer().getWriterIndex(), 0);
}

void TestMessageParser::bufferComesWithDataAndGoesOnRelease()
{
    // An idle or closed connection pins no receive buffer.
    MessageParser parser;
    Message m;
    QVERIFY(!parser.hasBuffer());
    // Parsing with no data does not allocate a buffer.
    QVERIFY(!parser.parseNextMessage(m));
    QVERIFY(!parser.hasBuffer());

    const QByteArray two = frame(2) + frame(3, 10);
    parser.appendBinaryData(two.constData(), two.size());
    QVERIFY(parser.hasBuffer());
    // The first append allocates 1048576 bytes.
    QCOMPARE(parser.buffer().getCapacity(), 1048576);
    QVERIFY(parser.parseNextMessage(m));
    // frame(2) is 24 bytes.
    QCOMPARE(parser.buffer().getReaderIndex(), 24);
    QVERIFY(parser.parseNextMessage(m));
    // all consumed: the next read starts at the front again
    QCOMPARE(parser.buffer().getReaderIndex(), 0);
    QCOMPARE(parser.buffer().getWriterIndex(), 0);

    // a half frame is dropped with the buffer
    parser.appendBinaryData(two.constData(), 10);
    // release discards the buffer along with the 10 bytes of the unfinished frame.
    parser.release();
    QVERIFY(!parser.hasBuffer());
    parser.appendBinaryData(two.constData(), two.size());
    // The stream starts afresh, so the full append yields frame 2 first.
    QVERIFY(parser.parseNextMessage(m));
    QCOMPARE(m.getMsgId(), 2);
}

QTEST_GUILESS_MAIN(TestMessageParser)
#include "tst_messageparser.moc"
