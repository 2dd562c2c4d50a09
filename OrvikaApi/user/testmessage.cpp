/*
 * Implements the test message's body: one single value of each of the eight encodings (byte,
 * short, int, long, float, double, boolean, string), then one array of each, every array written
 * as an int16 count followed by its elements. Setters store a value and clear mIsBufferReady so
 * the body is encoded again before the next send. One macro, expanded once per element type,
 * generates the array accessors. Reading restores the single values, empties every array, then
 * reads the arrays in write order. It stops at the first array whose count the remaining bytes
 * cannot hold and records that in mMalformed.
 */
#include "testmessage.h"

#include "msgid.h"

#include <QDebug>

#include <locale>
#include <sstream>

namespace kavo {
namespace mRti {
namespace user {

using core::buffer::AbstractDataBuffer;

namespace {

// Replaces the array with n value-initialised elements and stores n in the count; a negative n
// becomes 0. When n equals the current count nothing happens, so existing elements survive a
// same-count call. Example: with a count of 3 and n = 5 the result is five zero elements, not the
// three old ones plus two new ones.
template <typename T>
void resizeArray(std::vector<T> &array, short &count, short n)
{
    if (n < 0)
        n = 0;
    if (n == count)
        return;
    // Swapping with a fresh vector drops the old elements and their storage rather than resizing
    // in place.
    std::vector<T>(size_t(n)).swap(array);
    count = n;
}

// Logs the bad index and size through qDebug and returns false instead of asserting, so callers
// can skip the access and carry on.
bool indexInRange(size_t size, int index)
{
    if (index >= 0 && size_t(index) < size)
        return true;
    qDebug() << "assert( index >= 0 && index < count )" << index << size;
    return false;
}

template <typename T>
T elementAt(const std::vector<T> &array, int index)
{
    // An out-of-range index yields a value-initialised T: 0, false or an empty string. The T(...)
    // conversion turns the proxy that std::vector<bool> returns into a plain bool.
    return indexInRange(array.size(), index) ? T(array[size_t(index)]) : T();
}

template <typename T, typename WriteOne>
void writeArray(AbstractDataBuffer &buf, const std::vector<T> &array, WriteOne writeOne)
{
    // the count setter keeps the size within the 16-bit count
    buf.writeShort(int(array.size()));
    // Elements follow the count with no separators, each encoded by the supplied writer.
    for (size_t i = 0; i < array.size(); ++i)
        writeOne(T(array[i]));
}

// Reads an int16 count and that many elements. A count of 0 or less leaves no
// array. A count the remaining body cannot hold (minWidth bytes per element at
// least) makes the body malformed: nothing is allocated and false is returned.
template <typename T, typename ReadOne>
bool readArray(AbstractDataBuffer &buf, std::vector<T> &array, short &count, int minWidth,
               ReadOne readOne)
{
    // Cleared before the count is read, so every early return leaves an empty array and a zero
    // count.
    array.clear();
    count = 0;
    const short n = buf.readShort(); // -1, with the buffer's debug line, on a cut body
    if (n <= 0)
        return true;
    // The minimum size is checked before anything is allocated. For example, a count of 30000 with
    // minWidth 8 needs 240000 readable bytes; with fewer left, the function returns false without
    // allocating. The product cannot overflow an int, because n is at most 32767 and minWidth at
    // most 8.
    if (!buf.hasReadableBytes(int(n) * minWidth)) {
        qDebug() << "Malformed array: count" << n << "with" << buf.readableBytes() << "bytes left";
        return false;
    }
    // Elements fill a local vector that replaces the member only after every one was read, so a
    // failing string element leaves the member array empty.
    std::vector<T> items(static_cast<size_t>(n));
    for (short i = 0; i < n; ++i) {
        T v{};
        // Of the readers used in this file, only the string reader can fail; the numeric ones
        // always report success.
        if (!readOne(v))
            return false;
        items[size_t(i)] = v;
    }
    array.swap(items);
    count = n;
    return true;
}

// A string element whose count runs past the body is malformed; the buffer's own
// readString would leave it unread and desynchronise every field after it.
bool readCheckedString(AbstractDataBuffer &buf, std::string &s)
{
    if (!buf.hasReadableBytes(2))
        return false;
    // Reads the count at the reader index before readString consumes it, so a rejected string is
    // never passed to readString.
    const short n = buf.getShort(buf.getReaderIndex());
    // The element must fit whole: a count of 5 needs 7 readable bytes, the two-byte count plus
    // five bytes.
    if (n < 0 || !buf.hasReadableBytes(2 + n)) {
        qDebug() << "Malformed string element: count" << n << "with" << buf.readableBytes() << "bytes left";
        return false;
    }
    buf.readString(s);
    return true;
}

// Writes the label, the elements separated by commas, then a closing brace; the label carries the
// opening brace, so an empty array prints as {}.
template <typename T, typename Print>
void printArray(std::ostringstream &out, const char *label, const std::vector<T> &array, Print print)
{
    out << label;
    for (size_t i = 0; i < array.size(); ++i) {
        if (i > 0)
            out << ',';
        print(T(array[i]));
    }
    out << '}';
}

} // namespace

// Only the id and name are set; every value keeps its member default.
TestMessage::TestMessage()
{
    mMsgId = TEST_MESSAGE;
    mName = "TestMessage";
}

// Decodes the received frame's body into the fields at once, through readMessage.
TestMessage::TestMessage(const msg::Message &message) : msg::Message(message)
{
    mMsgId = TEST_MESSAGE;
    mName = "TestMessage";
    readMessage();
}

TestMessage::~TestMessage() = default;

std::string TestMessage::toString() const
{
    std::ostringstream out;
    // The classic locale gives a dot as decimal point and no digit grouping, whatever the global
    // locale is.
    out.imbue(std::locale::classic());
    // The byte and boolean print as numbers, so a zero byte shows as 0 rather than an unprintable
    // character.
    out << "ByteParam: " << int(mByteParam) << ", ShortParam: " << mShortParam
        << ", IntParam: " << mIntParam << ", LongParam: " << mLongParam
        << ", FloatParam: " << mFloatParam << ", DoubleParam: " << mDoubleParam
        << ", BooleanParam: " << (mBooleanParam ? 1 : 0) << ", StringParam: " << mStringParam;
    // One generic lambda serves every element type that streams as it is.
    auto plain = [&out](auto v) { out << v; };
    printArray(out, ", ByteArrayParam: {", mByteArrayParamArray, [&out](char v) { out << int(v); });
    printArray(out, ", ShortArrayParam: {", mShortArrayParamArray, plain);
    printArray(out, ", IntArrayParam: {", mIntArrayParamArray, plain);
    printArray(out, ", LongArrayParam: {", mLongArrayParamArray, plain);
    printArray(out, ", FloatArrayParam: {", mFloatArrayParamArray, plain);
    printArray(out, ", DoubleArrayParam: {", mDoubleArrayParamArray, plain);
    printArray(out, ", BooleanArrayParam: {", mBooleanArrayParamArray, [&out](bool v) { out << (v ? 1 : 0); });
    printArray(out, ", StringArrayParam: {", mStringArrayParamArray, plain);
    return out.str();
}

// single values

void TestMessage::setByteParam(char v)
{
    mByteParam = v;
    mIsBufferReady = false;
}

void TestMessage::setShortParam(short v)
{
    mShortParam = v;
    mIsBufferReady = false;
}

void TestMessage::setIntParam(int v)
{
    mIntParam = v;
    mIsBufferReady = false;
}

void TestMessage::setLongParam(long long v)
{
    mLongParam = v;
    mIsBufferReady = false;
}

void TestMessage::setFloatParam(float v)
{
    mFloatParam = v;
    mIsBufferReady = false;
}

void TestMessage::setDoubleParam(double v)
{
    mDoubleParam = v;
    mIsBufferReady = false;
}

void TestMessage::setBooleanParam(bool v)
{
    mBooleanParam = v;
    mIsBufferReady = false;
}

void TestMessage::setStringParam(const std::string &v)
{
    mStringParam = v;
    mIsBufferReady = false;
}

// arrays

#define TEST_MESSAGE_ARRAY(Name, Type, ArgType)                                          \
    void TestMessage::set##Name##ArrayParamCount(short count)                            \
    {                                                                                    \
        resizeArray(m##Name##ArrayParamArray, m##Name##ArrayParamCount, count);          \
        mIsBufferReady = false;                                                          \
    }                                                                                    \
    Type TestMessage::get##Name##ArrayParam(int index) const                             \
    {                                                                                    \
        return elementAt(m##Name##ArrayParamArray, index);                               \
    }                                                                                    \
    void TestMessage::set##Name##ArrayParam(int index, ArgType v)                        \
    {                                                                                    \
        if (!indexInRange(m##Name##ArrayParamArray.size(), index))                       \
            return;                                                                      \
        m##Name##ArrayParamArray[size_t(index)] = v;                                     \
        mIsBufferReady = false;                                                          \
    }

// Each line defines the count setter, index getter and index setter of one array. The Boolean line
// works on std::vector<bool>, whose elements are read through the T(...) conversions in the
// helpers.
TEST_MESSAGE_ARRAY(Byte, char, char)
TEST_MESSAGE_ARRAY(Short, short, short)
TEST_MESSAGE_ARRAY(Int, int, int)
TEST_MESSAGE_ARRAY(Long, long long, long long)
TEST_MESSAGE_ARRAY(Float, float, float)
TEST_MESSAGE_ARRAY(Double, double, double)
TEST_MESSAGE_ARRAY(Boolean, bool, bool)
TEST_MESSAGE_ARRAY(String, std::string, const std::string &)
#undef TEST_MESSAGE_ARRAY

// body

void TestMessage::writeParameters()
{
    // This order is the wire order and must match readParameters field for field; moving one field
    // on one side shifts every later field on the other.
    AbstractDataBuffer &buf = *mBuffer;
    buf.writeByte(mByteParam);
    buf.writeShort(mShortParam);
    buf.writeInt(mIntParam);
    buf.writeLong(mLongParam);
    buf.writeFloat(mFloatParam);
    buf.writeDouble(mDoubleParam);
    buf.writeBoolean(mBooleanParam);
    buf.writeString(mStringParam);

    // Arrays follow the single values in the same order the reader expects.
    writeArray(buf, mByteArrayParamArray, [&buf](char v) { buf.writeByte(v); });
    writeArray(buf, mShortArrayParamArray, [&buf](short v) { buf.writeShort(v); });
    writeArray(buf, mIntArrayParamArray, [&buf](int v) { buf.writeInt(v); });
    writeArray(buf, mLongArrayParamArray, [&buf](long long v) { buf.writeLong(v); });
    writeArray(buf, mFloatArrayParamArray, [&buf](float v) { buf.writeFloat(v); });
    writeArray(buf, mDoubleArrayParamArray, [&buf](double v) { buf.writeDouble(v); });
    writeArray(buf, mBooleanArrayParamArray, [&buf](bool v) { buf.writeBoolean(v); });
    writeArray(buf, mStringArrayParamArray, [&buf](const std::string &v) { buf.writeString(v); });
}

void TestMessage::readParameters()
{
    AbstractDataBuffer &buf = *mBuffer;
    mByteParam = buf.readByte();
    mShortParam = buf.readShort();
    mIntParam = buf.readInt();
    mLongParam = buf.readLong();
    mFloatParam = buf.readFloat();
    mDoubleParam = buf.readDouble();
    mBooleanParam = buf.readBoolean();
    buf.readString(mStringParam);

    // Every array starts empty, so a malformed one leaves it and the later
    // ones without elements.
    resizeArray(mByteArrayParamArray, mByteArrayParamCount, 0);
    resizeArray(mShortArrayParamArray, mShortArrayParamCount, 0);
    resizeArray(mIntArrayParamArray, mIntArrayParamCount, 0);
    resizeArray(mLongArrayParamArray, mLongArrayParamCount, 0);
    resizeArray(mFloatArrayParamArray, mFloatArrayParamCount, 0);
    resizeArray(mDoubleArrayParamArray, mDoubleArrayParamCount, 0);
    resizeArray(mBooleanArrayParamArray, mBooleanArrayParamCount, 0);
    resizeArray(mStringArrayParamArray, mStringArrayParamCount, 0);

    // The && chain stops at the first array that fails, so the arrays after it are never read and
    // stay empty. minWidth is each element's encoded size, and 2 for strings, the size of an empty
    // string's count. A body that reads fully clears a flag left over from an earlier decode.
    mMalformed = !(
        readArray(buf, mByteArrayParamArray, mByteArrayParamCount, 1,
                  [&buf](char &v) { v = buf.readByte(); return true; })
        && readArray(buf, mShortArrayParamArray, mShortArrayParamCount, 2,
                     [&buf](short &v) { v = buf.readShort(); return true; })
        && readArray(buf, mIntArrayParamArray, mIntArrayParamCount, 4,
                     [&buf](int &v) { v = buf.readInt(); return true; })
        && readArray(buf, mLongArrayParamArray, mLongArrayParamCount, 8,
                     [&buf](long long &v) { v = buf.readLong(); return true; })
        && readArray(buf, mFloatArrayParamArray, mFloatArrayParamCount, 4,
                     [&buf](float &v) { v = buf.readFloat(); return true; })
        && readArray(buf, mDoubleArrayParamArray, mDoubleArrayParamCount, 8,
                     [&buf](double &v) { v = buf.readDouble(); return true; })
        && readArray(buf, mBooleanArrayParamArray, mBooleanArrayParamCount, 1,
                     [&buf](bool &v) { v = buf.readBoolean(); return true; })
        && readArray(buf, mStringArrayParamArray, mStringArrayParamCount, 2,
                     [&buf](std::string &v) { return readCheckedString(buf, v); }));
}

} // namespace user
} // namespace mRti
} // namespace kavo
