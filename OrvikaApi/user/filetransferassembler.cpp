/*
 * Collects numbered parts in a map until every announced part of one transfer is there, then joins
 * them in number order and checks the result against the carried checksum. The first accepted part
 * fixes the transfer's identity (part count, checksum, transaction number, response type) and its
 * file name, and later parts must match it. A non-empty mContent marks a finished transfer; this
 * holds because the last part must be non-empty.
 */
#include "filetransferassembler.h"

#include <QDebug>

#include <climits>

namespace kavo {
namespace mRti {
namespace user {

// Clamps the limit, so 0 becomes 1 and 100000 becomes 32767.
FileTransferAssembler::FileTransferAssembler(int maxParts)
    : mMaxParts(qBound(1, maxParts, DefaultMaxParts))
{
}

void FileTransferAssembler::reset()
{
    mTotalParts = 0;
    mChecksum = 0;
    mTransNumber = 0;
    mResponseType = TagTrendResponse;
    mFileName.clear();
    mParts.clear();
    mContent.clear();
}

bool FileTransferAssembler::belongsToThisTransfer(int totalParts, quint16 checksum, quint64 transNumber,
                                                  FileResponseType type) const
{
    return totalParts == mTotalParts && checksum == mChecksum && transNumber == mTransNumber
        && type == mResponseType;
}

FileTransferAssembler::Result FileTransferAssembler::addPart(FileTransferMessage &part)
{
    return addPart(part.getCurrentPartNo(), part.getTotalPartCount(), part.getChecksum(), part.transNumber(),
                   part.getResponseType(), part.getFileName(), part.getFileData());
}

FileTransferAssembler::Result FileTransferAssembler::addPart(int number, int total, quint16 checksum,
                                                             quint64 transNumber, FileResponseType type,
                                                             const QString &fileName, const QByteArray &data)
{
    if (total < 1 || total > mMaxParts) {
        qDebug() << "File transfer part ignored: part count" << total;
        // An invalid part keeps a finished result visible instead of hiding it behind Pending.
        return mContent.isEmpty() ? Pending : Complete;
    }
    if (number < 0 || number >= total) {
        qDebug() << "File transfer part ignored: part" << number << "of" << total;
        return mContent.isEmpty() ? Pending : Complete;
    }
    if (!mContent.isEmpty()) {
        if (belongsToThisTransfer(total, checksum, transNumber, type))
            return Complete; // a late duplicate after completion changes nothing
        reset(); // the next transfer starts: the old content must not pass for its result
    }

    // An mTotalParts of 0 means no transfer is open, so this part opens one.
    if (mTotalParts == 0) {
        mTotalParts = total;
        mChecksum = checksum;
        mTransNumber = transNumber;
        mResponseType = type;
        mFileName = fileName;
    } else if (!belongsToThisTransfer(total, checksum, transNumber, type)) {
        qDebug() << "File transfer part ignored: it belongs to another transfer";
        return Pending;
    }

    if (mParts.contains(number))
        return Pending; // a repeated part does not count again

    // Every part but the last is full; the last holds 1 to 65,535 bytes.
    const bool sizeOk = number < total - 1 ? data.size() == FileTransferMessage::MaxPartSize : !data.isEmpty();
    // Example: with 3 parts, parts 0 and 1 must hold exactly MaxPartSize bytes, and part 2 any
    // non-empty amount.
    if (!sizeOk) {
        qDebug() << "File transfer part" << number << "ignored: it holds" << data.size() << "bytes";
        return Pending;
    }
    mParts.insert(number, data);
    if (mParts.size() < mTotalParts)
        return Pending;

    QByteArray joined;
    // 32767 parts of 65,535 bytes make 2,147,450,880, just below INT_MAX; the cap keeps the
    // reserve within int range.
    joined.reserve(int(qMin<qint64>(qint64(mTotalParts) * FileTransferMessage::MaxPartSize, INT_MAX)));
    for (auto it = mParts.cbegin(); it != mParts.cend(); ++it) // QMap keeps the part order
        joined.append(it.value());
    // The parts are dropped before the check, so neither outcome keeps them. On success the
    // identity fields stay, so a late duplicate is still recognised.
    mParts.clear();
    if (FileTransferMessage::checksum(joined) != mChecksum) {
        qDebug() << "File transfer" << mTransNumber << "discarded: checksum mismatch";
        reset();
        return Rejected;
    }
    mContent = joined;
    return Complete;
}

} // namespace user
} // namespace mRti
} // namespace kavo
