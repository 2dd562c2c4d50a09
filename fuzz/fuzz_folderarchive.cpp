// libs: StationCore
// Project archives from the network through the unpacker into a scratch
// folder: whatever the bytes, nothing may be written outside it, and the
// unpacker must not crash or allocate what an entry merely declares.
#include "foldercompressor.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_folderarchive";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir scratch;
    static bool once = (qInstallMessageHandler(quiet), true);
    (void)once;
    const QString outside = scratch.path() + QStringLiteral("/outside");
    const QString folder = scratch.path() + QStringLiteral("/project/inside");
    QDir(scratch.path()).removeRecursively();
    QDir().mkpath(outside);
    station::FolderCompressor unpacker;
    unpacker.setMaxUnpackedSize(qint64(16) << 20);
    unpacker.decompressBinary(QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)), folder);
    // The only entries besides the destination's own are the scratch folders.
    QDirIterator it(scratch.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path != outside && path != scratch.path() + QStringLiteral("/project") && path != folder
            && !path.startsWith(folder + QLatin1Char('/')))
            std::abort();
    }
    return 0;
}
