// libs: OrvikaApi Qt5::Network
// Parse throughput of the frame parser, next to a plain memcpy of the same bytes;
// and the same stream handed out by a server session to its listener, which adds
// the session's per-frame work (node id, callback, the guard against a listener
// that ends the session). Decoding a parsed 256-record tag-state frame into its
// typed message, next to parsing that frame.
#include "msg/genericmessage.h"
#include "msg/messageparser.h"
#include "net/imessagereceivedlistener.h"
#include "srvr/serverprocess.h"
#include "user/tagstatemessage.h"

#include <QSslSocket>

#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

using kavo::mRti::msg::GenericMessage;
using kavo::mRti::msg::Message;
using kavo::mRti::msg::MessageParser;

namespace {
// A stream of frames with bodyBytes each, cut into socket-sized reads.
std::vector<char> makeStream(int bodyBytes, int totalBytes)
{
    GenericMessage m;
    m.setMsgId(15);
    m.setSenderId(0);
    m.setReceiverId(1);
    m.setNodeId(1);
    m.setTime(1700000000000LL);
    for (int i = 0; i < bodyBytes; ++i)
        m.writeByte(i * 7);
    const char *frame = m.getBuffer();
    const int size = m.getBufferSize();
    std::vector<char> stream;
    while (int(stream.size()) + size <= totalBytes)
        stream.insert(stream.end(), frame, frame + size);
    return stream;
}

constexpr int ReadSize = 16 * 1024; // what one TLS read typically hands over
constexpr int StreamBytes = 4 * 1024 * 1024;

void parse(benchmark::State &state, int bodyBytes)
{
    const std::vector<char> stream = makeStream(bodyBytes, StreamBytes);
    MessageParser parser;
    Message message;
    long frames = 0;
    for (auto _ : state) {
        for (size_t off = 0; off < stream.size(); off += ReadSize) {
            const int n = int(std::min<size_t>(ReadSize, stream.size() - off));
            parser.appendBinaryData(stream.data() + off, n);
            while (parser.parseNextMessage(message)) {
                benchmark::DoNotOptimize(message.getMsgId());
                ++frames;
            }
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}

void copy(benchmark::State &state)
{
    const std::vector<char> stream = makeStream(0, StreamBytes);
    std::vector<char> dst(ReadSize);
    for (auto _ : state) {
        for (size_t off = 0; off < stream.size(); off += ReadSize) {
            const size_t n = std::min<size_t>(ReadSize, stream.size() - off);
            std::memcpy(dst.data(), stream.data() + off, n);
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
}

class CountingListener : public kavo::mRti::net::IMessageReceivedListener
{
public:
    long frames = 0;
    void onMessageReceived(kavo::mRti::srvr::ServerProcess *, Message &m) override
    {
        benchmark::DoNotOptimize(m.getMsgId());
        ++frames;
    }
    void onInitializeMessage(kavo::mRti::srvr::ServerProcess *, Message &) override {}
};

void dispatch(benchmark::State &state, int bodyBytes)
{
    std::vector<char> stream = makeStream(bodyBytes, StreamBytes);
    CountingListener listener;
    kavo::mRti::srvr::ServerProcess session(new QSslSocket);
    session.addMessageReceivedListener(&listener);
    for (auto _ : state) {
        for (size_t off = 0; off < stream.size(); off += ReadSize) {
            const int n = int(std::min<size_t>(ReadSize, stream.size() - off));
            session.onDataReceived(stream.data() + off, n);
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
    state.counters["frames"] = benchmark::Counter(double(listener.frames), benchmark::Counter::kIsRate);
}

// One 256-record tag-state frame, parsed once per iteration and decoded (the
// station's work per answer) or only parsed (the baseline).
void tagState(benchmark::State &state, bool decode)
{
    QList<pEtiketItem_t> records;
    for (int i = 0; i < 256; ++i) {
        pEtiketItem_t item;
        item.Id = quint32(i);
        item.Type = 0x40000007u;
        item.RxCount = quint32(i * 3);
        item.ReadTime = 1700000000u;
        for (int b = 0; b < 8; ++b)
            item.buffer[b] = char(i + b);
        records.append(item);
    }
    kavo::mRti::user::TagStateMessage answer;
    answer.setTagData(records);
    const std::vector<char> frame(answer.getBuffer(), answer.getBuffer() + answer.getBufferSize());
    MessageParser parser;
    Message message;
    for (auto _ : state) {
        parser.appendBinaryData(frame.data(), int(frame.size()));
        if (!parser.parseNextMessage(message)) {
            state.SkipWithError("frame not parsed");
            return;
        }
        if (decode) {
            const kavo::mRti::user::TagStateMessage typed(message);
            benchmark::DoNotOptimize(typed.getTagData().size());
        } else {
            benchmark::DoNotOptimize(message.getMsgId());
        }
    }
}

// tag-state sized frames: 256 records of 24 bytes plus the list count
void BM_ParseTagStateFrames(benchmark::State &state) { parse(state, 4 + 256 * 24); }
void BM_ParseSmallFrames(benchmark::State &state) { parse(state, 0); }
void BM_SessionTagStateFrames(benchmark::State &state) { dispatch(state, 4 + 256 * 24); }
void BM_SessionSmallFrames(benchmark::State &state) { dispatch(state, 0); }
void BM_MemcpyBaseline(benchmark::State &state) { copy(state); }
void BM_ParseOneTagStateFrame(benchmark::State &state) { tagState(state, false); }
void BM_DecodeTagStateFrame(benchmark::State &state) { tagState(state, true); }
} // namespace

BENCHMARK(BM_MemcpyBaseline);
BENCHMARK(BM_ParseTagStateFrames);
BENCHMARK(BM_ParseSmallFrames);
BENCHMARK(BM_SessionTagStateFrames);
BENCHMARK(BM_SessionSmallFrames);
BENCHMARK(BM_ParseOneTagStateFrame);
BENCHMARK(BM_DecodeTagStateFrame);
BENCHMARK_MAIN();
