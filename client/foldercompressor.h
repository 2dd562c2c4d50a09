#ifndef STATION_FOLDERCOMPRESSOR_H
#define STATION_FOLDERCOMPRESSOR_H

#include <QByteArray>
#include <QObject>
#include <QString>

namespace station {

// Unpacks a project archive: a stream of (relative path, qCompress'ed bytes)
// pairs. Names that would leave the folder are skipped.
class FolderCompressor : public QObject
{
    Q_OBJECT
public:
    explicit FolderCompressor(QObject *parent = nullptr);

    bool decompressBinary(const QByteArray &archive, const QString &folder);
    // The archive form of a set of files, for tests and tools.
    static QByteArray compressFiles(const QList<QPair<QString, QByteArray>> &files);
};

} // namespace station

#endif
