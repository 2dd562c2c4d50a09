#ifndef KAVO_MRTI_USER_TAGREQUESTMESSAGE_H
#define KAVO_MRTI_USER_TAGREQUESTMESSAGE_H

#include "msg/message.h"

#include <QList>

namespace kavo {
namespace mRti {
namespace user {

// Id 16: a station asks for the values of the tags its page shows.
class TagRequestMessage : public msg::Message
{
public:
    TagRequestMessage();
    explicit TagRequestMessage(const msg::Message &message);
    TagRequestMessage(const TagRequestMessage &other) = default;
    TagRequestMessage &operator=(const TagRequestMessage &other) = default;
    ~TagRequestMessage() override;

    std::string toString() const override;

    QList<int> getTagIds() const { return mTagIDs; }
    void setTagIds(const QList<int> &ids);

    // True when the received body claimed more ids than it holds; the list is
    // then empty.
    bool isMalformed() const { return mMalformed; }

protected:
    void writeParameters() override;
    void readParameters() override;

private:
    QList<int> mTagIDs;
    bool mMalformed = false;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
