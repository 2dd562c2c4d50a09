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
        QByteArray packed;
        in >> name >> packed;
        if (in.status() != QDataStream::Ok) {
            qWarning() << "Project archive damaged; unpacking stopped";
            return false;
        }
        const QString path = ProjectPaths::resolveInside(folder, name);
        if (path.isEmpty())
            continue; // logged by the check
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            qWarning() << "Cannot write" << path;
            return false;
        }
        file.write(qUncompress(packed));
        if (!file.commit()) {
            qWarning() << "Cannot write" << path;
            return false;
        }
    }
    return true;
}

} // namespace station
