#include "foldercompressor.h"

#include "projectpaths.h"

#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace station {

FolderCompressor::FolderCompressor(QObject *parent)
    : QObject(parent)
{
}

QByteArray FolderCompressor::compressFiles(const QList<QPair<QString, QByteArray>> &files)
{
    QByteArray archive;
    QDataStream out(&archive, QIODevice::WriteOnly);
    for (const auto &f : files)
        out << f.first << qCompress(f.second);
    return archive;
}

bool FolderCompressor::decompressBinary(const QByteArray &archive, const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    QDataStream in(archive);
    while (!in.atEnd()) {
        QString name;
        quint32 packedSize = 0;
        in >> name >> packedSize;
        // The packed bytes are uncompressed where they lie in the archive,
        // not copied out first (a project archive runs to 100 MB).
        const qint64 at = in.device()->pos();
        if (packedSize == 0xFFFFFFFFu) // a null byte array
            packedSize = 0;
        if (in.status() != QDataStream::Ok || packedSize > quint64(archive.size() - at)) {
            qWarning() << "Project archive damaged; unpacking stopped";
            return false;
        }
        const auto *packed = reinterpret_cast<const uchar *>(archive.constData() + at);
        in.skipRawData(int(packedSize));
        const QString path = ProjectPaths::resolveInside(folder, name);
        if (path.isEmpty())
            continue; // logged by the check
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            qWarning() << "Cannot write" << path;
            return false;
        }
        file.write(qUncompress(packed, int(packedSize)));
        if (!file.commit()) {
            qWarning() << "Cannot write" << path;
            return false;
        }
    }
    return true;
}

} // namespace station
