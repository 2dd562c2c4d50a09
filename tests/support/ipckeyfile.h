#ifndef SCADA_IPCKEYFILE_H
#define SCADA_IPCKEYFILE_H

#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>

namespace testsupport {

// Removes the System V semaphore and segment keyed by the file (ftok() of it,
// as Qt keys them); whoever still uses a segment keeps it until it detaches.
// Returns how many were removed. Plain POSIX: the test sandbox uses it too.
inline int removeIpcOfKeyFile(const char *path)
{
    const key_t key = ::ftok(path, 'Q');
    if (key == -1)
        return 0;
    int removed = 0;
    const int sem = ::semget(key, 0, 0);
    if (sem != -1 && ::semctl(sem, 0, IPC_RMID) == 0)
        ++removed;
    const int shm = ::shmget(key, 0, 0);
    if (shm != -1 && ::shmctl(shm, IPC_RMID, nullptr) == 0)
        ++removed;
    return removed;
}

} // namespace testsupport

#endif
