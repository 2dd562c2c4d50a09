/*
 * Starts the program. It reads the language from a user-scope INI settings file and, unless the
 * language is English, loads the matching translation from the lang folder beside the executable.
 * It then shows the main window with the whole command line.
 */
#include "mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTranslator>

using namespace symbolforge;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    QSettings locale(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("HALVOREN"),
                     QStringLiteral("LocaleSettings"));
    locale.beginReadArray(QStringLiteral("Other"));
    const QString language = locale.value(QStringLiteral("Language"), QStringLiteral("en")).toString();
    locale.endArray();
    // The translator is installed by address, so it has to live in main's scope until exec
    // returns.
    QTranslator translator;
    if (language != QLatin1String("en")) {
        // without the file the texts stay English
        translator.load(QCoreApplication::applicationDirPath() + QStringLiteral("/lang/symbolforgeTranslations_")
                        + language + QStringLiteral(".qm"));
        app.installTranslator(&translator);
    }

    MainWindow window(QCoreApplication::arguments());
    window.show();
    return app.exec();
}
