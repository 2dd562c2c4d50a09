#ifndef XMLTEXT_H
#define XMLTEXT_H

#include <QString>

// The text without the characters XML 1.0 cannot carry (most C0 controls,
// lone surrogates, U+FFFE/U+FFFF). Qt's writers put them out raw, and one
// such character makes the whole file unreadable.
QString xmlSafeText(const QString &s);

#endif // XMLTEXT_H
