#ifndef KAVO_MRTI_USER_PAGERESPONSEMESSAGE_H
#define KAVO_MRTI_USER_PAGERESPONSEMESSAGE_H

#include "msg/message.h"
#include <QByteArray>

namespace kavo {
namespace mRti {
namespace user {

// Id 38: a page's data in one message, compressed; no program sends it.
class PageResponseMessage : public msg::Message
{
public:
    PageResponseMessage();
    explicit PageResponseMessage(const msg::Message &message);
    PageResponseMessage(const PageResponseMessage &other);
    PageResponseMessage &operator=(const PageResponseMessage &other);
    ~PageResponseMessage() override;

    std::string toString() const override;

    quint64 transNumber() const { return mTransNumber; }
    void setTransNumber(unsigned long long value);
    // A page is not cut into parts, so its declared size is only held to this.
    static constexpr int MaxPageSize = 16 * 1024 * 1024;

    // Compresses (level 1) and stores the page data.
    void setPageData(const QByteArray &data);
    // Uncompresses the stored data; empty when it does not uncompress.
    QByteArray pageData();

protected:
    void writeParameters() override;
    void readParameters() override;

private:
    void dublicate(const PageResponseMessage &other);

    quint64 mTransNumber = 0;
    QByteArray mPageData;
    QByteArray mPageData_ex;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
