#ifndef LABELFORMAT_H
#define LABELFORMAT_H

#include <QString>

// Label texts of page items hold a printf-like format for one tag value. The
// text comes from a page file, so only a safe subset is honoured: literal
// text, "%%" and exactly one conversion %[flags][width][.precision][eEfFgG]
// with width and precision of at most two digits each. Any other text is
// shown as it stands, so a label never reads a missing argument and never
// formats more than a few hundred characters.
namespace LabelFormat {

QString apply(const QString &format, double value);

} // namespace LabelFormat

#endif
