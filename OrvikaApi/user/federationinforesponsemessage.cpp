/*
 * Carries a federation's member list as five independent arrays and moves them to and from the
 * buffer. The anonymous helpers keep index and count handling in one place: counts below zero
 * become zero, reads and writes outside an array are ignored, and readArray checks a count against
 * the readable bytes before allocating. writeParameters writes the arrays in a fixed order, and
 * readParameters reads them back in that order, stopping at the first damaged one. Each array has
 * its own count; nothing here keeps the five at the same length.
 */
#include "federationinforesponsemessage.h"

#include "msgid.h"

namespace kavo {
namespace mRti {
namespace user {

namespace {

template<typename T>
void resizeArray(std::vector<T> &array, short count)
{
    // A negative count is taken as zero, so -3 yields an empty array.
    const size_t n = count > 0 ? size_t(count) : 0;
    // The same size returns early, so existing values survive a repeated count call.
    if (n == array.size())
        return;
    // A new size discards every old value: growing from 2 to 3 leaves three zeros, not the old two
    // plus one.
    array.assign(n, T());
}

template<typename T>
T elementAt(const std::vector<T> &array, int i)
{
    // Out-of-range indexes give a default value: 0 for numbers, an empty string for text.
    return i >= 0 && size_t(i) < array.size() ? array[size_t(i)] : T();
}

template<typename T>
bool setElement(std::vector<T> &array, int i, const T &value)
{
    // Returns false without writing, so callers leave the ready flag alone for an ignored index.
    if (i < 0 || size_t(i) >= array.size())
        return false;
    array[size_t(i)] = value;
    return true;
}

template<typename T>
std::string joinNumbers(const std::vector<T> &array)
{
    std::string text = "{";
    for (size_t i = 0; i < array.size(); ++i) {
        if (i > 0)
            text += ',';
        // Cast to int so char type ids print as numbers.
        text += std::to_string(int(array[i]));
    }
    return text + "}";
}

// Reads one counted array: the count is checked against the readable bytes
// (minWidth bytes per item at least) before anything is allocated. Returns
// false on a damaged count, after which the rest of the body is not trusted.
template<typename T, typename Reader>
bool readArray(core::buffer::AbstractDataBuffer &buf, std::vector<T> &array, int minWidth, Reader read)
{
    array.clear();
    if (!buf.hasReadableBytes(2)) {
        buf.readShort(); // the buffer's own debug line
        return false;
    }
    // The count is peeked without moving the reader index, so the array reader below still finds
    // it.
    const int n = buf.getShort(buf.getReaderIndex());
    // Zero is a valid empty array and its count is consumed; a negative count is consumed too but
    // reported as damage.
    if (n <= 0) {
        buf.readShort();
        return n == 0;
    }
    // Example: a count of 3 with minWidth 4 needs 2 + 12 = 14 readable bytes. With a short count
    // of at most 32767, the product stays within int.
    if (!buf.hasReadableBytes(2 + n * minWidth)) {
        read(buf, static_cast<T *>(nullptr), 0); // logs the failed check, reads nothing
        return false;
    }
    // Allocated only after the size check, so a large damaged count cannot cause a large
    // allocation.
    array.assign(size_t(n), T());
    // A short read leaves no partly filled array behind.
    if (read(buf, array.data(), n) != n) {
        array.clear();
        return false;
    }
    return true;
}

} // namespace

FederationInfoResponseMessage::FederationInfoResponseMessage()
{
    mMsgId = FEDERATION_INFO_RESPONSE_MESSAGE;
    mName = "FederationInfoResponseMessage";
}

FederationInfoResponseMessage::FederationInfoResponseMessage(const msg::Message &message)
    : msg::Message(message)
{
    mMsgId = FEDERATION_INFO_RESPONSE_MESSAGE;
    mName = "FederationInfoResponseMessage";
    readMessage();
}

FederationInfoResponseMessage::FederationInfoResponseMessage(const FederationInfoResponseMessage &other)
    : msg::Message(other)
{
    dublicate(other);
}

FederationInfoResponseMessage &
FederationInfoResponseMessage::operator=(const FederationInfoResponseMessage &other)
{
    if (this != &other) {
        msg::Message::operator=(other);
        dublicate(other);
    }
    return *this;
}

FederationInfoResponseMessage::~FederationInfoResponseMessage() = default;

void FederationInfoResponseMessage::dublicate(const FederationInfoResponseMessage &other)
{
    mFedNodeIdArray = other.mFedNodeIdArray;
    mFedTypeIdArray = other.mFedTypeIdArray;
    mFedIdArray = other.mFedIdArray;
    mFedKitIdArray = other.mFedKitIdArray;
    mFedIPArray = other.mFedIPArray;
}

std::string FederationInfoResponseMessage::toString() const
{
    std::string ips = "{";
    for (size_t i = 0; i < mFedIPArray.size(); ++i) {
        if (i > 0)
            ips += ',';
        ips += mFedIPArray[i];
    }
    ips += "}";
    return "FedNodeId: " + joinNumbers(mFedNodeIdArray) + ", FedTypeId: " + joinNumbers(mFedTypeIdArray)
           + ", FedId: " + joinNumbers(mFedIdArray) + ", FedKitId: " + joinNumbers(mFedKitIdArray)
           + ", FedIP: " + ips;
}

void FederationInfoResponseMessage::setFedNodeIdCount(short count)
{
    // qMax maps a negative count to 0 before the comparison, so -1 on an empty array changes
    // nothing and leaves the ready flag as it was.
    if (size_t(qMax<short>(count, 0)) != mFedNodeIdArray.size()) {
        resizeArray(mFedNodeIdArray, count);
        mIsBufferReady = false;
    }
}

int FederationInfoResponseMessage::getFedNodeId(int i) const
{
    return elementAt(mFedNodeIdArray, i);
}

void FederationInfoResponseMessage::setFedNodeId(int i, int value)
{
    // Only a write inside the current count clears the ready flag.
    if (setElement(mFedNodeIdArray, i, value))
        mIsBufferReady = false;
}

void FederationInfoResponseMessage::setFedTypeIdCount(short count)
{
    if (size_t(qMax<short>(count, 0)) != mFedTypeIdArray.size()) {
        resizeArray(mFedTypeIdArray, count);
        mIsBufferReady = false;
    }
}

char FederationInfoResponseMessage::getFedTypeId(int i) const
{
    return elementAt(mFedTypeIdArray, i);
}

void FederationInfoResponseMessage::setFedTypeId(int i, char value)
{
    if (setElement(mFedTypeIdArray, i, value))
        mIsBufferReady = false;
}

void FederationInfoResponseMessage::setFedIdCount(short count)
{
    if (size_t(qMax<short>(count, 0)) != mFedIdArray.size()) {
        resizeArray(mFedIdArray, count);
        mIsBufferReady = false;
    }
}

short FederationInfoResponseMessage::getFedId(int i) const
{
    return elementAt(mFedIdArray, i);
}

void FederationInfoResponseMessage::setFedId(int i, short value)
{
    if (setElement(mFedIdArray, i, value))
        mIsBufferReady = false;
}

void FederationInfoResponseMessage::setFedKitIdCount(short count)
{
    if (size_t(qMax<short>(count, 0)) != mFedKitIdArray.size()) {
        resizeArray(mFedKitIdArray, count);
        mIsBufferReady = false;
    }
}

short FederationInfoResponseMessage::getFedKitId(int i) const
{
    return elementAt(mFedKitIdArray, i);
}

void FederationInfoResponseMessage::setFedKitId(int i, short value)
{
    if (setElement(mFedKitIdArray, i, value))
        mIsBufferReady = false;
}

void FederationInfoResponseMessage::setFedIPCount(short count)
{
    if (size_t(qMax<short>(count, 0)) != mFedIPArray.size()) {
        resizeArray(mFedIPArray, count);
        mIsBufferReady = false;
    }
}

std::string FederationInfoResponseMessage::getFedIP(int i) const
{
    return elementAt(mFedIPArray, i);
}

void FederationInfoResponseMessage::setFedIP(int i, const std::string &value)
{
    if (setElement(mFedIPArray, i, value))
        mIsBufferReady = false;
}

// The order (node ids, type ids, federate ids, kit ids, addresses) must match readParameters.
void FederationInfoResponseMessage::writeParameters()
{
    // An empty array is its zero count alone.
    if (mFedNodeIdArray.empty())
        mBuffer->writeShort(0);
    else
        mBuffer->writeIntArray(mFedNodeIdArray.data(), int(mFedNodeIdArray.size()));
    if (mFedTypeIdArray.empty())
        mBuffer->writeShort(0);
    else
        mBuffer->writeByteArray(mFedTypeIdArray.data(), int(mFedTypeIdArray.size()));
    if (mFedIdArray.empty())
        mBuffer->writeShort(0);
    else
        mBuffer->writeShortArray(mFedIdArray.data(), int(mFedIdArray.size()));
    if (mFedKitIdArray.empty())
        mBuffer->writeShort(0);
    else
        mBuffer->writeShortArray(mFedKitIdArray.data(), int(mFedKitIdArray.size()));
    if (mFedIPArray.empty())
        mBuffer->writeShort(0);
    else
        mBuffer->writeStringArray(mFedIPArray.data(), int(mFedIPArray.size()));
}

void FederationInfoResponseMessage::readParameters()
{
    using core::buffer::AbstractDataBuffer;
    AbstractDataBuffer &buf = *mBuffer;
    mFedNodeIdArray.clear();
    mFedTypeIdArray.clear();
    mFedIdArray.clear();
    mFedKitIdArray.clear();
    mFedIPArray.clear();
    // The && chain stops at the first array that fails. Because all five arrays were cleared
    // above, every later array stays empty instead of holding old values. In the size check, each
    // string counts as at least 2 bytes.
    readArray(buf, mFedNodeIdArray, 4,
              [](AbstractDataBuffer &b, int *a, int n) { return int(b.readIntArray(a, n)); })
        && readArray(buf, mFedTypeIdArray, 1,
                     [](AbstractDataBuffer &b, char *a, int n) { return b.readByteArray(a, n); })
        && readArray(buf, mFedIdArray, 2,
                     [](AbstractDataBuffer &b, short *a, int n) { return int(b.readShortArray(a, n)); })
        && readArray(buf, mFedKitIdArray, 2,
                     [](AbstractDataBuffer &b, short *a, int n) { return int(b.readShortArray(a, n)); })
        && readArray(buf, mFedIPArray, 2, [](AbstractDataBuffer &b, std::string *a, int n) {
               return int(b.readStringArray(a, n));
           });
}

} // namespace user
} // namespace mRti
} // namespace kavo
