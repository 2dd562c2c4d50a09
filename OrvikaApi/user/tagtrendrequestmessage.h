#ifndef KAVO_MRTI_USER_TAGTRENDREQUESTMESSAGE_H
#define KAVO_MRTI_USER_TAGTRENDREQUESTMESSAGE_H

#include "msg/message.h"
#include "reportquerydata.h"

namespace kavo {
namespace mRti {
namespace user {

// Id 23: a station asks for the logged values of tags; the query travels as
// its JSON text and the answer comes as file transfer parts.
class TagTrendRequestMessage : public msg::Message
{
public:
    TagTrendRequestMessage();
    explicit TagTrendRequestMessage(const msg::Message &message);
    TagTrendRequestMessage(const TagTrendRequestMessage &other);
    TagTrendRequestMessage &operator=(const TagTrendRequestMessage &other);
    ~TagTrendRequestMessage() override;

    std::string toString() const override;

    qint64 getTransNumber() const { return mTransNo; }
    void setTransNumber(long long value);
    ReportQueryData getQueryData() const { return mQueryData; }
    void setQueryData(const ReportQueryData &value);

protected:
    void writeParameters() override;
    void readParameters() override;

private:
    void dublicate(const TagTrendRequestMessage &other);

    qint64 mTransNo = 0;
    ReportQueryData mQueryData;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
