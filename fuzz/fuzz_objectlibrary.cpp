// libs: workbench
// Object library files (the shipped objlib.xml and the user's userlib.xml)
// through the library reader: any bytes must read or be refused without a
// crash or a leak. Every other input is read as the shipped library.
#include "scadaengine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

namespace {
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir *home = [] {
        qInstallMessageHandler(quiet);
        auto *dir = new QTemporaryDir; // the engine makes its folders in the home folder
        qputenv("HOME", dir->path().toLocal8Bit());
        QDir().mkpath(dir->filePath(QStringLiteral("objlib.xml")));
        return dir;
    }();
    const QString path = home->filePath(size % 2 ? QStringLiteral("objlib.xml/lib.xml") : QStringLiteral("user.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    workbench::ScadaEngine engine;
    engine.readLibDir(path);
    engine.chooseaUID();
    return 0;
}
