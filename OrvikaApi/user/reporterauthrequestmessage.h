/*
 * Declares a report client's login request, holding only the project id. The protected overrides
 * encode it, and dublicate copies it after the base part.
 */
#ifndef KAVO_MRTI_USER_REPORTERAUTHREQUESTMESSAGE_H
#define KAVO_MRTI_USER_REPORTERAUTHREQUESTMESSAGE_H

#include "msg/message.h"
#include <string>

namespace kavo {
namespace mRti {
namespace user {

// Id 28: login of a report client; no program sends it.
class ReporterAuthRequestMessage : public msg::Message
{
public:
    ReporterAuthRequestMessage();
    explicit ReporterAuthRequestMessage(const msg::Message &message);
    ReporterAuthRequestMessage(const ReporterAuthRequestMessage &other);
    ReporterAuthRequestMessage &operator=(const ReporterAuthRequestMessage &other);
    ~ReporterAuthRequestMessage() override;

    std::string toString() const override;

    const std::string &getProjectID() const { return mProjectID; }
    void setProjectID(const std::string &value);

protected:
    void writeParameters() override;
    void readParameters() override;

private:
    void dublicate(const ReporterAuthRequestMessage &other);

    // Empty until it is set or decoded from a received body.
    std::string mProjectID;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
