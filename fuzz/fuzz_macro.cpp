// libs: MacroFeedCore
// Random macro programs through the interpreter: every run must stay inside
// the program text and end within its instruction budget.
#include "macroetiketitem.h"
#include "scamacro.h"
#include "tagvaluebus/comm.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdint>

namespace {
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_macro";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    // a private TMPDIR: the bus must never find a running plant's segments
    static QTemporaryDir tmp;
    static bool once = (qputenv("TMPDIR", QFile::encodeName(tmp.path())), qInstallMessageHandler(quiet), true);
    (void)once;
    static tagvaluebus::comm bus;
    static pEtiketMacroItem_t item;
    item.EtiketId = 7;
    item.bus = &bus;
    item.EtiketMacro = QString::fromLatin1(reinterpret_cast<const char *>(data), int(size));
    ScaMacro macro(&item);
    macro.execute_macro();
    macro.execute_macro();
    return 0;
}
