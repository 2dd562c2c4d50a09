/*
 * Starts the operator station: optional file logging, the translation for the stored language, the
 * main window and the alarm sound, and then the event loop.
 */
#include "alarmhandler.h"
#include "mainwindow.h"
#include "resourcealarmsound.h"
#include "stationstartup.h"

#include <QApplication>
#include <QTranslator>

using namespace station;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (StationStartup::isLogFile(app.arguments()))
        StationStartup::startFileLogging(&app);

    auto *translator = new QTranslator;
    StationStartup::loadTranslation(translator, QCoreApplication::applicationDirPath(), StationStartup::language());
    app.installTranslator(translator);

    auto *window = new MainWindow;
    // after the window: it registers the program's resources
    ResourceAlarmSound sound;
    AlarmHandler::instance()->setSound(&sound);
    window->show();
    const int code = app.exec();
    delete window;
    delete translator;
    // The handler drops its pointer before sound, a local, is destroyed at the end of main.
    AlarmHandler::instance()->setSound(nullptr);
    return code;
}
