/*
 * Declares the archive message. Its hand-written copy constructor and assignment copy the base
 * message, then the archive, size and transaction fields through dublicate.
 */
#ifndef KAVO_MRTI_USER_PRODATRESPONSEMESSAGE_H
#define KAVO_MRTI_USER_PRODATRESPONSEMESSAGE_H

#include "msg/message.h"
#include <QByteArray>

namespace kavo {
namespace mRti {
namespace user {

// Id 33: a whole project archive in one message; no program sends it.
class ProdatResponseMessage : public msg::Message
{
public:
    ProdatResponseMessage();
    explicit ProdatResponseMessage(const msg::Message &message);
    ProdatResponseMessage(const ProdatResponseMessage &other);
    ProdatResponseMessage &operator=(const ProdatResponseMessage &other);
    ~ProdatResponseMessage() override;

    std::string toString() const override;

    // The reference stays valid while the message lives and neither setProjectData nor a new read
    // replaces the archive.
    const QByteArray &getProjectData() const { return mProjectData; }
    void setProjectData(const QByteArray &value);
    quint64 transNumber() const { return mTransNumber; }
    void setTransNumber(const quint64 &value);

protected:
    void writeParameters() override;
    void readParameters() override;

private:
    void dublicate(const ProdatResponseMessage &other);

    QByteArray mProjectData;
    int mDataSize = 0;
    quint64 mTransNumber = 0;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
