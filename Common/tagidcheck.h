#ifndef TAGIDCHECK_H
#define TAGIDCHECK_H

#include <QtGlobal>

// Tag ids index the tag mirror and the stations' tag tables directly, so every
// consumer checks them first; lists and models also carry the placeholder -1.
namespace TagIdCheck {

constexpr int MinTagId = 0;
constexpr int MaxTagId = 63999;
constexpr int TagCount = MaxTagId + 1;

constexpr bool isValidTagId(qint64 id) { return id >= MinTagId && id <= MaxTagId; }

} // namespace TagIdCheck

#endif
