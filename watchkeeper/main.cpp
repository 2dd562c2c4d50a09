#include "core.h"
#include "filelogger.h"

#include <QCoreApplication>
#include <QSettings>

namespace watchkeeper {

// Gives the logger its defaults on the first start; an engineer's own
// values are left alone.
void initIniFile()
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Halvoren"),
                       QStringLiteral("watchkeeper"));
    settings.beginGroup(QStringLiteral("logging"));
    if (!settings.contains(QStringLiteral("fileName"))) {
        settings.setValue(QStringLiteral("fileName"), QStringLiteral("log_warden.txt"));
        settings.setValue(QStringLiteral("maxSize"), 100000);
    }
    settings.endGroup();
    settings.sync();
}

} // namespace watchkeeper

using namespace watchkeeper;

int main(int argc, char **argv)
{
    // No window: the watchdog runs without a display.
    QCoreApplication app(argc, argv);
    initIniFile();

    // Stays open in the group "logging" for the whole run: the logger reads it again and again.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Halvoren"),
                       QStringLiteral("watchkeeper"));
    settings.beginGroup(QStringLiteral("logging"));
    auto *logger = new FileLogger(&settings, 10000, &app);
    logger->setDropLibpng(false);
    logger->installMsgHandler();
    if (settings.value(QStringLiteral("bufferSize"), 0).toInt() >= 1
        && settings.value(QStringLiteral("minLevel"), 0).toInt() >= 1)
        qDebug("You see these debug messages because the logging buffer is enabled");

    // Read once; a bad value is reported into the log, so after the logger is up.
    settings.endGroup();
    const Timing timing = Timing::fromSettings(settings);
    settings.beginGroup(QStringLiteral("logging"));

    Core core(nullptr, timing);
    return app.exec();
}
