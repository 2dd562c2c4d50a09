#ifndef KAVO_MRTI_USER_PAGEREQUESTMESSAGE_H
#define KAVO_MRTI_USER_PAGEREQUESTMESSAGE_H

#include "msg/message.h"

namespace kavo {
namespace mRti {
namespace user {

// Id 37: request for a page in one message; no program sends it.
class PageRequestMessage : public msg::Message
{
public:
    PageRequestMessage();
    explicit PageRequestMessage(const msg::Message &message);
    PageRequestMessage(const PageRequestMessage &other);
    PageRequestMessage &operator=(const PageRequestMessage &other);
    ~PageRequestMessage() override;

    std::string toString() const override;

    quint64 transNumber() const { return mTransNumber; }
    void setTransNumber(unsigned long long value);

protected:
    void writeParameters() override;
    void readParameters() override;

private:
    void dublicate(const PageRequestMessage &other);

    quint64 mTransNumber = 0;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
