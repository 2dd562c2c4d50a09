/*
 * Builds, encodes and decodes one part of a chunked file transfer. makeParts computes one CRC-16
 * over the whole content, then cuts the content into MaxPartSize slices, and setFileData
 * compresses each slice on its own. On the receiving side, readParameters fills the fields from a
 * frame, and getFileData inflates the slice through uncompressChecked under a size cap;
 * PageResponseMessage uses the same inflate path. Every setter clears mIsBufferReady, so the frame
 * is encoded again from the new fields. writeParameters and readParameters must keep the same
 * field order.
 */
#include "filetransfermessage.h"

#include "bodycodec.h"
#include "checkedinflate.h"
#include <QDebug>
#include <QtEndian>
#include "msgid.h"

namespace kavo {
namespace mRti {
namespace user {

FileTransferMessage::FileTransferMessage()
{
    mMsgId = FILE_TRANSFER_MESSAGE;
    mName = "FileTransferMessage";
}

FileTransferMessage::FileTransferMessage(const msg::Message &message)
    : msg::Message(message)
{
    mMsgId = FILE_TRANSFER_MESSAGE;
    mName = "FileTransferMessage";
    // Parses the copied frame at once, so the fields are filled when construction ends.
    readMessage();
}

FileTransferMessage::FileTransferMessage(const FileTransferMessage &other)
    : msg::Message(other)
{
    // The base copy knows nothing of this class's fields, so dublicate copies them, including the
    // inflated cache.
    dublicate(other);
}

FileTransferMessage &FileTransferMessage::operator=(const FileTransferMessage &other)
{
    if (this != &other) {
        msg::Message::operator=(other);
        dublicate(other);
    }
    return *this;
}

FileTransferMessage::~FileTransferMessage() = default;

void FileTransferMessage::dublicate(const FileTransferMessage &other)
{
    mFileData = other.mFileData;
    mFileData_ex = other.mFileData_ex;
    mDataSize = other.mDataSize;
    mTransNumber = other.mTransNumber;
    mCurrentPartNo = other.mCurrentPartNo;
    mTotalPartCount = other.mTotalPartCount;
    mChecksum = other.mChecksum;
    mFileName = other.mFileName;
    mResponseType = other.mResponseType;
}

std::string FileTransferMessage::toString() const
{
    return "FileTransferMessage: mTransNumber: " + std::to_string(mTransNumber)
        + "mTotalPartCount: " + std::to_string(mTotalPartCount)
        + "mCurrentPartNo: " + std::to_string(mCurrentPartNo);
}

void FileTransferMessage::setTransNumber(const quint64 &value)
{
    mTransNumber = value;
    // Marks the encoded frame stale, so the next send writes the new value.
    mIsBufferReady = false;
}

void FileTransferMessage::setCurrentPartNo(int value)
{
    mCurrentPartNo = value;
    mIsBufferReady = false;
}

void FileTransferMessage::setTotalPartCount(int value)
{
    mTotalPartCount = value;
    mIsBufferReady = false;
}

void FileTransferMessage::setChecksum(const quint16 &value)
{
    mChecksum = value;
    mIsBufferReady = false;
}

void FileTransferMessage::setFileName(const QString &value)
{
    mFileName = value;
    mIsBufferReady = false;
}

void FileTransferMessage::setResponseType(const FileResponseType &value)
{
    mResponseType = value;
    mIsBufferReady = false;
}

void FileTransferMessage::setFileData(const QByteArray &data)
{
    // The compressed form is what writeParameters sends; level 1 trades ratio for speed.
    mFileData = qCompress(data, 1);
    // Drops the old inflated copy so it cannot disagree with the new data.
    mFileData_ex.clear();
    mIsBufferReady = false;
}

QByteArray FileTransferMessage::getFileData()
{
    // Inflates again on every call and overwrites mFileData_ex.
    mFileData_ex = uncompressChecked(mFileData, MaxPartSize);
    return mFileData_ex;
}

namespace {

// CRC-16 as qChecksum computes it (ISO 3309: reflected polynomial 0x8408,
// start 0xFFFF, result inverted), eight bytes a step through eight tables:
// qChecksum goes a nibble at a time, and a project archive is 100 MB.
struct CrcTables
{
    quint16 t[8][256];
    // t[0][b] is the CRC state after one byte b, starting from zero. t[k][b] pushes t[k-1][b]
    // through one more zero byte, so t[k] gives the effect of a byte that has k bytes after it.
    CrcTables()
    {
        for (int b = 0; b < 256; ++b) {
            quint16 crc = quint16(b);
            for (int k = 0; k < 8; ++k)
                crc = (crc & 1) ? quint16((crc >> 1) ^ 0x8408) : quint16(crc >> 1);
            t[0][b] = crc;
        }
        for (int b = 0; b < 256; ++b)
            for (int k = 1; k < 8; ++k)
                t[k][b] = quint16((t[k - 1][b] >> 8) ^ t[0][t[k - 1][b] & 0xFF]);
    }
};

} // namespace

quint16 FileTransferMessage::checksum(const QByteArray &content)
{
    // Built once, on the first call.
    static const CrcTables tables;
    const auto &t = tables.t;
    const auto *p = reinterpret_cast<const uchar *>(content.constData());
    size_t left = size_t(content.size());
    quint16 crc = 0xFFFF;
    for (; left >= 8; left -= 8, p += 8) {
        // The reflected 16-bit state meets only the first two bytes, low byte first. Byte i of the
        // block then uses t[7-i], because 7-i bytes follow it.
        const quint16 low = quint16(crc ^ (p[0] | p[1] << 8));
        crc = quint16(t[7][low & 0xFF] ^ t[6][low >> 8] ^ t[5][p[2]] ^ t[4][p[3]] ^ t[3][p[4]] ^ t[2][p[5]]
                      ^ t[1][p[6]] ^ t[0][p[7]]);
    }
    // The tail of 0 to 7 bytes goes one byte a step; 20 bytes take two block steps and then four
    // single steps.
    for (; left > 0; --left, ++p)
        crc = quint16((crc >> 8) ^ t[0][(crc ^ *p) & 0xFF]);
    // Empty content enters neither loop and gives ~0xFFFF, which is 0.
    return quint16(~crc);
}

QList<FileTransferMessage> FileTransferMessage::makeParts(const QByteArray &content, FileResponseType type,
                                                          quint64 transNumber, const QString &fileName)
{
    QList<FileTransferMessage> parts;
    if (content.isEmpty())
        return parts;
    const quint16 crc = checksum(content);
    // Ceiling division: 100,000 bytes give 1 + 1 = 2 parts, and exactly 65,535 bytes give 1 part.
    const int count = content.size() / MaxPartSize + (content.size() % MaxPartSize ? 1 : 0);
    parts.reserve(count);
    for (int k = 0; k < count; ++k) {
        FileTransferMessage part;
        part.setResponseType(type);
        part.setChecksum(crc);
        part.setTransNumber(transNumber);
        part.setTotalPartCount(count);
        part.setCurrentPartNo(k);
        part.setFileName(fileName);
        // mid stops at the end of the content, so the last part holds only the remainder; in the
        // 100,000-byte case that is 34,465 bytes.
        part.setFileData(content.mid(k * MaxPartSize, MaxPartSize));
        parts.append(part);
    }
    return parts;
}

QByteArray FileTransferMessage::uncompressChecked(const QByteArray &data, int maxSize)
{
    if (data.isEmpty())
        return QByteArray();
    // The size the compressed header claims is checked against maxSize before anything is
    // allocated; zero or less means reject.
    const qint64 declared = CheckedInflate::declaredSize(data.constData(), data.size(), maxSize);
    if (declared <= 0)
        return QByteArray();
    QByteArray out;
    out.reserve(int(declared));
    const bool ok = CheckedInflate::inflate(data.constData(), data.size(), maxSize, [&out](const char *piece, int n) {
        out.append(piece, n);
        return true;
    });
    // A failed inflate gives an empty array, never a partial one.
    return ok ? out : QByteArray();
}

void FileTransferMessage::writeParameters()
{
    // The field order here must match readParameters exactly.
    mBuffer->writeInt(int(mResponseType));
    mBuffer->writeShort(mChecksum);
    mBuffer->writeLong(qint64(mTransNumber));
    mBuffer->writeInt(mTotalPartCount);
    mBuffer->writeInt(mCurrentPartNo);
    BodyCodec::writePayload(*mBuffer, mFileData);
    BodyCodec::writeString(*mBuffer, mFileName);
}

void FileTransferMessage::readParameters()
{
    mResponseType = FileResponseType(mBuffer->readInt());
    mChecksum = quint16(mBuffer->readShort());
    mTransNumber = quint64(mBuffer->readLong());
    mTotalPartCount = mBuffer->readInt();
    mCurrentPartNo = mBuffer->readInt();
    mFileData = BodyCodec::readPayload(*mBuffer);
    // Clears the cache from the earlier data so getFileData must inflate the new data.
    mFileData_ex.clear();
    mFileName = BodyCodec::readString(*mBuffer);
}

} // namespace user
} // namespace mRti
} // namespace kavo
