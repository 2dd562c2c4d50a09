#ifndef KAVO_MRTI_USER_DATAWRITEACKMESSAGE_H
#define KAVO_MRTI_USER_DATAWRITEACKMESSAGE_H

#include "msg/message.h"

namespace kavo {
namespace mRti {
namespace user {

// Id 22: acknowledges a data write by its request number; sent by no program.
class DataWriteAckMessage : public msg::Message
{
public:
    DataWriteAckMessage();
    explicit DataWriteAckMessage(const msg::Message &message);
    DataWriteAckMessage(const DataWriteAckMessage &other) = default;
    DataWriteAckMessage &operator=(const DataWriteAckMessage &other) = default;
    ~DataWriteAckMessage() override;

    std::string toString() const override;

    int getTransNumber() const { return mTransNumber; }
    void setTransNumber(int number);

protected:
    void writeParameters() override;
    void readParameters() override;

private:
    int mTransNumber = 0;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
