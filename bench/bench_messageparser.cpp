// libs: OrvikaApi
// Parse throughput of the frame parser, next to a plain memcpy of the same bytes.
#include "msg/genericmessage.h"
#include "msg/messageparser.h"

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

// tag-state sized frames: 256 records of 24 bytes plus the list count
void BM_ParseTagStateFrames(benchmark::State &state) { parse(state, 4 + 256 * 24); }
void BM_ParseSmallFrames(benchmark::State &state) { parse(state, 0); }
void BM_MemcpyBaseline(benchmark::State &state) { copy(state); }
} // namespace

BENCHMARK(BM_MemcpyBaseline);
BENCHMARK(BM_ParseTagStateFrames);
BENCHMARK(BM_ParseSmallFrames);
BENCHMARK_MAIN();
