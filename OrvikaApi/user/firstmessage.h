/*
 * Declares a message whose only field is the federate address. The copy constructor and assignment
 * copy the base state first, then the address through dublicate.
 */
#ifndef KAVO_MRTI_USER_FIRSTMESSAGE_H
#define KAVO_MRTI_USER_FIRSTMESSAGE_H

#include "msg/message.h"

#include <string>

namespace kavo {
namespace mRti {
namespace user {

// Id 1: greets a new connection with the federate's address.
class FirstMessage : public msg::Message
{
public:
    FirstMessage();
    explicit FirstMessage(const msg::Message &message);
    FirstMessage(const FirstMessage &other);
    FirstMessage &operator=(const FirstMessage &other);
    ~FirstMessage() override;

    std::string toString() const override;

    // The returned reference stays valid only while the message lives and setFedIP is not called.
    const std::string &getFedIP() const { return mFedIP; }
    void setFedIP(const std::string &ip);

protected:
    void writeParameters() override;
    void readParameters() override;

private:
    void dublicate(const FirstMessage &other);

    std::string mFedIP;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
