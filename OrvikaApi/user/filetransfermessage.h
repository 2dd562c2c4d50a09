#ifndef KAVO_MRTI_USER_FILETRANSFERMESSAGE_H
#define KAVO_MRTI_USER_FILETRANSFERMESSAGE_H

#include "msg/message.h"
#include "definitions.h"
#include <QByteArray>
#include <QList>
#include <QString>

namespace kavo {
namespace mRti {
namespace user {

// Id 34: one part of a file transfer (trend data, the project archive, a
// project or component file). A transfer is cut into parts of 65,535 bytes,
// each compressed by itself; every part carries the transfer number, the part
// count and the CRC-16 (X.25) of the whole content.
class FileTransferMessage : public msg::Message
{
public:
    FileTransferMessage();
    explicit FileTransferMessage(const msg::Message &message);
    FileTransferMessage(const FileTransferMessage &other);
    FileTransferMessage &operator=(const FileTransferMessage &other);
    ~FileTransferMessage() override;

    std::string toString() const override;

    quint64 transNumber() const { return mTransNumber; }
    void setTransNumber(const quint64 &value);
    int getCurrentPartNo() const { return mCurrentPartNo; }
    void setCurrentPartNo(int value);
    int getTotalPartCount() const { return mTotalPartCount; }
    void setTotalPartCount(int value);
    quint16 getChecksum() const { return mChecksum; }
    void setChecksum(const quint16 &value);
    const QString &getFileName() const { return mFileName; }
    void setFileName(const QString &value);
    FileResponseType getResponseType() const { return mResponseType; }
    void setResponseType(const FileResponseType &value);
    // Content bytes of one part before compression.
    static constexpr int MaxPartSize = 65535;

    // Compresses (level 1) this part's data and stores it.
    void setFileData(const QByteArray &data);
    // Uncompresses the stored data into mFileData_ex and returns it; empty
    // when it does not uncompress or claims more than MaxPartSize bytes.
    QByteArray getFileData();
    // The part's data as it travels, compressed.
    const QByteArray &getCompressedFileData() const { return mFileData; }

    // The CRC-16 of ISO 3309 (X.25) over the whole content.
    static quint16 checksum(const QByteArray &content);
    // Cuts the content into numbered, compressed parts ready to send; empty
    // content gives no part.
    static QList<FileTransferMessage> makeParts(const QByteArray &content, FileResponseType type,
                                               quint64 transNumber, const QString &fileName = QString());
    // Uncompresses qCompress-form data from the wire: the declared size is checked against
    // maxSize and the compressed size against what that size can need before
    // anything is allocated, and the result must have the declared size.
    static QByteArray uncompressChecked(const QByteArray &data, int maxSize);

protected:
    void writeParameters() override;
    void readParameters() override;

private:
    void dublicate(const FileTransferMessage &other);

    QByteArray mFileData;
    QByteArray mFileData_ex;
    int mDataSize = 0;
    quint64 mTransNumber = 0;
    int mCurrentPartNo = 0;
    int mTotalPartCount = 0;
    quint16 mChecksum = 0;
    QString mFileName;
    FileResponseType mResponseType = TagTrendResponse;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
