/*
 * Declares the answer to a report client's login: a bool accept flag and a session id string,
 * encoded by the two protected overrides.
 */
#ifndef KAVO_MRTI_USER_REPORTERAUTHACCEPTMESSAGE_H
#define KAVO_MRTI_USER_REPORTERAUTHACCEPTMESSAGE_H

#include "msg/message.h"
#include <string>

namespace kavo {
namespace mRti {
namespace user {

// Id 29: answer to a report client's login; no program sends it.
class ReporterAuthAcceptMessage : public msg::Message
{
public:
    ReporterAuthAcceptMessage();
    explicit ReporterAuthAcceptMessage(const msg::Message &message);
    ReporterAuthAcceptMessage(const ReporterAuthAcceptMessage &other);
    ReporterAuthAcceptMessage &operator=(const ReporterAuthAcceptMessage &other);
    ~ReporterAuthAcceptMessage() override;

    std::string toString() const override;

    bool getAuthState() const { return mAuthState; }
    void setAuthState(bool value);
    const std::string &getSessionID() const { return mSessionID; }
    void setSessionID(const std::string &value);

protected:
    void writeParameters() override;
    void readParameters() override;

private:
    // Copies this class's two fields after the base part has been copied.
    void dublicate(const ReporterAuthAcceptMessage &other);

    // Defaults to false, so a fresh message reads as not accepted until setAuthState is called.
    bool mAuthState = false;
    std::string mSessionID;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
