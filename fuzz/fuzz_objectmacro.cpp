// libs: StationCore
// Random macro texts through the object macro interpreter: every run must
// stay inside the program text and end within its walk budget.
#include "scamacro.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdint>

namespace {
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_objectmacro";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    // the station's settings are read from a private home, never the user's
    static QTemporaryDir home;
    static bool once = (qputenv("HOME", QFile::encodeName(home.path())),
                        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path())), qInstallMessageHandler(quiet),
                        true);
    (void)once;
    station::ScaMacro macro(QString::fromLatin1(reinterpret_cast<const char *>(data), int(size)), nullptr);
    macro.execute_macro();
    macro.execute_macro();
    return 0;
}
