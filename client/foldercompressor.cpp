/*
 * Packs folder trees into archives of (name, qCompress'ed bytes) pairs written with QDataStream,
 * and unpacks them again, either into a folder or into a list of byte arrays. Unpacking runs in
 * two passes. First, readEntries() walks only the headers, checks that each entry's packed bytes
 * lie inside the archive, and adds up the sizes the entries declare against the cap. Only then are
 * the entries inflated one by one. decompressBinary() records what it creates so that a failed
 * entry can take back that unpacking, and m_failure tells why the last unpacking stopped. Packing
 * recurses through compress(), which writes to the stream that compressFolder() puts in m_stream.
 */
#include "foldercompressor.h"

#include "projectarchive.h"
#include "projectpaths.h"

#include "user/checkedinflate.h"

#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QVector>
#include <QtEndian>

#include <algorithm>
#include <limits>

namespace station {

namespace {

// One archive entry as readEntries() finds it: its stored name and where its packed bytes lie, so
// they can later be inflated straight out of the archive buffer.
struct Entry
{
    QString name;
    qint64 at = 0; // the packed bytes' offset in the archive
    // The packed (compressed) length, already checked to end inside the archive.
    qint64 size = 0;
};

void reportDamaged()
{
    qWarning() << "Project archive damaged; unpacking stopped";
}

// The archive's entries, or false when it is damaged or declares more than
// maxTotal bytes in all. Only headers are read: the packed bytes stay where
// they lie in the archive (a project archive runs to 100 MB).
bool readEntries(const QByteArray &archive, qint64 maxTotal, QVector<Entry> *entries,
                 FolderCompressor::Failure *failure = nullptr)
{
    QDataStream in(archive);
    qint64 total = 0;
    while (!in.atEnd()) {
        Entry e;
        quint32 packedSize = 0;
        in >> e.name >> packedSize;
        if (packedSize == 0xFFFFFFFFu) // a null byte array
            packedSize = 0;
        // The packed bytes start right after the length field; recording the offset before
        // skipping lets the inflate pass find them without reading the archive again.
        e.at = in.device()->pos();
        e.size = packedSize;
        // A short read, or a length running past the end, stops here before skipRawData() could
        // skip beyond the data; it also keeps int(packedSize) below in range, since the archive's
        // size is an int.
        if (in.status() != QDataStream::Ok || e.size > archive.size() - e.at) {
            if (failure)
                *failure = FolderCompressor::Damaged;
            reportDamaged();
            return false;
        }
        in.skipRawData(int(packedSize));
        if (e.size > 0) {
            // The limit passed is what is left of maxTotal after the earlier entries, so the check
            // is on the running total: with a 1 GiB cap, entries declaring 600 MB and 500 MB fail
            // on the second, whose 500 MB exceeds the 424 MB left.
            const qint64 declared = kavo::mRti::user::CheckedInflate::declaredSize(archive.constData() + e.at, e.size,
                                                                                  maxTotal - total);
            if (declared < 0) {
                // qCompress stores the unpacked length big-endian in its first four bytes; when
                // that length alone is over the remaining cap the entry is reported TooLarge, and
                // any other refusal is Damaged.
                if (failure)
                    *failure = e.size >= 4 && qFromBigEndian<quint32>(archive.constData() + e.at) > maxTotal - total
                        ? FolderCompressor::TooLarge
                        : FolderCompressor::Damaged;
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
    // cleanPath() keeps a trailing "/" in folder from breaking the prefix test below.
    const QString root = QDir::cleanPath(folder);
    // Walks up from the file's parent while it is below folder and missing: for folder "/p" and
    // path "/p/a/b/f.txt" with only "/p" existing, the result is "/p/a/b", "/p/a". The folder
    // itself is never listed.
    for (QString dir = QFileInfo(path).absolutePath(); dir.startsWith(root + QLatin1Char('/')) && !QFileInfo::exists(dir);
         dir = QFileInfo(dir).absolutePath())
        out << dir;
    return out;
}

// Archive paths start with "/" (the station's own tools write them without
// it): the rest is the name below the destination. A second "/" stays and
// makes the name absolute, so it is refused.
QString entryName(const QString &path)
{
    QString name = path;
    // Backslashes become "/" so a name written with Windows separators resolves like any other.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    return name;
}

} // namespace

FolderCompressor::FolderCompressor(QObject *parent)
    : QObject(parent)
{
}

QByteArray FolderCompressor::compressFiles(const QList<QPair<QString, QByteArray>> &files)
{
    return ProjectArchive::pack(files);
}

QString FolderCompressor::failureText(Failure failure)
{
    switch (failure) {
    case TooLarge: return tr("too large");
    case Damaged: return tr("damaged");
    case UnsafeEntry: return tr("unsafe entry");
    case NotWritten: return tr("cannot be written");
    case NoFailure: break;
    }
    return QString();
}

bool FolderCompressor::decompressBinary(const QByteArray &archive, const QString &folder)
{
    // Set before mkpath() so that a destination that cannot be created reports NotWritten; it is
    // reset to NoFailure once the folder exists.
    m_failure = NotWritten;
    if (!QDir().mkpath(folder))
        return false;
    QVector<Entry> entries;
    m_failure = NoFailure;
    if (!readEntries(archive, m_maxUnpackedSize, &entries, &m_failure))
        return false;

    // What this unpacking made, to take back when it fails.
    QStringList files;
    QStringList folders;
    // Captures the two lists by reference, so it undoes whatever has been recorded by the time it
    // is called; files that existed before are never in files.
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
        // An empty path means the name would leave folder; that entry is skipped and the loop goes
        // on, so the other entries are still written, but the result is false.
        const QString path = ProjectPaths::resolveInside(folder, entryName(e.name));
        if (path.isEmpty()) {
            whole = false; // logged by the check
            m_failure = UnsafeEntry;
            continue;
        }
        // Taken before mkpath(), which would make them exist; these are the folders this entry
        // creates.
        const QStringList made = missingFolders(path, folder);
        const bool existed = QFileInfo::exists(path);
        QDir().mkpath(QFileInfo(path).absolutePath());
        // QSaveFile writes into a temporary file and replaces path only on commit(), so an entry
        // that fails half way leaves any old file untouched.
        QSaveFile file(path);
        bool ok = file.open(QIODevice::WriteOnly);
        bool damaged = false;
        if (ok && e.size > 0) {
            // Inflated in pieces straight into the file; a write that falls short returns false
            // from the callback, which makes the inflate fail too.
            damaged = !kavo::mRti::user::CheckedInflate::inflate(
                archive.constData() + e.at, e.size, m_maxUnpackedSize, [&file](const char *piece, int n) {
                    return file.write(piece, n) == n;
                });
            ok = !damaged;
        }
        if (ok && !file.commit())
            ok = false;
        if (!ok) {
            // A failed inflate with no file error means the data was at fault; a write, open or
            // commit failure leaves a file error and counts as NotWritten.
            m_failure = damaged && file.error() == QFileDevice::NoError ? Damaged : NotWritten;
            if (m_failure == Damaged)
                reportDamaged();
            else
                qWarning() << "Cannot write" << path << file.errorString();
            file.cancelWriting();
            // The failing entry's new folders join the list before undo(), so they are removed
            // along with the files of the entries written before it.
            folders << made;
            undo();
            return false;
        }
        // A file that was there before keeps its new contents: its old
        // bytes are gone either way, and removing it would lose both.
        if (!existed)
            files << path;
        folders << made;
    }
    return whole;
}

bool FolderCompressor::decompressFolder(const QString &archiveFile, const QString &folder)
{
    QFile file(archiveFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // QByteArray sizes are int, so a file past that range cannot be handed to decompressBinary().
    if (file.size() > std::numeric_limits<int>::max()) {
        qWarning() << "Project archive" << archiveFile << "refused: larger than 2 GiB";
        return false;
    }
    // Mapped, not read: a project archive runs to 100 MB.
    uchar *mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr;
    if (mapped)
        return decompressBinary(QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), int(file.size())),
                                folder);
    return decompressBinary(file.readAll(), folder);
}

bool FolderCompressor::decompressCompro(const QString &archiveFile, QList<QByteArray> &contents)
{
    QFile file(archiveFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray archive = file.readAll();
    QVector<Entry> entries;
    // No failure pointer is passed, so m_failure is left as it was.
    if (!readEntries(archive, m_maxUnpackedSize, &entries))
        return false;
    // Collected apart and appended only once every entry has inflated, so a failure leaves
    // contents unchanged; an entry of zero packed bytes gives an empty array.
    QList<QByteArray> read;
    for (const Entry &e : qAsConst(entries)) {
        QByteArray bytes;
        if (e.size > 0
            && !kavo::mRti::user::CheckedInflate::inflate(archive.constData() + e.at, e.size, m_maxUnpackedSize,
                                                          [&bytes](const char *piece, int n) {
                                                              bytes.append(piece, n);
                                                              return true;
                                                          })) {
            reportDamaged();
            return false;
        }
        read << bytes;
    }
    contents += read;
    return true;
}

bool FolderCompressor::compressFolder(const QString &sourceFolder, const QString &archiveFile)
{
    if (!QFileInfo(sourceFolder).isDir())
        return false;
    // QSaveFile leaves the old archive in place unless commit() succeeds.
    QSaveFile file(archiveFile);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream stream(&file);
    // compress() writes through m_stream at every level of the recursion; clearing it afterwards
    // keeps later calls from reaching a stream that is gone.
    m_stream = &stream;
    // The empty prefix makes top-level names start with "/", as "/page.xml", and names in
    // subfolders read like "/sub/page.xml".
    const bool ok = compress(sourceFolder, QString());
    m_stream = nullptr;
    if (!ok || stream.status() != QDataStream::Ok) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool FolderCompressor::compress(const QString &folder, const QString &prefix)
{
    const QDir dir(folder);
    if (!dir.exists() || !m_stream)
        return false;
    // QDir::Hidden is not in the filter, so hidden entries are not listed.
    const QStringList folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QString &name : folders) {
        // A linked folder could lead back up the tree: only real folders.
        if (QFileInfo(dir.absoluteFilePath(name)).isSymLink())
            continue;
        if (!compress(dir.absoluteFilePath(name), prefix + QLatin1Char('/') + name))
            return false;
    }
    const QStringList files = dir.entryList(QDir::Files, QDir::NoSort);
    for (const QString &name : files) {
        QFile file(dir.absoluteFilePath(name));
        // One unreadable file fails the whole archive, which compressFolder() then discards.
        if (!file.open(QIODevice::ReadOnly))
            return false;
        *m_stream << QString(prefix + QLatin1Char('/') + name) << qCompress(file.readAll());
    }
    return true;
}

} // namespace station
