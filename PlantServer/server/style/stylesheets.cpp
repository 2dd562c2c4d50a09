/*
 * Reads every readable .qss file in the folder in name order and appends it, replacing each colour
 * name with its value after every file.
 */
#include "stylesheets.h"

#include <QDir>
#include <QFile>

namespace Utils {

QString joinStyleSheets(const QString &folder, const QList<QPair<QString, QString>> &colours)
{
    QString sheet;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.qss")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        // Files that fail to open are skipped.
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        sheet += QString::fromUtf8(f.readAll());
        for (const auto &c : colours)
            sheet.replace(c.first, c.second);
    }
    return sheet;
}

} // namespace Utils
