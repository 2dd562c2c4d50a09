#include "appsettings.h"
#include "coreapp.h"
#include "filelogger.h"
#include "mainwindow.h"
#include "messagehandler.h"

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

// Seconds a stop may take after the signal: the start may be stuck in a
// call the event loop cannot leave (a database that never answers). The
// workers get a share of it to write their last rows.
const unsigned StopBoundSeconds = 4;
const int SignalWorkerBoundMs = 1500;
volatile sig_atomic_t stopSignalled = 0;

void onStopBound(int)
{
    static const char text[] = "The server did not stop within 4 s of the signal: it ends now\n";
    const ssize_t n = ::write(STDERR_FILENO, text, sizeof text - 1);
    (void)n;
    ::_exit(1);
}

void onSignal(int)
{
    const char c = 1;
    const ssize_t n = ::write(signalPipe[0], &c, 1);
    (void)n;
    if (!stopSignalled) {
        stopSignalled = 1;
        ::alarm(StopBoundSeconds);
    }
}

std::unique_ptr<QSettings> openLogSettings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Halvoren"),
                                       AppSettings::proName() + QStringLiteral("Logsettings"));
}

} // namespace

namespace {
// The end of the program once the window is gone.
int finish(bool workersEnded, int rc)
{
    if (!workersEnded) {
        // A worker is still inside a database call: the exit handlers would
        // tear its connection down under it.
        if (logger)
            logger->flush();
        std::fflush(nullptr);
        std::_Exit(rc);
    }
    return rc;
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
    const bool headless = QGuiApplication::platformName() == QLatin1String("offscreen");
    MainWindow::setEchoToTerminal(headless);
    MessageHandler::setHeadless(headless);
    // Caught before the window starts the plant: a signal during the start
    // waits in the socket until the window is whole, then stops the plant;
    // whatever happens, the program ends within StopBoundSeconds.
    const bool signalsCaught = ::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0;
    if (signalsCaught) {
        struct sigaction sa = {};
        sa.sa_handler = onSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &sa, nullptr);
        sigaction(SIGINT, &sa, nullptr);
        struct sigaction bound = {};
        bound.sa_handler = onStopBound;
        sigemptyset(&bound.sa_mask);
        sigaction(SIGALRM, &bound, nullptr);
    }
    int rc = 0;
    bool workersEnded = true;
    {
        // Read from the start: the window's start runs events too, and a
        // signal there is kept until the window is whole.
        MainWindow *ready = nullptr;
        bool stopAsked = false;
        std::unique_ptr<QSocketNotifier> signalNotifier;
        if (signalsCaught) {
            signalNotifier = std::make_unique<QSocketNotifier>(signalPipe[1], QSocketNotifier::Read);
            QObject::connect(signalNotifier.get(), &QSocketNotifier::activated, [&ready, &stopAsked] {
                char c;
                const ssize_t n = ::read(signalPipe[1], &c, 1);
                (void)n;
                stopAsked = true;
                if (!ready)
                    return;
                ready->core()->setWorkerStopBound(SignalWorkerBoundMs);
                ready->onStop_clicked();
                QCoreApplication::exit(0);
            });
        }
        MainWindow window;
        window.show();
        ready = &window;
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

        const ServerState state = window.getServerState();
        if (stopAsked) {
            window.core()->setWorkerStopBound(SignalWorkerBoundMs);
            window.onStop_clicked();
            window.print_debug_message(QObject::tr("Stopped by a signal during the start"), DBG_INFO);
        } else if (headless && (state == SERVER_PROJECT_ERROR || state == SERVER_DB_ERROR)) {
            // nobody can pick another project or database login without a display
            window.print_debug_message(QObject::tr("The project cannot run: the server ends"), DBG_ERROR);
            rc = state == SERVER_PROJECT_ERROR ? 2 : 3;
        } else {
            rc = app.exec();
        }
        ready = nullptr;
        // The workers write what they were sent before the program ends, within
        // a bound; the window then ends the drivers and releases the segments.
        workersEnded = window.core()->stopWorkers(window.core()->workerStopBound());
    }
    // The stop is over: what is left is the runtime's own teardown (exit
    // handlers, the leak check of a sanitizer build), which on a loaded
    // machine may outlast the bound and must not turn a clean stop into 1.
    ::alarm(0);
    return finish(workersEnded, rc);
}
