// A driver process as far as the shared memory goes: attaches the server's
// three segments by their keys and reads, writes and locks them on command,
// so tests see the server's segments from a second process.
//
// One command per line on stdin, one answer line on stdout:
//   attach                         -> "attached <mirror> <command> <event>" (sizes)
//   create                         -> "created <mirror> <command> <event>": makes
//                                     the segments in the layout's sizes (a
//                                     server that is then killed leaves them)
//   read <seg> <offset> <length>   -> "data <hex>"
//   write <seg> <offset> <hex>     -> "ok"
//   lock <seg> / unlock <seg>      -> "locked" / "unlocked"
//   hold <seg> <ms>                -> "locked", then after ms "releasing" just
//                                     before it unlocks
//   detach                         -> "detached"
//   quit
// <seg> is mirror, command or event. Command and event accesses take the
// segment's lock unless the stand-in holds it already. Failures answer
// "error <text>".

#include "sharedmemorylayout.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QSharedMemory>
#include <QTextStream>
#include <QThread>

#include <cstring>
#include <map>
#include <memory>

namespace {

struct Segment
{
    std::unique_ptr<QSharedMemory> shm;
    bool held = false; // locked by a "lock" command
};

std::map<QString, Segment> segments;

QString openAll(bool create)
{
    struct Key
    {
        const char *name;
        const char *key;
        int size;
    };
    const Key keys[] = {
        {"mirror", SharedMemoryLayout::TagMirrorKey, SharedMemoryLayout::TagMirrorSize},
        {"command", SharedMemoryLayout::CommandBufferKey, SharedMemoryLayout::CommandBufferSize},
        {"event", SharedMemoryLayout::EventBufferKey, SharedMemoryLayout::EventBufferSize},
    };
    QStringList sizes;
    for (const auto &k : keys) {
        Segment &seg = segments[QLatin1String(k.name)];
        seg.shm = std::make_unique<QSharedMemory>(QLatin1String(k.key));
        const bool ok =
            create ? seg.shm->create(k.size, QSharedMemory::ReadWrite) : seg.shm->attach(QSharedMemory::ReadWrite);
        if (!ok)
            return QStringLiteral("error %1 %2").arg(QLatin1String(k.key), seg.shm->errorString());
        sizes << QString::number(seg.shm->size());
    }
    return (create ? QStringLiteral("created ") : QStringLiteral("attached ")) + sizes.join(QLatin1Char(' '));
}

// Runs f on the segment's bytes, under its lock for the slot buffers.
template <typename F>
QString access(const QString &name, int offset, int length, F f)
{
    auto it = segments.find(name);
    if (it == segments.end() || !it->second.shm || !it->second.shm->isAttached())
        return QStringLiteral("error not attached");
    Segment &seg = it->second;
    if (offset < 0 || length < 0 || offset + length > seg.shm->size())
        return QStringLiteral("error out of range");
    const bool locking = name != QLatin1String("mirror") && !seg.held;
    if (locking && !seg.shm->lock())
        return QStringLiteral("error lock: ") + seg.shm->errorString();
    const QString answer = f(static_cast<char *>(seg.shm->data()) + offset);
    if (locking && !seg.shm->unlock())
        return QStringLiteral("error unlock: ") + seg.shm->errorString();
    return answer;
}

QString run(const QStringList &cmd)
{
    const QString verb = cmd.value(0);
    if (verb == QLatin1String("attach") || verb == QLatin1String("create"))
        return openAll(verb == QLatin1String("create"));
    if (verb == QLatin1String("read") && cmd.size() == 4) {
        const int length = cmd.at(3).toInt();
        return access(cmd.at(1), cmd.at(2).toInt(), length, [length](char *p) {
            return QStringLiteral("data ") + QString::fromLatin1(QByteArray(p, length).toHex());
        });
    }
    if (verb == QLatin1String("write") && cmd.size() == 4) {
        const QByteArray bytes = QByteArray::fromHex(cmd.at(3).toLatin1());
        return access(cmd.at(1), cmd.at(2).toInt(), bytes.size(), [&bytes](char *p) {
            std::memcpy(p, bytes.constData(), size_t(bytes.size()));
            return QStringLiteral("ok");
        });
    }
    if ((verb == QLatin1String("lock") || verb == QLatin1String("unlock")) && cmd.size() == 2) {
        auto it = segments.find(cmd.at(1));
        if (it == segments.end() || !it->second.shm)
            return QStringLiteral("error not attached");
        Segment &seg = it->second;
        const bool locking = verb == QLatin1String("lock");
        if (!(locking ? seg.shm->lock() : seg.shm->unlock()))
            return QStringLiteral("error ") + seg.shm->errorString();
        seg.held = locking;
        return locking ? QStringLiteral("locked") : QStringLiteral("unlocked");
    }
    if (verb == QLatin1String("hold") && cmd.size() == 3) {
        auto it = segments.find(cmd.at(1));
        if (it == segments.end() || !it->second.shm || !it->second.shm->lock())
            return QStringLiteral("error lock");
        QTextStream(stdout) << "locked\n" << Qt::flush;
        QThread::msleep(cmd.at(2).toULong());
        // said before the unlock: whoever waited for the lock sees it at once
        QTextStream(stdout) << "releasing\n" << Qt::flush;
        if (!it->second.shm->unlock())
            return QStringLiteral("error unlock");
        return QString();
    }
    if (verb == QLatin1String("detach")) {
        segments.clear();
        return QStringLiteral("detached");
    }
    return QStringLiteral("error unknown command");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream in(stdin);
    QTextStream out(stdout);
    QString line;
    while (in.readLineInto(&line)) {
        const QStringList cmd = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (cmd.value(0) == QLatin1String("quit"))
            break;
        const QString answer = run(cmd);
        if (!answer.isEmpty())
            out << answer << '\n';
        out.flush();
    }
    for (auto &s : segments) {
        if (s.second.held && s.second.shm)
            s.second.shm->unlock();
    }
    return 0;
}
