// libs: StationCore
// Report replies as a station receives them: any bytes, unpacked under a small
// cap, read into the report model with its columns arranged, then shown
// through the display proxy. Nothing may crash or read outside the rows.
#include "report/reportengine.h"
#include "tagchannelitemmodel.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

namespace {
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_stationreport";
    static char *argv[] = {name, nullptr};
    // a private home: the engine reads the station's settings
    static QTemporaryDir home;
    static bool once = (qputenv("HOME", home.path().toUtf8()), qputenv("XDG_CONFIG_HOME", home.path().toUtf8()),
                        qInstallMessageHandler(quiet), true);
    (void)once;
    static QCoreApplication app(argc, argv);
    static station::ReportEngine engine(nullptr, nullptr);
    static TagChannelItemModel tags;
    engine.setDebugFile(QString());
    engine.setMaxReplySize(1 << 20);
    // the fuzzer's bytes as the XML inside a well-formed reply, and as the raw reply
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    for (const QByteArray &reply : {qCompress(bytes), bytes}) {
        engine.parseDataToModel(reply);
        std::unique_ptr<QAbstractItemModel> proxy(engine.newResultProxy(&tags, nullptr));
        for (int r = 0; r < proxy->rowCount(); ++r)
            for (int c = 0; c < proxy->columnCount(); ++c)
                (void)proxy->index(r, c).data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return 0;
}
