#ifndef KAVO_MRTI_USER_FEDERATIONINFORESPONSEMESSAGE_H
#define KAVO_MRTI_USER_FEDERATIONINFORESPONSEMESSAGE_H

#include "msg/message.h"

#include <string>
#include <vector>

namespace kavo {
namespace mRti {
namespace user {

// Id 10: the federation's members as five parallel arrays (node ids, type ids,
// federate ids, kit ids, addresses); sent by no program.
class FederationInfoResponseMessage : public msg::Message
{
public:
    FederationInfoResponseMessage();
    explicit FederationInfoResponseMessage(const msg::Message &message);
    FederationInfoResponseMessage(const FederationInfoResponseMessage &other);
    FederationInfoResponseMessage &operator=(const FederationInfoResponseMessage &other);
    ~FederationInfoResponseMessage() override;

    std::string toString() const override;

    // A count setter with a new count replaces the array by that many zeroed
    // elements; the same count keeps the values. Element access outside the
    // count is ignored (getters give 0 or an empty text).
    short getFedNodeIdCount() const { return short(mFedNodeIdArray.size()); }
    void setFedNodeIdCount(short count);
    int getFedNodeId(int i) const;
    void setFedNodeId(int i, int value);

    short getFedTypeIdCount() const { return short(mFedTypeIdArray.size()); }
    void setFedTypeIdCount(short count);
    char getFedTypeId(int i) const;
    void setFedTypeId(int i, char value);

    short getFedIdCount() const { return short(mFedIdArray.size()); }
    void setFedIdCount(short count);
    short getFedId(int i) const;
    void setFedId(int i, short value);

    short getFedKitIdCount() const { return short(mFedKitIdArray.size()); }
    void setFedKitIdCount(short count);
    short getFedKitId(int i) const;
    void setFedKitId(int i, short value);

    short getFedIPCount() const { return short(mFedIPArray.size()); }
    void setFedIPCount(short count);
    std::string getFedIP(int i) const;
    void setFedIP(int i, const std::string &value);

protected:
    void writeParameters() override;
    void readParameters() override;

private:
    void dublicate(const FederationInfoResponseMessage &other);

    std::vector<int> mFedNodeIdArray;
    std::vector<char> mFedTypeIdArray;
    std::vector<short> mFedIdArray;
    std::vector<short> mFedKitIdArray;
    std::vector<std::string> mFedIPArray;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
