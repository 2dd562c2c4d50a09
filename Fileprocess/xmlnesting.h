#ifndef XMLNESTING_H
#define XMLNESTING_H

#include <QByteArray>
#include <QString>

// Project files nest a handful of levels; outside files deeper than this are
// refused before Qt's DOM, which builds and frees nodes recursively and would
// run out of stack on them.
constexpr int MaxXmlNesting = 64;

// False when elements in content nest deeper than maxDepth; errorString (when
// given) then says where. Content that is not well-formed passes: the DOM
// parser reports it with its own reason.
bool xmlNestingWithin(const QByteArray &content, int maxDepth = MaxXmlNesting, QString *errorString = nullptr);

#endif // XMLNESTING_H
