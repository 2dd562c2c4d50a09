#ifndef KAVO_MRTI_USER_DBQTEXTREQUESTMESSAGE_H
#define KAVO_MRTI_USER_DBQTEXTREQUESTMESSAGE_H

#include "msg/message.h"
#include "queryvaluerequest.h"

namespace kavo {
namespace mRti {
namespace user {

// Id 35: a station asks for one value computed from the tag log, for a
// database-value text on a page.
class DbqTextRequestMessage : public msg::Message
{
public:
    DbqTextRequestMessage();
    explicit DbqTextRequestMessage(const msg::Message &message);
    DbqTextRequestMessage(const DbqTextRequestMessage &other);
    DbqTextRequestMessage &operator=(const DbqTextRequestMessage &other);
    ~DbqTextRequestMessage() override;

    std::string toString() const override;

    pQueryValueRequest_t getRequest() const { return m_request; }
    void setRequest(const pQueryValueRequest_t &value);
    qint64 transNumber() const { return mTransNo; }
    void setTransNumber(long long value);

protected:
    void writeParameters() override;
    void readParameters() override;

private:
    void dublicate(const DbqTextRequestMessage &other);

    pQueryValueRequest_t m_request = {};
    qint64 mTransNo = 0;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
