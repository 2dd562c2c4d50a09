/*
 * Starts the user manager: it reads the stored settings, installs a translation unless the saved
 * language is English, shows the single main window and builds the Editor, which asks for a login.
 * The event loop runs only if that login was not cancelled. The window is deleted before the
 * editor, and the exit code is always 0.
 */
#include "appsettings.h"
#include "editor.h"
#include "mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTranslator>

#include <memory>

using namespace accessdesk;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    AppSettings::readSettings();

    QSettings locale(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("HALVOREN"),
                     QStringLiteral("LocaleSettings"));
    locale.beginReadArray(QStringLiteral("Other"));
    const QString language = locale.value(QStringLiteral("Language"), QStringLiteral("en")).toString();
    locale.endArray();
    QTranslator translator;
    if (language != QLatin1String("en")) {
        // without the file the texts stay English
        translator.load(QDir::toNativeSeparators(QCoreApplication::applicationDirPath())
                        + QStringLiteral("/lang/accessdeskTranslations_") + language + QStringLiteral(".qm"));
        app.installTranslator(&translator);
    }

    MainWindow::instance()->show();
    auto editor = std::make_unique<Editor>();
    if (!editor->isCancelled())
        app.exec();
    // saves the window settings
    delete MainWindow::instance();
    editor.reset();
    return 0;
}
