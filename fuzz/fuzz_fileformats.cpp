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

namespace {
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

// Page readers hand their records (and placements) to page items, which free
// them; without items the caller frees them, so leak detection stays on.
template <typename T>
void freeRecords(const QList<T *> &list)
{
    for (T *r : list) {
        if (r)
            delete r->rootData;
        delete r;
    }
}

void freePage(ScaFileData *page)
{
    if (!page)
        return;
    freeRecords(page->objects);
    freeRecords(page->textItems);
    freeRecords(page->scheduleItems);
    freeRecords(page->rtchartItems);
    freeRecords(page->dbqTextItems);
    freeRecords(page->tableItems);
    delete page;
}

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
        freePage(ScaFileProcessor::loadFileData(bytes, QStringLiteral("fuzz.sca")));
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
