/*
 * Declares the big-endian buffer, which overrides only the byte order and the absolute integer
 * accessors of AbstractDataBuffer.
 */
#ifndef KAVO_CORE_BUFFER_BIGENDIANDATABUFFER_H
#define KAVO_CORE_BUFFER_BIGENDIANDATABUFFER_H

#include "abstractdatabuffer.h"

namespace kavo {
namespace core {
namespace buffer {

class BigEndianDataBuffer : public AbstractDataBuffer
{
public:
    explicit BigEndianDataBuffer(int length) : AbstractDataBuffer(length) {}
    // BufferFactory::copiedBuffer calls this copy constructor after checking getOrder().
    BigEndianDataBuffer(const BigEndianDataBuffer &other) = default;

    // BufferFactory::copiedBuffer relies on this value matching the class when it picks the type
    // to downcast to.
    ByteOrder getOrder() const override { return BigEndian; }
    short getShort(int index) const override;
    int getInt(int index) const override;
    qint64 getLong(int index) const override;
    void setShort(int index, int value) override;
    void setInt(int index, int value) override;
    void setLong(int index, qint64 value) override;
};

} // namespace buffer
} // namespace core
} // namespace kavo

#endif
