/*
 * Reads typed values from the QSettings group the caller has entered. Every fallback is reported
 * with its full key path. readIniInt parses through qlonglong so the bounds are compared before
 * narrowing. pollItemGroups enters and leaves PollItem itself to list its children.
 */
#include "driverini.h"

#include "printout.h"
#include "sharedmemorylayout.h"

namespace {
QString where(const QSettings &settings, const char *key)
{
    // Example: key "B" inside group "A" gives "A/B"; at the top level, just "B".
    const QString group = settings.group();
    return group.isEmpty() ? QString::fromLatin1(key) : group + QLatin1Char('/') + QLatin1String(key);
}
} // namespace

int readIniInt(const QSettings &settings, const char *key, int defaultValue, int minimum, int maximum)
{
    const QString name = QString::fromLatin1(key);
    if (!settings.contains(name)) {
        printOut(QStringLiteral("ini %1: missing, %2 used").arg(where(settings, key)).arg(defaultValue));
        return defaultValue;
    }
    // Trimmed so " 502 " parses; empty text, "12.5" or trailing words fail and give the default.
    const QString text = settings.value(name).toString().trimmed();
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    // Bounds are inclusive, and an out-of-range value is replaced rather than clamped: "70000"
    // against 0..65535 gives the default.
    if (!ok || value < minimum || value > maximum) {
        printOut(QStringLiteral("ini %1: \"%2\" is not a number from %3 to %4, %5 used")
                     .arg(where(settings, key), text)
                     .arg(minimum)
                     .arg(maximum)
                     .arg(defaultValue));
        return defaultValue;
    }
    // The value lies between two ints here, so the cast keeps it.
    return int(value);
}

QString readIniText(const QSettings &settings, const char *key)
{
    const QString name = QString::fromLatin1(key);
    if (!settings.contains(name)) {
        printOut(QStringLiteral("ini %1: missing, empty text used").arg(where(settings, key)));
        // A null QString, which isEmpty reports as empty.
        return QString();
    }
    return settings.value(name).toString();
}

QStringList pollItemGroups(QSettings &settings)
{
    // Entered relative to the current group, so callers reach it from the top level.
    settings.beginGroup(QString::fromLatin1(DriverIni::GroupPollItem));
    const QStringList groups = settings.childGroups();
    settings.endGroup();
    return groups;
}
