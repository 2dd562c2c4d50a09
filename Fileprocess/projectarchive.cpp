/*
 * Builds the archive that stations download. stationFiles gathers the tag file and the component
 * files from the project folder. pack streams (path, bytes) pairs with each body qCompress'ed.
 * write puts the ini entry first and saves the packed bytes through a QSaveFile. version reduces
 * any list of byte parts to a 48-bit number.
 */
#include "projectarchive.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace ProjectArchive {

namespace {
QByteArray readAll(const QString &path)
{
    QFile f(path);
    // An unreadable file gives empty bytes, yet its entry is still listed by the callers.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

FileList stationFiles(const QString &projectFolder, const QString &tagFile)
{
    FileList files;
    const QDir dir(projectFolder);
    if (!tagFile.isEmpty() && QFileInfo(dir.filePath(tagFile)).isFile())
        files << qMakePair(tagFile, readAll(dir.filePath(tagFile)));
    const QDir components(dir.filePath(QStringLiteral("components")));
    // Sorting by name keeps the entry order, and so the packed bytes, the same for unchanged
    // folders.
    for (const QString &name : components.entryList({QStringLiteral("*.comx")}, QDir::Files, QDir::Name))
        files << qMakePair(QStringLiteral("components/") + name, readAll(components.filePath(name)));
    return files;
}

quint64 version(const QList<QByteArray> &parts)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QByteArray &part : parts)
        hash.addData(part);
    // Six bytes are 48 bits, which fit a quint64. For example, bytes 0a 1b 2c 3d 4e 5f become
    // "0a1b2c3d4e5f" and then 0x0a1b2c3d4e5f.
    return hash.result().left(6).toHex().toULongLong(nullptr, 16);
}

QByteArray pack(const FileList &files)
{
    QByteArray archive;
    QDataStream out(&archive, QIODevice::WriteOnly);
    for (const auto &f : files)
        out << f.first << qCompress(f.second);
    return archive;
}

bool write(const QString &projectFolder, const QByteArray &ini, const FileList &files)
{
    FileList all = files;
    all.prepend(qMakePair(QStringLiteral("HalvorenScada.ini"), ini));
    const QByteArray bytes = pack(all);
    QSaveFile f(QDir(projectFolder).filePath(QStringLiteral("project.zip")));
    // A short write returns false before commit, so the save file is discarded and the old archive
    // stays.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

} // namespace ProjectArchive
