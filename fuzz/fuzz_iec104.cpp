// libs: Iec104Protocol
// Random byte streams through the IEC 60870-5-104 link layer, cut into reads of
// varying size, and random ASDUs straight into the application layer, each in
// a buffer of exactly its own size.
#include "iec104link.h"
#include "iec10xasdu.h"
#include "iec10xobjecthandler.h"

#include <QCoreApplication>
#include <QTcpSocket>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

class SinkHandler : public Iec10xObjectHandler
{
public:
    quint64 sum = 0;
    void slave_on_obj_recvied(int type, int cause, quint32 ioa, int value, quint8 q,
                              const cp56time2a_t *time) override
    {
        sum += quint64(type + cause + ioa + value + q) + quint64(stdlib_CP56Time2_to_EpochMs(time));
    }
    void slave_on_obj_recvied(int type, int cause, quint32 ioa, float value, quint8 q,
                              const cp56time2a_t *time) override
    {
        sum += quint64(type + cause + ioa + q) + quint64(value == value) + quint64(stdlib_CP56Time2_to_EpochMs(time));
    }
    void slave_on_command_result(int type, int cause) override { sum += quint64(type + cause); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_iec104";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static bool once = (qInstallMessageHandler(quiet), true);
    (void)once;
    static QTcpSocket socket; // never connected: writes go nowhere
    static SinkHandler handler;
    static auto inst = iec104_master_alloc(&socket, 3);
    inst->handler = &handler;
    if (size == 0)
        return 0;

    if (data[0] & 1) {
        // the application layer alone: type, qualifier, cause (2), then objects
        if (size < 5)
            return 0;
        const std::vector<uchar> objects(data + 5, data + size);
        iec10x_master_process_I_Frame(inst.get(), data[1], data[2], data[3] | (data[4] << 8),
                                      int(objects.size()), objects.empty() ? nullptr : objects.data());
        return 0;
    }

    // the link layer on a fresh link, reads cut by the stream itself
    iec104_on_link_disconnect(inst.get());
    inst->dataTransfer = 1;
    inst->linkActive = 1;
    size_t off = 1;
    while (off < size) {
        const size_t n = std::min<size_t>(size - off, size_t(data[off]) % 64 + 1);
        const std::vector<uchar> block(data + off, data + off + n);
        iec104_link_recv(inst.get(), block.data(), int(block.size()));
        if (data[off] == 0x42)
            iec104_timer_process(inst.get());
        off += n;
    }
    return 0;
}
