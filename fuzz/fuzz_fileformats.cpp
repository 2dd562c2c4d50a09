// libs: Fileprocess
// Hostile bytes through every project file reader: the channel/tag definition
// file, the CSV tag import, page files, component files and saved report
// queries (JSON). The first byte picks the reader.
#include "componentfileprocessor.h"
#include "projectdata.h"
#include "reportquerydata.h"
#include "scadacomponentdata.h"
#include "scafileprocessor.h"
#include "tgchfileprocessor.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

// Page readers hand their records to page items, which free them; a lone reader
// leaves them behind by design.
extern "C" const char *__asan_default_options() { return "detect_leaks=0"; }

namespace {
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

void freeTree(FileDataTree *tree)
{
    if (!tree)
        return;
    qDeleteAll(tree->channels);
    qDeleteAll(tree->tags);
    qDeleteAll(tree->alarms);
    delete tree;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_fileformats";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir dir;
    static bool once = (qInstallMessageHandler(quiet), true);
    (void)once;
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), int(size - 1));
    switch (data[0] % 6) {
    case 0:
        freeTree(TgchFileProcessor::loadFileData(bytes));
        break;
    case 1: {
        const QString path = dir.filePath(QStringLiteral("tags.csv"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            f.write(bytes);
            f.close();
            freeTree(TgchFileProcessor::loadTagsFromCSV(path));
        }
        break;
    }
    case 2: {
        ScaFileData *page = ScaFileProcessor::loadFileData(bytes, QStringLiteral("fuzz.sca"));
        if (page) {
            page->erase();
            delete page;
        }
        break;
    }
    case 3:
        delete ScaFileProcessor::loadSceneData(bytes);
        break;
    case 4:
        delete ComponentFileProcessor::loadFileData(bytes, true);
        break;
    default: {
        ReportQueryData query;
        if (query.fromJsonString(QString::fromUtf8(bytes)))
            (void)query.toJsonString();
        break;
    }
    }
    return 0;
}
