#ifndef RIGHTSCHECK_H
#define RIGHTSCHECK_H

#include <QtGlobal>

// Rights (and user groups) are two signed 64-bit words: id n of 1..64 is bit n-1
// of the first word, id 65..128 is bit n-65 of the second.
namespace RightsCheck {

constexpr int MaxRightId = 128;

// True when every bit required in each word is also held in that word; a
// required word of 0 asks nothing.
bool hasRights(qint64 required1, qint64 required2, qint64 held1, qint64 held2);

// Whether right (or group) id n is set in the two words; false outside 1..128.
bool hasRight(int n, qint64 word1, qint64 word2);

// Sets or clears right (or group) id n; ids outside 1..128 change nothing.
void setRight(int n, qint64 &word1, qint64 &word2, bool on = true);

} // namespace RightsCheck

#endif
