#ifndef STATION_FOLDERCOMPRESSOR_H
#define STATION_FOLDERCOMPRESSOR_H

#include <QByteArray>
#include <QObject>
#include <QString>

namespace station {

// Unpacks a project archive: a stream of (relative path, qCompress'ed bytes)
// pairs. The archive comes from the network, so nothing in it is trusted: the
// sizes its entries declare must fit the cap together before anything is
// written, each entry is inflated in pieces straight to its file and must
// hold exactly its declared size, and names that would leave the folder are
// refused.
class FolderCompressor : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 DefaultMaxUnpackedSize = qint64(1) << 30;

    explicit FolderCompressor(QObject *parent = nullptr);

    // The most bytes one archive may unpack to, all its entries together.
    void setMaxUnpackedSize(qint64 bytes) { m_maxUnpackedSize = bytes; }
    qint64 maxUnpackedSize() const { return m_maxUnpackedSize; }

    // True when every entry was written. A damaged archive, one past the cap
    // or an entry that cannot be written stops the unpacking and removes what
    // it wrote; a refused name is skipped and makes the result false.
    bool decompressBinary(const QByteArray &archive, const QString &folder);
    // The archive form of a set of files, for tests and tools.
    static QByteArray compressFiles(const QList<QPair<QString, QByteArray>> &files);

private:
    qint64 m_maxUnpackedSize = DefaultMaxUnpackedSize;
};

} // namespace station

#endif
