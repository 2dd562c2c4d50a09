#ifndef KAVO_MRTI_USER_DEPODURUMUMESSAGE_H
#define KAVO_MRTI_USER_DEPODURUMUMESSAGE_H

#include "msg/message.h"

namespace kavo {
namespace mRti {
namespace user {

// Id 14: the level of one depot; sent by no program. Every setter marks the
// frame stale, so a message sent again after a change carries its new body.
class DepoDurumuMessage : public msg::Message
{
public:
    DepoDurumuMessage();
    explicit DepoDurumuMessage(const msg::Message &message);
    DepoDurumuMessage(const DepoDurumuMessage &other) = default;
    DepoDurumuMessage &operator=(const DepoDurumuMessage &other) = default;
    ~DepoDurumuMessage() override;

    std::string toString() const override;

    short getDepoID() const { return mDepoID; }
    void setDepoID(short id);
    int getSeviye() const { return mSeviye; }
    void setSeviye(int level);

protected:
    void writeParameters() override;
    void readParameters() override;

private:
    short mDepoID = 0;
    int mSeviye = 0;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
