/*
 * Declares a message whose body is a stream of typed values. Values are appended with write calls
 * and read back in the same order with read calls. The body lives in its own buffer and is merged
 * into the frame by the writeParameters and readParameters overrides.
 */
#ifndef KAVO_MRTI_MSG_GENERICMESSAGE_H
#define KAVO_MRTI_MSG_GENERICMESSAGE_H

#include "message.h"

namespace kavo {
namespace mRti {
namespace msg {

// A message whose body is a free stream of typed values.
class GenericMessage : public Message
{
public:
    GenericMessage();
    // Builds from a received frame and extracts its body at once.
    explicit GenericMessage(const Message &message);
    GenericMessage(const GenericMessage &other);
    GenericMessage &operator=(const GenericMessage &other);
    ~GenericMessage() override;

    void writeByte(int v);
    void writeShort(int v);
    void writeInt(int v);
    void writeLong(qint64 v);
    void writeBoolean(bool v);
    void writeFloat(float v);
    void writeDouble(double v);
    void writeString(const std::string &s);
    void writeByteArray(const char *a, int n);
    void writeShortArray(const short *a, int n);
    void writeIntArray(const int *a, int n);
    void writeLongArray(const qint64 *a, int n);
    void writeBooleanArray(const bool *a, int n);
    void writeFloatArray(const float *a, int n);
    void writeDoubleArray(const double *a, int n);
    void writeStringArray(const std::string *a, int n);

    char readByte();
    short readShort();
    int readInt();
    qint64 readLong();
    bool readBoolean();
    float readFloat();
    double readDouble();
    void readString(std::string &s);
    // Each array reader is given the capacity of a; the count it returns comes from the body
    // buffer.
    int readByteArray(char *a, int capacity);
    short readShortArray(short *a, int capacity);
    short readIntArray(int *a, int capacity);
    short readLongArray(qint64 *a, int capacity);
    short readBooleanArray(bool *a, int capacity);
    short readFloatArray(float *a, int capacity);
    short readDoubleArray(double *a, int capacity);
    short readStringArray(std::string *a, int capacity);

    void resetReaderIndex();
    void resetWriterIndex();

protected:
    // Called by Message::writeMessage and Message::readMessage; these hooks move the body between
    // mParams and the frame.
    void writeParameters() override;
    void readParameters() override;

private:
    // Owned: deleted in the destructor and replaced by a deep copy on assignment.
    core::buffer::AbstractDataBuffer *mParams = nullptr;
};

} // namespace msg
} // namespace mRti
} // namespace kavo

#endif
