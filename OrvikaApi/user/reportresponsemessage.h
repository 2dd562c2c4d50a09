#ifndef KAVO_MRTI_USER_REPORTRESPONSEMESSAGE_H
#define KAVO_MRTI_USER_REPORTRESPONSEMESSAGE_H

#include "msg/message.h"
#include <QByteArray>

namespace kavo {
namespace mRti {
namespace user {

// Id 31: the reporter's reply to a report request, compressed in qCompress
// form; it is carried as received and uncompressed by the report view.
class ReportResponseMessage : public msg::Message
{
public:
    ReportResponseMessage();
    explicit ReportResponseMessage(const msg::Message &message);
    ReportResponseMessage(const ReportResponseMessage &other);
    ReportResponseMessage &operator=(const ReportResponseMessage &other);
    ~ReportResponseMessage() override;

    std::string toString() const override;

    const QByteArray &getReportData() const { return mReportData; }
    void setReportData(const QByteArray &value);
    quint64 transNumber() const { return mTransNumber; }
    void setTransNumber(const quint64 &value);

protected:
    void writeParameters() override;
    void readParameters() override;

private:
    void dublicate(const ReportResponseMessage &other);

    QByteArray mReportData;
    int mDataSize = 0;
    quint64 mTransNumber = 0;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
