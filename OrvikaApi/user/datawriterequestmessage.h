#ifndef KAVO_MRTI_USER_DATAWRITEREQUESTMESSAGE_H
#define KAVO_MRTI_USER_DATAWRITEREQUESTMESSAGE_H

#include "msg/message.h"

#include <QByteArray>

namespace kavo {
namespace mRti {
namespace user {

// Id 21: a station asks the server to write a tag; the value is the tag's 8
// value bytes in the layout of the tag value record.
class DataWriteRequestMessage : public msg::Message
{
public:
    static constexpr int ValueSize = 8;

    DataWriteRequestMessage();
    explicit DataWriteRequestMessage(const msg::Message &message);
    DataWriteRequestMessage(const DataWriteRequestMessage &other) = default;
    DataWriteRequestMessage &operator=(const DataWriteRequestMessage &other) = default;
    ~DataWriteRequestMessage() override;

    std::string toString() const override;

    int getTagID() const { return mTagID; }
    void setTagID(int id);
    int getTransNumber() const { return mTransNumber; }
    void setTransNumber(int number);

    // The value bytes, or nullptr when the message holds none.
    const char *getData() const { return mDataArray.isEmpty() ? nullptr : mDataArray.constData(); }
    short getDataSize() const { return short(mDataArray.size()); }
    // Stores a copy of size bytes; a null pointer or a size of 0 or less
    // leaves the message without a value.
    void setData(const char *data, short size);

    // Only a value of exactly 8 bytes can be written to a tag; the server
    // refuses any other request.
    bool hasValidValue() const { return mDataArray.size() == ValueSize; }

protected:
    void writeParameters() override;
    void readParameters() override;

private:
    int mTagID = 0;
    int mTransNumber = 0;
    QByteArray mDataArray; // its size is the wire's mDataSize
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
