/*
 * Declares the database-value response: the value and its transaction number, each with a getter
 * and a setter. Its copy operations carry both fields on top of the base class copy.
 */
#ifndef KAVO_MRTI_USER_DBQTEXTRESPONSEMESSAGE_H
#define KAVO_MRTI_USER_DBQTEXTRESPONSEMESSAGE_H

#include "msg/message.h"

namespace kavo {
namespace mRti {
namespace user {

// Id 36: the computed value answering a database-value request.
class DbqTextResponseMessage : public msg::Message
{
public:
    DbqTextResponseMessage();
    explicit DbqTextResponseMessage(const msg::Message &message);
    DbqTextResponseMessage(const DbqTextResponseMessage &other);
    DbqTextResponseMessage &operator=(const DbqTextResponseMessage &other);
    ~DbqTextResponseMessage() override;

    std::string toString() const override;

    double getResponseData() const { return mTrendData; }
    void setResponseData(double value);
    qint64 getTransNumber() const { return mTransNo; }
    // Takes a long long and stores it in the qint64 field; getTransNumber returns it unchanged.
    void setTransNumber(long long value);

protected:
    void writeParameters() override;
    void readParameters() override;

private:
    void dublicate(const DbqTextResponseMessage &other);

    // The computed value, sent as the first 8 bytes of the body.
    double mTrendData = 0;
    qint64 mTransNo = 0;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
