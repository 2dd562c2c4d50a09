/*
 * Tests, sets and clears right or group ids kept as bits of two signed 64-bit words, turning each
 * word unsigned before any bit work.
 */
#include "rightscheck.h"

namespace RightsCheck {

namespace {
// Bit work in unsigned form: bit 63 makes the signed word negative.
quint64 bitOf(int n)
{
    // Both words share one mask: id 65 gives 64 % 64 = bit 0 of the second word, and id 128 gives
    // bit 63.
    return quint64(1) << ((n - 1) % 64);
}
} // namespace

bool hasRights(qint64 required1, qint64 required2, qint64 held1, qint64 held2)
{
    const quint64 r1 = quint64(required1), r2 = quint64(required2);
    return (r1 & quint64(held1)) == r1 && (r2 & quint64(held2)) == r2;
}

bool hasRight(int n, qint64 word1, qint64 word2)
{
    if (n < 1 || n > MaxRightId)
        return false;
    const quint64 word = quint64(n <= 64 ? word1 : word2);
    return (word & bitOf(n)) != 0;
}

void setRight(int n, qint64 &word1, qint64 &word2, bool on)
{
    if (n < 1 || n > MaxRightId)
        return;
    qint64 &target = n <= 64 ? word1 : word2;
    quint64 word = quint64(target);
    word = on ? (word | bitOf(n)) : (word & ~bitOf(n));
    target = qint64(word);
}

} // namespace RightsCheck
