#ifndef KAVO_MRTI_USER_USERAUTHREQUESTMESSAGE_H
#define KAVO_MRTI_USER_USERAUTHREQUESTMESSAGE_H

#include "msg/message.h"
#include <string>

namespace kavo {
namespace mRti {
namespace user {

// Id 17: a station logs its user in with the user name and the SHA-1 digest
// of the password (40 lower-case hex digits). The digest is as good as the
// password to the server, so the text form never shows it.
class UserAuthRequestMessage : public msg::Message
{
public:
    UserAuthRequestMessage();
    explicit UserAuthRequestMessage(const msg::Message &message);
    UserAuthRequestMessage(const UserAuthRequestMessage &other);
    UserAuthRequestMessage &operator=(const UserAuthRequestMessage &other);
    ~UserAuthRequestMessage() override;

    std::string toString() const override;

    const std::string &getUserName() const { return mUserName; }
    void setUserName(const std::string &value);
    const std::string &getPassWord() const { return mPassWord; }
    void setPassWord(const std::string &value);
    const std::string &getProjectID() const { return mProjectID; }
    void setProjectID(const std::string &value);

protected:
    void writeParameters() override;
    void readParameters() override;

private:
    void dublicate(const UserAuthRequestMessage &other);

    std::string mUserName;
    std::string mPassWord;
    std::string mProjectID;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
