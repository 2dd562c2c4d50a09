#ifndef KAVO_MRTI_USER_TAGSTATEMESSAGE_H
#define KAVO_MRTI_USER_TAGSTATEMESSAGE_H

#include "msg/message.h"
#include "tagdefinitions.h"

#include <QList>

namespace kavo {
namespace mRti {
namespace user {

// Id 15: the server's answer to a tag request, one 24-byte tag value record
// per id read. Each record travels as four uint32 words and its 8 value bytes
// as counted bytes: 26 bytes on the wire.
class TagStateMessage : public msg::Message
{
public:
    static constexpr int WireRecordSize = 26;

    TagStateMessage();
    explicit TagStateMessage(const msg::Message &message);
    TagStateMessage(const TagStateMessage &other) = default;
    TagStateMessage &operator=(const TagStateMessage &other) = default;
    ~TagStateMessage() override;

    std::string toString() const override;

    QList<pEtiketItem_t> getTagData() const { return mTagList; }
    void setTagData(const QList<pEtiketItem_t> &tags);

    // True when the received body claimed more records than it holds (the list
    // is then empty) or ran out in the middle of a record.
    bool isMalformed() const { return mMalformed; }

protected:
    void writeParameters() override;
    void readParameters() override;

private:
    QList<pEtiketItem_t> mTagList;
    bool mMalformed = false;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
