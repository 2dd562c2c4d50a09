#include "foldercompressor.h"

#include "projectpaths.h"

#include "user/checkedinflate.h"

#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QVector>

#include <algorithm>

namespace station {

namespace {

struct Entry
{
    QString name;
    qint64 at = 0; // the packed bytes' offset in the archive
    qint64 size = 0;
};

void reportDamaged()
{
    qWarning() << "Project archive damaged; unpacking stopped";
}

// The archive's entries, or false when it is damaged or declares more than
// maxTotal bytes in all. Only headers are read: the packed bytes stay where
// they lie in the archive (a project archive runs to 100 MB).
bool readEntries(const QByteArray &archive, qint64 maxTotal, QVector<Entry> *entries)
{
    QDataStream in(archive);
    qint64 total = 0;
    while (!in.atEnd()) {
        Entry e;
        quint32 packedSize = 0;
        in >> e.name >> packedSize;
        if (packedSize == 0xFFFFFFFFu) // a null byte array
            packedSize = 0;
        e.at = in.device()->pos();
        e.size = packedSize;
        if (in.status() != QDataStream::Ok || e.size > archive.size() - e.at) {
            reportDamaged();
            return false;
        }
        in.skipRawData(int(packedSize));
        if (e.size > 0) {
            const qint64 declared = kavo::mRti::user::CheckedInflate::declaredSize(archive.constData() + e.at, e.size,
                                                                                  maxTotal - total);
            if (declared < 0) {
                qWarning() << "Project archive entry" << e.name << "refused: damaged, or past the unpacked size limit of"
                           << maxTotal << "bytes";
                reportDamaged();
                return false;
            }
            total += declared;
        }
        entries->append(e);
    }
    return true;
}

// The folders mkpath() would create for path below folder, deepest first.
QStringList missingFolders(const QString &path, const QString &folder)
{
    QStringList out;
    const QString root = QDir::cleanPath(folder);
    for (QString dir = QFileInfo(path).absolutePath(); dir.startsWith(root + QLatin1Char('/')) && !QFileInfo::exists(dir);
         dir = QFileInfo(dir).absolutePath())
        out << dir;
    return out;
}

} // namespace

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
    QVector<Entry> entries;
    if (!readEntries(archive, m_maxUnpackedSize, &entries))
        return false;

    // What this unpacking made, to take back when it fails.
    QStringList files;
    QStringList folders;
    auto undo = [&files, &folders] {
        for (const QString &path : qAsConst(files))
            QFile::remove(path);
        // Deepest first; rmdir() leaves a folder that still holds anything.
        std::sort(folders.begin(), folders.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
        for (const QString &path : qAsConst(folders))
            QDir().rmdir(path);
    };
    bool whole = true;
    for (const Entry &e : qAsConst(entries)) {
        const QString path = ProjectPaths::resolveInside(folder, e.name);
        if (path.isEmpty()) {
            whole = false; // logged by the check
            continue;
        }
        const QStringList made = missingFolders(path, folder);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSaveFile file(path);
        bool ok = file.open(QIODevice::WriteOnly);
        bool damaged = false;
        if (ok && e.size > 0) {
            damaged = !kavo::mRti::user::CheckedInflate::inflate(
                archive.constData() + e.at, e.size, m_maxUnpackedSize, [&file](const char *piece, int n) {
                    return file.write(piece, n) == n;
                });
            ok = !damaged;
        }
        if (ok && !file.commit())
            ok = false;
        if (!ok) {
            if (damaged && file.error() == QFileDevice::NoError)
                reportDamaged();
            else
                qWarning() << "Cannot write" << path << file.errorString();
            file.cancelWriting();
            folders << made;
            undo();
            return false;
        }
        files << path;
        folders << made;
    }
    return whole;
}

} // namespace station
