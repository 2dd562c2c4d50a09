#ifndef KAVO_MRTI_USER_TAGTRENDRESPONSEMESSAGE_H
#define KAVO_MRTI_USER_TAGTRENDRESPONSEMESSAGE_H

#include "msg/message.h"
#include "tagdefinitions.h"
#include <QList>

namespace kavo {
namespace mRti {
namespace user {

// Id 24: logged tag values in one message; no program sends it (trends
// travel as file transfer parts).
class TagTrendResponseMessage : public msg::Message
{
public:
    TagTrendResponseMessage();
    explicit TagTrendResponseMessage(const msg::Message &message);
    TagTrendResponseMessage(const TagTrendResponseMessage &other);
    TagTrendResponseMessage &operator=(const TagTrendResponseMessage &other);
    ~TagTrendResponseMessage() override;

    std::string toString() const override;

    int getDataSize() const { return mDataSize; }
    qint64 getTransNumber() const { return mTransNo; }
    void setTransNumber(long long value);
    bool isMalformed() const { return mMalformed; }
    // Bytes of one record on the wire.
    static constexpr int RecordSize = 20;

    QList<TagLog> getTrendData() const { return mTrendData; }
    void setTrendData(const QList<TagLog> &data);

protected:
    void writeParameters() override;
    void readParameters() override;

private:
    void dublicate(const TagTrendResponseMessage &other);

    QList<TagLog> mTrendData;
    int mDataSize = 0;
    qint64 mTransNo = 0;
    bool mMalformed = false;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
