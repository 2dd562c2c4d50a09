/*
 * Startup helpers: a check for the -debug argument, file logging set up from the user's ini file,
 * and the choice and loading of a translation. startFileLogging writes the logging defaults before
 * it reads the same settings, so the logger always finds a file name and size.
 */
#include "stationstartup.h"

#include "filelogger.h"

#include <QDebug>
#include <QDir>
#include <QLoggingCategory>
#include <QSettings>
#include <QTranslator>

namespace station {
namespace StationStartup {

bool isLogFile(const QStringList &arguments)
{
    // The size check stops the program name alone from counting. The match is exact and case
    // sensitive, so "-Debug" or "--debug" does not turn logging on.
    return arguments.size() > 1 && arguments.contains(QStringLiteral("-debug"), Qt::CaseSensitive);
}

void initIniFile()
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Halvoren", "stationview");
    settings.beginGroup("logging");
    // Defaults are written only when no file name is stored. An existing file name keeps whatever
    // maxSize is already there, or none.
    if (!settings.contains("fileName")) {
        settings.setValue("fileName", "log_stationview.txt");
        settings.setValue("maxSize", 100000);
    }
    settings.endGroup();
    // The defaults are synced before startFileLogging opens a second QSettings on the same file.
    settings.sync();
}

void startFileLogging(QObject *parent)
{
    initIniFile();
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Halvoren", "stationview");
    settings.beginGroup("logging");
    // Interval 0: the logger reads its settings once, here.
    auto *logger = new FileLogger(&settings, 0, parent);
    logger->installMsgHandler();
    // -debug also turns on the page engine's timing lines
    QLoggingCategory::setFilterRules(QStringLiteral("station.pageengine.debug=true"));
    // The notice is printed only when both bufferSize and minLevel are set to 1 or more in the
    // logging group.
    if (settings.value("bufferSize", 0).toInt() >= 1 && settings.value("minLevel", 0).toInt() > 0)
        qDebug("You see these debug messages because the logging buffer is enabled");
}

QString language()
{
    // Language is read from a settings scope separate from stationview's own ini file.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "HALVOREN", "LocaleSettings");
    settings.beginGroup("Other");
    return settings.value("Language", "en").toString();
}

QString translationFile(const QString &programDir, const QString &language)
{
    return QDir::toNativeSeparators(programDir) + QStringLiteral("/lang/stationview_") + language
        + QStringLiteral(".qm");
}

bool loadTranslation(QTranslator *translator, const QString &programDir, const QString &language)
{
    // English is the text built into the program, so nothing is loaded and false comes back.
    if (language == QLatin1String("en"))
        return false;
    return translator->load(translationFile(programDir, language));
}

} // namespace StationStartup
} // namespace station
