// libs: Common
// Label texts from page files through the label formatter: any text must
// format without reading a missing argument and stay a few hundred
// characters longer than its input at most.
#include "labelformat.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    double value = 0;
    if (size >= sizeof value) {
        std::memcpy(&value, data, sizeof value);
        data += sizeof value;
        size -= sizeof value;
    }
    const QString format = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    const QString text = LabelFormat::apply(format, value);
    if (text.size() > format.size() + 512)
        std::abort();
    return 0;
}
