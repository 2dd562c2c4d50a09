#ifndef SCADA_PRIVATETMPDIR_H
#define SCADA_PRIVATETMPDIR_H

#include <QString>

namespace testsupport {

// Points this process's TMPDIR at a private folder (once per process) and
// returns it. The segments' keys are fixed and their key files live in
// TMPDIR: the servers and drivers a test starts inherit it and find the
// test's segments, never the machine's own. At exit the System V objects of
// the folder's key files are removed, then the folder.
QString usePrivateTmpDir();

// Removes the System V semaphores and shared-memory segments keyed by Qt's
// key files in folder or below it (a key is ftok() of its file) that nobody
// uses any more: see removeIpcOfKeyFile(). Call it before the files go: a key
// is made of the file's inode, which the file system hands out again, so an
// object that outlives its key file would be met by a later one. Returns how
// many objects were removed.
int removeIpcObjects(const QString &folder);

// The file in this TMPDIR whose ftok() key Qt gives the object of key: prefix
// "qipc_sharedmemory_" for a QSharedMemory's segment, "qipc_systemsem_" for
// the semaphore of its lock.
QString qtKeyFilePath(const char *prefix, const QString &key);

// Leaves the system semaphore of Qt's lock on key in this TMPDIR as a process
// killed while it made it leaves it: the key file and the semaphore, whose
// count was never set (0), so every lock on it waits. False (and why) when it
// could not be made.
bool leaveStuckSemaphore(const QString &key, QString *error = nullptr);

} // namespace testsupport

#endif
