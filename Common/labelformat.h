#ifndef LABELFORMAT_H
#define LABELFORMAT_H

#include <QString>

// Label and ticker texts from page files carry a printf-like format for one
// value. Only literal text, "%%" and exactly one conversion
// %[flags][width][.precision][eEfFgG] (width and precision at most two digits
// each) format the value; any other text is returned unchanged, so a page
// file can never make the formatting read a missing argument or produce more
// than a few hundred bytes.
namespace LabelFormat {

QString formatValue(const QString &format, double value);

} // namespace LabelFormat

#endif
