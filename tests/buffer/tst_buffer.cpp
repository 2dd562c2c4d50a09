/*
 * Tests the byte-order-aware data buffers and BufferFactory: how each value type is laid out in
 * little- and big-endian order, that reads decode their own writes, and how capacity grows. Many
 * checks call a buffer in a way that breaks its preconditions. The buffer is then expected to
 * print a debug message starting "assert(", which each test declares first with
 * QTest::ignoreMessage, and to leave its indices and outputs unchanged. Array and string counts
 * are 16-bit prefixes written in the buffer's own byte order.
 */
#include "buffer/bigendiandatabuffer.h"
#include "buffer/bufferfactory.h"
#include "buffer/littleendiandatabuffer.h"
#include "testsupport.h"

#include <QtTest>
#include <functional>
#include <memory>

using namespace kavo::core::buffer;
using BufferPtr = std::unique_ptr<AbstractDataBuffer>;
using Writer = std::function<void(AbstractDataBuffer &)>;
// Registers the std::function type so it can be used as a QTest data column and fetched with
// QFETCH.
Q_DECLARE_METATYPE(Writer)

namespace {
// Returns only the unread bytes, from the reader index up to the writer index, so what a row wrote
// can be compared exactly.
QByteArray written(const AbstractDataBuffer &b)
{
    return QByteArray(b.getBuffer() + b.getReaderIndex(), b.readableBytes());
}
} // namespace

class TestBuffer : public QObject
{
    Q_OBJECT
private slots:
    void encodings_data();
    void encodings();
    void readsDecodeTheirOwnEncoding();
    void shortReadsLeaveTheBufferAlone_data();
    void shortReadsLeaveTheBufferAlone();
    void indexSettersRefuseBrokenInvariants();
    void growthKeepsTheWrittenBytes();
    void factorySizesAndCopies();
    void discardReadBytes();
    void search_data();
    void search();
    void arrayReadersRespectTheDestination();
    void stringsAndSwaps();
};

// Each row is a write action with its exact expected bytes in both byte orders; single bytes and
// raw byte payloads are the same in both, and only multi-byte numbers and counts are swapped.
void TestBuffer::encodings_data()
{
    QTest::addColumn<Writer>("write");
    QTest::addColumn<QByteArray>("little");
    QTest::addColumn<QByteArray>("big");

    auto row = [](const char *name, Writer w, const char *le, const char *be) {
        QTest::newRow(name) << w << testsupport::fromHex(le) << testsupport::fromHex(be);
    };
    row("string abc", [](AbstractDataBuffer &b) { b.writeString("abc"); }, "03 00 61 62 63", "00 03 61 62 63");
    row("empty string", [](AbstractDataBuffer &b) { b.writeString(""); }, "00 00", "00 00");
    row("int array {1,2}", [](AbstractDataBuffer &b) { const int a[] = {1, 2}; b.writeIntArray(a, 2); },
        "02 00 01 00 00 00 02 00 00 00", "00 02 00 00 00 01 00 00 00 02");
    // 70000 is 0x11170, so only the low 16 bits, 0x1170, are stored.
    row("short 70000 keeps low 16 bits", [](AbstractDataBuffer &b) { b.writeShort(70000); }, "70 11", "11 70");
    row("int -2", [](AbstractDataBuffer &b) { b.writeInt(-2); }, "FE FF FF FF", "FF FF FF FE");
    row("long", [](AbstractDataBuffer &b) { b.writeLong(0x0102030405060708LL); },
        "08 07 06 05 04 03 02 01", "01 02 03 04 05 06 07 08");
    // 0x1FF is truncated to its low byte, 0xFF.
    row("byte 0x1FF keeps low 8 bits", [](AbstractDataBuffer &b) { b.writeByte(0x1FF); }, "FF", "FF");
    // Booleans take one byte each, 01 or 00.
    row("booleans", [](AbstractDataBuffer &b) { b.writeBoolean(true); b.writeBoolean(false); }, "01 00", "01 00");
    row("float 1.5", [](AbstractDataBuffer &b) { b.writeFloat(1.5f); }, "00 00 C0 3F", "3F C0 00 00");
    row("double 1.0", [](AbstractDataBuffer &b) { b.writeDouble(1.0); }, "00 00 00 00 00 00 F0 3F",
        "3F F0 00 00 00 00 00 00");
    row("short array", [](AbstractDataBuffer &b) { const short a[] = {-1, 2}; b.writeShortArray(a, 2); },
        "02 00 FF FF 02 00", "00 02 FF FF 00 02");
    // An empty string in an array still costs its two-byte zero count.
    row("string array", [](AbstractDataBuffer &b) { const std::string a[] = {"a", ""}; b.writeStringArray(a, 2); },
        "02 00 01 00 61 00 00", "00 02 00 01 61 00 00");
    row("byte array", [](AbstractDataBuffer &b) { b.writeByteArray("xy", 2); }, "02 00 78 79", "00 02 78 79");
    row("bool array", [](AbstractDataBuffer &b) { const bool a[] = {true, false, true}; b.writeBooleanArray(a, 3); },
        "03 00 01 00 01", "00 03 01 00 01");
    row("double array", [](AbstractDataBuffer &b) { const double a[] = {-2.0}; b.writeDoubleArray(a, 1); },
        "01 00 00 00 00 00 00 00 00 C0", "00 01 C0 00 00 00 00 00 00 00");
    row("zero", [](AbstractDataBuffer &b) { b.writeZero(3); }, "00 00 00", "00 00 00");
}

void TestBuffer::encodings()
{
    QFETCH(Writer, write);
    QFETCH(QByteArray, little);
    QFETCH(QByteArray, big);

    // Both buffers start at 32 bytes, more than any row writes, so growth plays no part here.
    LittleEndianDataBuffer le(32);
    write(le);
    QCOMPARE_HEX(written(le), little);
    BigEndianDataBuffer be(32);
    write(be);
    QCOMPARE_HEX(written(be), big);
}

void TestBuffer::readsDecodeTheirOwnEncoding()
{
    for (const ByteOrder order : {LittleEndian, BigEndian}) {
        // Sixteen bytes are fewer than the 39 written below, so this also decodes across a growth
        // of the buffer.
        BufferPtr b(BufferFactory::newBuffer(order, 16));
        b->writeByte(-7);
        b->writeShort(-2);
        b->writeInt(123456789);
        b->writeLong(-9876543210LL);
        b->writeBoolean(true);
        b->writeByte(2);
        b->writeFloat(3.25f);
        b->writeDouble(-0.1);
        b->writeString("Çağrı"); // UTF-8 bytes travel untouched
        QCOMPARE(int(b->readByte()), -7);
        QCOMPARE(b->readShort(), short(-2));
        QCOMPARE(b->readInt(), 123456789);
        QCOMPARE(b->readLong(), -9876543210LL);
        QCOMPARE(b->readBoolean(), true);
        QCOMPARE(b->readBoolean(), false); // only exactly 1 is true
        QCOMPARE(b->readFloat(), 3.25f);
        QCOMPARE(b->readDouble(), -0.1);
        std::string s;
        b->readString(s);
        QCOMPARE(QString::fromStdString(s), QStringLiteral("Çağrı"));
        QVERIFY(!b->readable());
    }
    LittleEndianDataBuffer b(32);
    // 0xFFFF does not fit a signed short, and its bit pattern reads back as -1.
    b.writeShort(0xFFFF);
    QCOMPARE(b.readShort(), short(-1));
}

void TestBuffer::shortReadsLeaveTheBufferAlone_data()
{
    QTest::addColumn<int>("available");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("message");
    QTest::addColumn<qint64>("result");
    // On a failed read the buffer returns 'x' for a byte, false for a boolean and -1 for the wider
    // types, and reads nothing; each row leaves one byte fewer than the read needs.
    QTest::newRow("byte") << 0 << "byte" << "assert( hasReadableBytes(1) )" << qint64('x');
    QTest::newRow("boolean") << 0 << "boolean" << "assert( hasReadableBytes(1) )" << qint64(false);
    QTest::newRow("short") << 1 << "short" << "assert( hasReadableBytes(2) )" << qint64(-1);
    QTest::newRow("int") << 3 << "int" << "assert( hasReadableBytes(4) )" << qint64(-1);
    QTest::newRow("long") << 7 << "long" << "assert( hasReadableBytes(8) )" << qint64(-1);
}

void TestBuffer::shortReadsLeaveTheBufferAlone()
{
    QFETCH(int, available);
    QFETCH(QString, what);
    QFETCH(QString, message);
    QFETCH(qint64, result);

    LittleEndianDataBuffer b(32);
    QCOMPARE(b.readableBytes(), 0);
    QCOMPARE(b.writableBytes(), 32);
    // A new buffer is zero-filled across its whole capacity, not only up to the writer index.
    for (int i = 0; i < 32; ++i)
        QCOMPARE(b.getByte(i), char(0));
    if (available > 0)
        b.writeZero(available);
    // The expected debug message names the exact number of bytes the read needed.
    QTest::ignoreMessage(QtDebugMsg, message.toLatin1().constData());
    qint64 got = 0;
    if (what == "byte")
        got = b.readByte();
    else if (what == "boolean")
        got = b.readBoolean();
    else if (what == "short")
        got = b.readShort();
    else if (what == "int")
        got = b.readInt();
    else
        got = b.readLong();
    QCOMPARE(got, result);
    // The indices show that nothing was consumed by the failed read.
    QCOMPARE(b.getReaderIndex(), 0);
    QCOMPARE(b.getWriterIndex(), available);
}

// The indices must keep 0 <= reader <= writer <= size; each setter below would break that, so each
// is refused with its own message and the reader 4, writer 10 pair stays unchanged.
void TestBuffer::indexSettersRefuseBrokenInvariants()
{
    LittleEndianDataBuffer b(32);
    b.writeZero(10);
    b.setReaderIndex(4);

    QTest::ignoreMessage(QtDebugMsg, "assert((pos >= 0 && pos <= mWriterIndex )");
    b.setReaderIndex(11);
    QTest::ignoreMessage(QtDebugMsg, "assert((pos >= 0 && pos <= mWriterIndex )");
    b.setReaderIndex(-1);
    QTest::ignoreMessage(QtDebugMsg, "assert( pos >= mReaderIndex && pos <= mBufferSize )");
    b.setWriterIndex(3);
    QTest::ignoreMessage(QtDebugMsg, "assert( pos >= mReaderIndex && pos <= mBufferSize )");
    // 10 + 23 = 33 is past the 32-byte size; the later 10 + 22 = 32 is allowed because the writer
    // may equal the size.
    b.increaseWriterIndex(23);
    QTest::ignoreMessage(QtDebugMsg,
                         "assert( readerPos >= 0 && readerPos <= writerPos && writerPos <= mBufferSize )");
    b.setIndex(5, 4);
    QCOMPARE(b.getReaderIndex(), 4);
    QCOMPARE(b.getWriterIndex(), 10);

    b.increaseWriterIndex(22);
    QCOMPARE(b.getWriterIndex(), 32);
    b.setIndex(0, 0);
    QCOMPARE(b.toString(), std::string("ridx=0, widx=0, len=32"));

    // a string whose count runs past the data reads nothing and keeps the string
    LittleEndianDataBuffer s(32);
    s.writeShort(5);
    s.writeBytes("ab", 2);
    std::string text = "old";
    QTest::ignoreMessage(QtDebugMsg, "assert(hasReadableBytes(length)");
    // The count of 5 is read, which moves the reader past the two-byte prefix to index 2, but with
    // only 2 bytes left the string is left as it was.
    s.readString(text);
    QCOMPARE(text, std::string("old"));
    QCOMPARE(s.getReaderIndex(), 2);
    // a negative count reads nothing and never steps back
    LittleEndianDataBuffer n(32);
    n.writeShort(-3);
    n.writeBytes("abc", 3);
    n.readString(text);
    QCOMPARE(text, std::string("old"));
    // A negative count also consumes only the prefix, and no debug message is expected for it
    // here.
    QCOMPARE(n.getReaderIndex(), 2);

    // Each message text must match exactly, including spacing, for ignoreMessage to accept it.
    QTest::ignoreMessage(QtDebugMsg, "assert(length > 0)");
    n.writeBytes("x", 0);
    QTest::ignoreMessage(QtDebugMsg, "assert(length > 0 )");
    n.writeZero(0);
    QTest::ignoreMessage(QtDebugMsg, "assert(length > 0 && length <= src.readableBytes())");
    n.writeBytes(s, 99);
    // Only the short count (2 bytes) and "abc" (3 bytes) were written; the three refused writes
    // added nothing.
    QCOMPARE(n.getWriterIndex(), 5);
}

void TestBuffer::growthKeepsTheWrittenBytes()
{
    LittleEndianDataBuffer b(32);
    QByteArray bytes;
    for (int i = 0; i < 33; ++i)
        bytes.append(char(i + 1));
    b.writeBytes(bytes.constData(), 32);
    // Exactly 32 bytes fit the 32-byte capacity without growing.
    QCOMPARE(b.getCapacity(), 32);
    b.writeByte(33);
    // One byte past the capacity doubles it to 64.
    QCOMPARE(b.getCapacity(), 64);
    QCOMPARE_HEX(written(b), bytes);

    // doubling until the request fits
    b.writeZero(200);
    // 33 + 200 = 233 bytes need 233, so capacity doubles 64 to 128 to 256.
    QCOMPARE(b.getCapacity(), 256);
    QCOMPARE(b.getWriterIndex(), 233);

    // a request that can never fit an int-sized array grows nothing
    QTest::ignoreMessage(QtDebugMsg, "assert( mWriterIndex + n <= INT_MAX )");
    // 233 + INT_MAX cannot fit in an int, so the request is refused before any allocation and
    // returns false.
    QVERIFY(!b.ensureWritableBytes(INT_MAX));
    QCOMPARE(b.getCapacity(), 256);

    // reading into another buffer grows that buffer as needed
    LittleEndianDataBuffer dst(16);
    // The 16-byte destination doubles twice, to 64, to take 40 bytes, and the source reader moves
    // on by 40.
    b.readBytes(dst, 40);
    QCOMPARE(dst.getWriterIndex(), 40);
    QCOMPARE(dst.getCapacity(), 64);
    QCOMPARE(b.getReaderIndex(), 40);
}

void TestBuffer::factorySizesAndCopies()
{
    // The capacity the factory is expected to give: 31 gives 16, 32 gives 32 and 0 gives 16.
    QCOMPARE(BufferPtr(BufferFactory::littleEndianBuffer(31))->getCapacity(), 16);
    QCOMPARE(BufferPtr(BufferFactory::littleEndianBuffer(32))->getCapacity(), 32);
    QCOMPARE(BufferPtr(BufferFactory::bigEndianBuffer(0))->getCapacity(), 16);
    // A factory call without a byte order gives a little-endian buffer.
    QCOMPARE(BufferPtr(BufferFactory::newBuffer(100))->getOrder(), LittleEndian);
    QCOMPARE(BufferPtr(BufferFactory::newBuffer(BigEndian, 100))->getOrder(), BigEndian);

    BufferPtr big(BufferFactory::bigEndianBuffer(40));
    big->writeInt(0x01020304);
    big->writeZero(50);
    big->readShort();
    big->setByte(70, 7); // beyond the written bytes: copies take the whole array
    BufferPtr copy(BufferFactory::copiedBuffer(*big));
    QCOMPARE(copy->getOrder(), BigEndian);
    QCOMPARE(copy->getCapacity(), big->getCapacity());
    QCOMPARE(copy->getReaderIndex(), 2);
    // The copy keeps the reader at 2 (after the short read) and the writer at 4 + 50 = 54.
    QCOMPARE(copy->getWriterIndex(), 54);
    QCOMPARE(copy->getByte(70), char(7));
    // In big-endian order the four-byte int 0x01020304 is stored as 01 02 03 04, so after the
    // first two bytes have been read the next short is 0x0304.
    QCOMPARE(copy->readShort(), short(0x0304));
}

void TestBuffer::discardReadBytes()
{
    LittleEndianDataBuffer b(32);
    b.writeBytes("012345678", 9);
    b.discardReadBytes(); // reader 0: nothing changes
    QCOMPARE(b.getWriterIndex(), 9);
    b.setReaderIndex(5);
    // With the reader at 5 the four unread bytes "5678" move to the front, the reader goes to 0
    // and the writer falls from 9 to 4.
    b.discardReadBytes();
    QCOMPARE(b.getReaderIndex(), 0);
    QCOMPARE(b.getWriterIndex(), 4);
    QCOMPARE(QByteArray(b.getBuffer(), 4), QByteArray("5678"));
}

// indexOf searches forward when from < to, with to exclusive, and backward when from > to, with to
// inclusive; out-of-range ends are clamped to the buffer and an empty range finds nothing.
void TestBuffer::search_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<char>("value");
    QTest::addColumn<int>("expected");
    // bytes: 'a' at 0 and 9, 'b' at 3, 'z' at 15 (the last byte)
    QTest::newRow("first, negative from") << -5 << 10 << 'a' << 0;
    QTest::newRow("first, to is exclusive") << 1 << 9 << 'a' << -1;
    QTest::newRow("first, found late") << 1 << 10 << 'a' << 9;
    QTest::newRow("last, from 10 down to 3") << 10 << 3 << 'a' << 9;
    QTest::newRow("last, to is inclusive") << 10 << 3 << 'b' << 3;
    QTest::newRow("last, from beyond capacity") << 1000 << 0 << 'z' << 15;
    QTest::newRow("first, to beyond capacity") << 10 << 1000000 << 'z' << 15;
    QTest::newRow("first, nothing beyond capacity") << 16 << 1000000 << 'q' << -1;
    QTest::newRow("last, negative to") << 5 << -1000000 << 'a' << 0;
    QTest::newRow("empty range") << 4 << 4 << 'b' << -1;
}

void TestBuffer::search()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(char, value);
    QFETCH(int, expected);
    // setByte does not move the writer index, so indexOf searches the whole 16-byte array, not
    // just written bytes.
    LittleEndianDataBuffer b(16);
    b.setByte(0, 'a');
    b.setByte(9, 'a');
    b.setByte(3, 'b');
    b.setByte(15, 'z');
    QCOMPARE(b.indexOf(from, to, value), expected);
}

void TestBuffer::arrayReadersRespectTheDestination()
{
    LittleEndianDataBuffer b(32);
    const int values[] = {1, 2, 3};
    b.writeIntArray(values, 3);

    // too small: nothing is read and the index is where it was
    int small[2] = {-7, -7};
    QTest::ignoreMessage(QtDebugMsg, "assert( count <= capacity )");
    // Three ints do not fit a destination of 2, so -1 is returned, the destination keeps its
    // values and not even the count is consumed.
    QCOMPARE(b.readIntArray(small, 2), short(-1));
    QCOMPARE(small[0], -7);
    QCOMPARE(b.getReaderIndex(), 0);

    int fits[3] = {};
    QCOMPARE(b.readIntArray(fits, 3), short(3));
    QCOMPARE(fits[2], 3);

    // a count that announces more items than the bytes hold
    LittleEndianDataBuffer lying(32);
    lying.writeShort(1000);
    lying.writeInt(1);
    std::vector<double> room(1000);
    QTest::ignoreMessage(QtDebugMsg, "assert(hasReadableBytes(length)");
    // 1000 doubles would need 8000 bytes but only four follow, so -1 is returned; unlike
    // readString, the reader stays at 0 and the count is left unread.
    QCOMPARE(lying.readDoubleArray(room.data(), int(room.size())), short(-1));
    QCOMPARE(lying.getReaderIndex(), 0);

    LittleEndianDataBuffer bytes(32);
    bytes.writeByteArray("hello", 5);
    char out[5];
    // Returns the number of bytes read, as an int rather than the short the other array readers
    // return.
    QCOMPARE(bytes.readByteArray(out, 5), 5);
    QCOMPARE(QByteArray(out, 5), QByteArray("hello"));

    LittleEndianDataBuffer strings(32);
    const std::string in[] = {"x", "yz"};
    strings.writeStringArray(in, 2);
    std::string got[2];
    QCOMPARE(strings.readStringArray(got, 2), short(2));
    QCOMPARE(got[1], std::string("yz"));

    // a zero count writes the count and reports the empty write
    LittleEndianDataBuffer empty(32);
    QTest::ignoreMessage(QtDebugMsg, "assert(length > 0)");
    // The zero count is still written, which is why the two 00 bytes are expected even though an
    // empty write is reported.
    empty.writeByteArray("", 0);
    QCOMPARE_HEX(written(empty), testsupport::fromHex("00 00"));
}

void TestBuffer::stringsAndSwaps()
{
    // an over-long string is cut so the signed count stays true
    LittleEndianDataBuffer b(32);
    b.writeString(std::string(40000, 'q'));
    // 40000 characters exceed a signed 16-bit count, so the string is cut to 32767 bytes and the
    // buffer grows to hold them.
    QCOMPARE(b.readShort(), short(32767));
    QCOMPARE(b.readableBytes(), 32767);

    QCOMPARE(BufferFactory::swapShort(0x1234), short(0x3412));
    QCOMPARE(BufferFactory::swapInt(0x11223344), 0x44332211);
    QCOMPARE(BufferFactory::swapLong(0x0102030405060708LL), 0x0807060504030201LL);
    // The swaps must not sign-extend: 0xFF00 becomes 0x00FF exactly.
    QCOMPARE(BufferFactory::swapShort(short(0xFF00)), short(0x00FF));
}

// QTEST_GUILESS_MAIN runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestBuffer)
#include "tst_buffer.moc"
