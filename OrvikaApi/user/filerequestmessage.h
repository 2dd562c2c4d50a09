#ifndef KAVO_MRTI_USER_FILEREQUESTMESSAGE_H
#define KAVO_MRTI_USER_FILEREQUESTMESSAGE_H

#include "msg/message.h"
#include "definitions.h"
#include <QString>

namespace kavo {
namespace mRti {
namespace user {

// Id 39: a station asks for a project file (a path relative to the project
// folder) or a component ("req_comx_file_" and its name).
class FileRequestMessage : public msg::Message
{
public:
    FileRequestMessage();
    explicit FileRequestMessage(const msg::Message &message);
    FileRequestMessage(const FileRequestMessage &other);
    FileRequestMessage &operator=(const FileRequestMessage &other);
    ~FileRequestMessage() override;

    std::string toString() const override;

    quint64 transNumber() const { return mTransNumber; }
    void setTransNumber(const quint64 &value);
    FileResponseType getResponseType() const { return mResponseType; }
    void setResponseType(const FileResponseType &value);
    const QString &getFileName() const { return mFileName; }
    void setFileName(const QString &value);

protected:
    void writeParameters() override;
    void readParameters() override;

private:
    void dublicate(const FileRequestMessage &other);

    quint64 mTransNumber = 0;
    FileResponseType mResponseType = FileDataResponse;
    QString mFileName;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
