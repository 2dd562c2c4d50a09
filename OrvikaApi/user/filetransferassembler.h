#ifndef KAVO_MRTI_USER_FILETRANSFERASSEMBLER_H
#define KAVO_MRTI_USER_FILETRANSFERASSEMBLER_H

#include "filetransfermessage.h"

#include <QByteArray>
#include <QMap>
#include <QString>

namespace kavo {
namespace mRti {
namespace user {

// Joins the parts of one file transfer on the receiving side. Parts are kept
// by their number, so a repeated part neither counts twice nor completes a
// transfer early; numbers outside 0..P-1 and parts of another transfer are
// ignored while a transfer is open; the joined content must match the
// carried checksum. After completion a part of another transfer starts anew.
class FileTransferAssembler
{
public:
    enum Result {
        Pending,  // waiting for more parts
        Complete, // content() holds the whole transfer
        Rejected  // the joined content failed its checksum and was discarded
    };

    // P = 32767 parts of 65,535 bytes still fit a QByteArray.
    static constexpr int DefaultMaxParts = 32767;

    explicit FileTransferAssembler(int maxParts = DefaultMaxParts);

    // Takes one received part (uncompressing it).
    Result addPart(FileTransferMessage &part);
    // The same for a part whose fields were already read (data uncompressed).
    Result addPart(int partNo, int totalParts, quint16 checksum, quint64 transNumber, FileResponseType type,
                   const QString &fileName, const QByteArray &data);

    bool isStarted() const { return mTotalParts > 0; }
    int receivedParts() const { return mParts.size(); }
    int totalParts() const { return mTotalParts; }
    quint64 transNumber() const { return mTransNumber; }
    FileResponseType responseType() const { return mResponseType; }
    const QString &fileName() const { return mFileName; }
    const QByteArray &content() const { return mContent; }

    // Forgets every part (also called after a rejected transfer).
    void reset();

private:
    bool belongsToThisTransfer(int totalParts, quint16 checksum, quint64 transNumber, FileResponseType type) const;

    int mMaxParts;
    int mTotalParts = 0;
    quint16 mChecksum = 0;
    quint64 mTransNumber = 0;
    FileResponseType mResponseType = TagTrendResponse;
    QString mFileName;
    QMap<int, QByteArray> mParts;
    QByteArray mContent;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
