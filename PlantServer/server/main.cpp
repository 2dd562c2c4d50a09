#include "appsettings.h"
#include "coreapp.h"
#include "filelogger.h"
#include "mainwindow.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QMessageBox>
#include <QSettings>
#include <QTcpServer>
#include <QTranslator>

#include <memory>

#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

using namespace plantserver;

namespace {

FileLogger *logger = nullptr;

// SIGTERM and SIGINT reach the event loop through a socket pair, where the
// window stops the plant like its Stop button before the program ends.
int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    const ssize_t n = ::write(signalPipe[0], &c, 1);
    (void)n;
}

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
    QString portProblem;
    const quint16 guardPort = AppSettings::instancePort(&portProblem);
    if (!portProblem.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(portProblem));
    if (!guard.listen(QHostAddress::LocalHost, guardPort)) {
        const QString text = QObject::tr("There is a server instance already running. Check system tray icon.");
        // nobody could close a box without a display
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            std::fprintf(stderr, "%s\n", qPrintable(text));
        else
            QMessageBox::information(nullptr, QObject::tr("Plant Server"), text, QMessageBox::Ok);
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

    // Without a display the console is the terminal.
    MainWindow::setEchoToTerminal(QGuiApplication::platformName() == QLatin1String("offscreen"));
    // Caught before the window starts the plant: a signal during the start
    // waits in the socket until the event loop runs, then stops the plant.
    const bool signalsCaught = ::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0;
    if (signalsCaught) {
        struct sigaction sa = {};
        sa.sa_handler = onSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &sa, nullptr);
        sigaction(SIGINT, &sa, nullptr);
    }
    int rc = 0;
    bool workersEnded = true;
    {
        MainWindow window;
        window.show();

        std::unique_ptr<QSocketNotifier> signalNotifier;
        if (signalsCaught) {
            signalNotifier = std::make_unique<QSocketNotifier>(signalPipe[1], QSocketNotifier::Read);
            QObject::connect(signalNotifier.get(), &QSocketNotifier::activated, &window, [&window] {
                char c;
                const ssize_t n = ::read(signalPipe[1], &c, 1);
                (void)n;
                window.onStop_clicked();
                QCoreApplication::exit(0);
            });
        }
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

        rc = app.exec();
        // The workers write what they were sent before the program ends, within
        // a bound; the window then ends the drivers and releases the segments.
        workersEnded = window.core()->stopWorkers();
    }
    if (!workersEnded) {
        // A worker is still inside a database call: the exit handlers would
        // tear its connection down under it.
        logger->flush();
        std::fflush(nullptr);
        std::_Exit(rc);
    }
    return rc;
}
