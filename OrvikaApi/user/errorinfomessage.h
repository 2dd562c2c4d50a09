#ifndef KAVO_MRTI_USER_ERRORINFOMESSAGE_H
#define KAVO_MRTI_USER_ERRORINFOMESSAGE_H

#include "msg/message.h"

namespace kavo {
namespace mRti {
namespace user {

// Id 6: an error type and an error code; sent by no program.
class ErrorInfoMessage : public msg::Message
{
public:
    ErrorInfoMessage();
    explicit ErrorInfoMessage(const msg::Message &message);
    ErrorInfoMessage(const ErrorInfoMessage &other);
    ErrorInfoMessage &operator=(const ErrorInfoMessage &other);
    ~ErrorInfoMessage() override;

    std::string toString() const override;

    char getErrorTypeID() const { return mErrorTypeID; }
    void setErrorTypeID(char id);
    char getErrorInfoID() const { return mErrorInfoID; }
    void setErrorInfoID(char id);

protected:
    void writeParameters() override;
    void readParameters() override;

private:
    void dublicate(const ErrorInfoMessage &other);

    char mErrorTypeID = 0;
    char mErrorInfoID = 0;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
