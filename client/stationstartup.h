#ifndef STATION_STATIONSTARTUP_H
#define STATION_STATIONSTARTUP_H

#include <QString>
#include <QStringList>

class QObject;
class QTranslator;

namespace station {

// What the station does before its main window opens: file logging on
// "-debug", the logging defaults, and the user's language.
namespace StationStartup {

// True when the arguments (program name first) hold exactly "-debug".
bool isLogFile(const QStringList &arguments);
// Writes the logging defaults when the settings have no log file name yet.
void initIniFile();
// Installs the file logger as the message handler, owned by parent, and turns
// on the page engine's creation times.
void startFileLogging(QObject *parent);
// The language code from the shared language settings ("en" by default).
QString language();
// programDir/lang/stationview_<language>.qm
QString translationFile(const QString &programDir, const QString &language);
// Loads the language's translation into translator unless it is "en"; false
// when nothing was loaded (the texts stay English).
bool loadTranslation(QTranslator *translator, const QString &programDir, const QString &language);

} // namespace StationStartup

} // namespace station

#endif
