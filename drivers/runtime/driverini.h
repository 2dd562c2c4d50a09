#ifndef DRIVERINI_H
#define DRIVERINI_H

#include <QSettings>
#include <QString>

// Reading the channel ini the server writes. Numbers arrive as text; a key that
// is missing, not a number or out of range gives one trace line and the
// caller's default, so a damaged file never stops a driver.
int readIniInt(const QSettings &settings, const char *key, int defaultValue, int minimum, int maximum);
QString readIniText(const QSettings &settings, const char *key);

// The child groups of "PollItem" in the order QSettings lists them (sorted as
// text: 10 comes before 2).
QStringList pollItemGroups(QSettings &settings);

#endif
