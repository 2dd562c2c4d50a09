#ifndef UTILS_STYLESHEETS_H
#define UTILS_STYLESHEETS_H

#include <QList>
#include <QPair>
#include <QString>

namespace Utils {

// Every "*.qss" file of a (resource) folder in name order, joined; after each
// file the colour variables (name, colour) are replaced in the text so far.
QString joinStyleSheets(const QString &folder, const QList<QPair<QString, QString>> &colours);

} // namespace Utils

#endif
