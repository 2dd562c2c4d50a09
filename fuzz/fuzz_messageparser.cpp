// libs: OrvikaApi
// Random streams through the frame parser, cut into reads of varying size; every
// frame found is decoded as a generic message.
#include "msg/genericmessage.h"
#include "msg/messageparser.h"

#include <QtGlobal>
#include <cstdint>
#include <cstring>

using kavo::mRti::msg::GenericMessage;
using kavo::mRti::msg::Message;
using kavo::mRti::msg::MessageParser;

namespace {
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool once = (qInstallMessageHandler(quiet), true);
    (void)once;
    // one parser for all runs: a fresh 1 MiB buffer per run would dominate the time
    static MessageParser parser(64 * 1024);
    parser.reset();
    Message message;
    size_t off = 0;
    while (off < size) {
        // the first byte of each read chooses its length, as a socket would vary
        const size_t n = std::min<size_t>(size - off, size_t(data[off]) * 4 + 1);
        parser.appendBinaryData(reinterpret_cast<const char *>(data + off), int(n));
        off += n;
        while (parser.parseNextMessage(message)) {
            GenericMessage g(message);
            std::string s;
            g.readString(s);
            int ints[16];
            g.readIntArray(ints, 16);
            std::string strings[4];
            g.readStringArray(strings, 4);
            g.readLong();
            message.setNodeId(1);
            if (message.getBufferSize() < Message::SizeOfAllFrame - 18)
                __builtin_trap();
        }
    }
    return 0;
}
