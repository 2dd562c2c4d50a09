#ifndef BENCHMEMORY_H
#define BENCHMEMORY_H

// The process's memory as Linux counts it, for benchmarks that report what a
// step adds: resident size ("VmRSS:") and peak resident size ("VmHWM:") in
// KiB, and a fresh peak started at the current size.

#include <QByteArray>
#include <QFile>
#include <QList>

inline qint64 statusKiB(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Writing 5 to clear_refs resets the peak to the current resident size.
inline void restartPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

#endif
