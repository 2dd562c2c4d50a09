/*
 * Gives the test process its own TMPDIR, a folder made once under the temp folder it started with
 * and removed at exit, after the System V semaphores and shared-memory segments keyed by the files
 * in it. It also rebuilds the key-file path Qt uses for an IPC key, and can make a semaphore under
 * that key whose count is 0. Because qtKeyFilePath() reads QDir::tempPath(), it names a file in
 * the private folder only after usePrivateTmpDir() has run.
 */
#include "privatetmpdir.h"

#include "ipckeyfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/sem.h>
#include <unistd.h>

namespace testsupport {

namespace {

// A member's destructor runs after the body, so the key files still exist while their keys are
// computed.
struct PrivateTmpDir
{
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/scada-shm-XXXXXX")};

    ~PrivateTmpDir() { removeIpcObjects(dir.path()); }
};

} // namespace

QString usePrivateTmpDir()
{
    // Made once, under the TMPDIR the test was started with; removed at exit.
    static PrivateTmpDir tmp;
    // Runs once, after tmp is made, so the folder sits under the original TMPDIR and not inside
    // itself.
    static const bool pointed = [] {
        qputenv("TMPDIR", QFile::encodeName(tmp.dir.path()));
        return true;
    }();
    Q_UNUSED(pointed)
    return tmp.dir.path();
}

int removeIpcObjects(const QString &folder)
{
    if (folder.isEmpty())
        return 0;
    int removed = 0;
    // Hidden and system entries and subfolders are searched too, so no key file is missed.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        removed += removeIpcOfKeyFile(QFile::encodeName(it.next()).constData());
    return removed;
}

QString qtKeyFilePath(const char *prefix, const QString &key)
{
    // Qt's name for the key file: the prefix, the key's letters, its SHA-1.
    QString name = QLatin1String(prefix);
    // For key "Tag_2" the name keeps "Tag", then appends the hex SHA-1 of "Tag_2".
    for (const QChar ch : key) {
        if ((ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) || (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')))
            name += ch;
    }
    name += QLatin1String(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex());
    return QDir::tempPath() + QLatin1Char('/') + name;
}

bool leaveStuckSemaphore(const QString &key, QString *error)
{
    const QByteArray file = QFile::encodeName(qtKeyFilePath("qipc_systemsem_", key));
    auto fail = [error](const char *what) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    };
    // The file must exist because ftok() derives the key from its inode.
    const int fd = ::open(file.constData(), O_CREAT | O_RDWR, 0640);
    if (fd == -1)
        return fail("key file");
    ::close(fd);
    const key_t unixKey = ::ftok(file.constData(), 'Q');
    if (unixKey == -1)
        return fail("ftok");
    // Made and never given its count: Linux starts it at 0.
    const int sem = ::semget(unixKey, 1, 0600 | IPC_CREAT | IPC_EXCL);
    // IPC_EXCL makes this fail on an existing semaphore instead of reusing one whose count may not
    // be 0.
    if (sem == -1)
        return fail("semget");
    if (::semctl(sem, 0, GETVAL) != 0) {
        // semctl() leaves errno unset here, so fail() is given a reason.
        errno = EINVAL;
        return fail("count");
    }
    return true;
}

} // namespace testsupport
