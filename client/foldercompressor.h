#ifndef STATION_FOLDERCOMPRESSOR_H
#define STATION_FOLDERCOMPRESSOR_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QDataStream;

namespace station {

// Writes and unpacks the project and component archives: a stream of
// (relative path, qCompress'ed bytes) pairs. The archive comes from the network, so nothing in it is trusted: the
// sizes its entries declare must fit the cap together before anything is
// written, each entry is inflated in pieces straight to its file and must
// hold exactly its declared size, and names that would leave the folder are
// refused.
class FolderCompressor : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 DefaultMaxUnpackedSize = qint64(1) << 30;

    // Why the last unpacking failed.
    enum Failure { NoFailure, TooLarge, Damaged, UnsafeEntry, NotWritten };

    explicit FolderCompressor(QObject *parent = nullptr);

    // The most bytes one archive may unpack to, all its entries together.
    void setMaxUnpackedSize(qint64 bytes) { m_maxUnpackedSize = bytes; }
    qint64 maxUnpackedSize() const { return m_maxUnpackedSize; }

    // True when every entry was written. A damaged archive, one past the cap
    // or an entry that cannot be written stops the unpacking and removes what
    // it wrote; a refused name is skipped and makes the result false.
    bool decompressBinary(const QByteArray &archive, const QString &folder);
    Failure failure() const { return m_failure; }
    // The failure in words for the operator ("too large", "damaged", ...).
    static QString failureText(Failure failure);
    // Unpacks an archive file the same way.
    bool decompressFolder(const QString &archiveFile, const QString &folder);
    // The contents of every entry of an archive file, in archive order; the
    // paths are ignored. False (and nothing appended) when the file is
    // missing, damaged or past the cap.
    bool decompressCompro(const QString &archiveFile, QList<QByteArray> &contents);

    // Writes the archive of a folder tree (subfolders first, hidden entries
    // left out); the old archive survives a failed write.
    bool compressFolder(const QString &sourceFolder, const QString &archiveFile);
    // The archive form of a set of files, for tests and tools.
    static QByteArray compressFiles(const QList<QPair<QString, QByteArray>> &files);

private:
    bool compress(const QString &folder, const QString &prefix);

    qint64 m_maxUnpackedSize = DefaultMaxUnpackedSize;
    Failure m_failure = NoFailure;
    // The archive being written by compressFolder(), shared by every step.
    QDataStream *m_stream = nullptr;
};

} // namespace station

#endif
