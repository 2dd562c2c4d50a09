#include "appsettings.h"
#include "filelogger.h"
#include "mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QMessageBox>
#include <QSettings>
#include <QTcpServer>
#include <QTranslator>

#include <memory>

using namespace plantserver;

namespace {

const quint16 GuardPort = 55033;

FileLogger *logger = nullptr;

std::unique_ptr<QSettings> openLogSettings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Halvoren"),
                                       AppSettings::proName() + QStringLiteral("Logsettings"));
}

} // namespace

// Writes the file logger's defaults the user has not set.
void initIniFile()
{
    std::unique_ptr<QSettings> settings = openLogSettings();
    settings->beginGroup(QStringLiteral("logging"));
    if (!settings->contains(QStringLiteral("fileName")))
        settings->setValue(QStringLiteral("fileName"), QStringLiteral("log_server.txt"));
    if (!settings->contains(QStringLiteral("maxSize")))
        settings->setValue(QStringLiteral("maxSize"), 300000);
    settings->endGroup();
}

int main(int argc, char **argv)
{
    // Holding the port is the whole job: one server per machine.
    QTcpServer guard;
    QApplication app(argc, argv);
    if (!guard.listen(QHostAddress::LocalHost, GuardPort)) {
        QMessageBox::information(nullptr, QObject::tr("Plant Server"),
                                 QObject::tr("There is a server instance already running. Check system tray icon."),
                                 QMessageBox::Ok);
        return 0;
    }

    QSettings locale(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("HALVOREN"),
                     QStringLiteral("LocaleSettings"));
    locale.beginReadArray(QStringLiteral("Other"));
    const QString language = locale.value(QStringLiteral("Language"), QStringLiteral("en")).toString();
    locale.endArray();

    QTranslator translator;
    QString translationPath;
    if (language != QLatin1String("en")) {
        translationPath = QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) + QStringLiteral("/lang/plantserver_")
                          + language + QStringLiteral(".qm");
        translator.load(translationPath);
        app.installTranslator(&translator);
    }

    MainWindow window;
    window.show();
    // English is built in: no file to look for
    if (!translationPath.isEmpty()) {
        const QString shown = QDir::toNativeSeparators(translationPath);
        if (QFileInfo::exists(translationPath))
            window.print_debug_message(QObject::tr("Loaded language file %1 ").arg(shown), DBG_INFO);
        else
            window.print_debug_message(QObject::tr("Language file %1 is not found").arg(shown), DBG_ERROR);
    }

    initIniFile();
    std::unique_ptr<QSettings> logSettings = openLogSettings();
    logSettings->beginGroup(QStringLiteral("logging"));
    logger = new FileLogger(logSettings.get(), 10000, &app);
    logger->installMsgHandler();
    if (logSettings->value(QStringLiteral("bufferSize"), 0).toInt() > 0
        && logSettings->value(QStringLiteral("minLevel"), 0).toInt() > 0)
        qDebug("You see these debug messages because the logging buffer is enabled");

    return app.exec();
}
