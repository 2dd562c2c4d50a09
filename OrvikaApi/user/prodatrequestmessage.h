#ifndef KAVO_MRTI_USER_PRODATREQUESTMESSAGE_H
#define KAVO_MRTI_USER_PRODATREQUESTMESSAGE_H

#include "msg/message.h"

namespace kavo {
namespace mRti {
namespace user {

// Id 32: a station asks for the project archive after its login, when the
// server's project version differs from its own.
class ProdatRequestMessage : public msg::Message
{
public:
    ProdatRequestMessage();
    explicit ProdatRequestMessage(const msg::Message &message);
    ProdatRequestMessage(const ProdatRequestMessage &other) = default;
    ProdatRequestMessage &operator=(const ProdatRequestMessage &other) = default;
    ~ProdatRequestMessage() override;

    std::string toString() const override;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
