#ifndef KAVO_MRTI_USER_REPORTREQUESTMESSAGE_H
#define KAVO_MRTI_USER_REPORTREQUESTMESSAGE_H

#include "msg/message.h"
#include "reportquerydata.h"

namespace kavo {
namespace mRti {
namespace user {

// Id 30: a station asks for a report table; the query travels as its JSON text.
class ReportRequestMessage : public msg::Message
{
public:
    ReportRequestMessage();
    explicit ReportRequestMessage(const msg::Message &message);
    ReportRequestMessage(const ReportRequestMessage &other);
    ReportRequestMessage &operator=(const ReportRequestMessage &other);
    ~ReportRequestMessage() override;

    std::string toString() const override;

    quint64 transNumber() const { return mTransNumber; }
    void setTransNumber(unsigned long long value);
    ReportQueryData getQueryData() const { return mQueryData; }
    void setQueryData(const ReportQueryData &value);

protected:
    void writeParameters() override;
    void readParameters() override;

private:
    void dublicate(const ReportRequestMessage &other);

    quint64 mTransNumber = 0;
    ReportQueryData mQueryData;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
