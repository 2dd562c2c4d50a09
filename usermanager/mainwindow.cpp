/*
 * Provides the program's single main window, made on the first instance() call. Construction loads
 * resources, sets the style, builds the form, sets PostgreSQL as the connection type and lets
 * command line switches override the login settings. It then creates the mode manager over the
 * side tab widget and restores the stored window state, which destruction writes back. Static
 * helpers fit a rectangle to a screen and show the password notice.
 */
#include "mainwindow.h"

#include "appsettings.h"
#include "constants.h"
#include "fancytabwidget.h"
#include "manhattanstyle.h"
#include "modemanager.h"
#include "stylehelper.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QScreen>
#include <QStatusBar>

static void initAccessDeskQrc()
{
    Q_INIT_RESOURCE(accessdesk);
}

namespace accessdesk {

MainWindow *MainWindow::m_win = nullptr;

MainWindow *MainWindow::instance()
{
    return instance(QCoreApplication::arguments());
}

MainWindow *MainWindow::instance(const QStringList &arguments)
{
    // Later calls return the existing window and ignore their arguments.
    if (!m_win)
        m_win = new MainWindow(arguments);
    return m_win;
}

QRect MainWindow::fitToScreen(const QRect &wanted)
{
    const QScreen *screen = QGuiApplication::screenAt(wanted.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return wanted;
    // Leave room for the frame the window manager adds.
    const QRect avail = screen->availableGeometry().adjusted(0, 40, 0, 0);
    // Example: wanted is 1600x1000 at (100,100) and the available area is (0,40)-(1919,1039). The
    // size fits, but the bottom edge 1099 passes 1039, so y is bounded to 40 and x stays 100.
    QRect fitted(wanted.topLeft(), wanted.size().boundedTo(avail.size()));
    if (!avail.contains(fitted))
        fitted.moveTopLeft(QPoint(qBound(avail.left(), fitted.left(), avail.right() - fitted.width() + 1),
                                  qBound(avail.top(), fitted.top(), avail.bottom() - fitted.height() + 1)));
    return fitted;
}

void MainWindow::tellPasswordNotice()
{
    if (m_win && AppSettings::takePasswordNotice())
        m_win->statusBar()->showMessage(tr("No secret service on this desktop: the password is not remembered."));
}

bool MainWindow::applySwitches(const QStringList &arguments)
{
    // Only the program name was given: the settings stay as read and no title is set.
    if (arguments.size() < 2)
        return false;
    AppData *data = AppSettings::data();
    bool sqlite = false;
    // Stops one short of the end, so a switch given last with no value is ignored. An unknown word
    // moves on by one, and a known switch also skips its value.
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        const QString &sw = arguments.at(i);
        const QString &value = arguments.at(i + 1);
        bool taken = true;
        if (sw == QLatin1String("-user"))
            data->loginData.dbUserName = value;
        else if (sw == QLatin1String("-password"))
            data->loginData.dbPassword = value; // never echoed: it is a secret
        else if (sw == QLatin1String("-server"))
            data->loginData.serverAdr = value;
        else if (sw == QLatin1String("-database"))
            data->loginData.dbName = value;
        else if (sw == QLatin1String("-port"))
            data->loginData.serverPort = value.toInt(); // 0 when not a number: the default port
        else if (sw == QLatin1String("-databaselite")) {
            data->loginData.dbName = value;
            data->loginData.dbType = DB_SQLITE;
            sqlite = true;
        } else
            taken = false;
        if (taken)
            ++i;
    }
    // The connection type is what the connection uses: SQLite needs it too.
    if (sqlite)
        data->DbType = DB_SQLITE;
    // True even when no switch was recognised.
    return true;
}

MainWindow::MainWindow(const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
    , m_tabWidget(nullptr)
    , m_modeManager(nullptr)
{
    initAccessDeskQrc();
    m_tabWidget = new FancyTabWidget(this);
    QApplication::setStyle(new ManhattanStyle(QStringLiteral("fusion")));
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MainWindow"));
    ui->setupUi(this);

    AppData *data = AppSettings::data();
    // Set on every start before the switches, so only -databaselite can change it.
    data->DbType = DB_PGSQL;
    if (applySwitches(arguments))
        setWindowTitle(tr("%1- %2").arg(QLatin1String(APP_NAME), data->loginData.dbName));

    m_modeManager = new ModeManager(this, m_tabWidget);
    setCentralWidget(m_tabWidget);
    Utils::StyleHelper::setBaseColor(QColor(104, 104, 104));

    // Maximized wins over full screen; the stored geometry is used only when neither is set.
    if (data->maximized)
        showMaximized();
    else if (data->fullScreen)
        showFullScreen();
    else
        setGeometry(fitToScreen(data->windowGeometry));
    setWindowIcon(QIcon(QLatin1String(APP_ICON)));
    if (AppSettings::takePasswordNotice())
        statusBar()->showMessage(tr("No secret service on this desktop: the password is not remembered."));
}

MainWindow::~MainWindow()
{
    AppData *data = AppSettings::data();
    data->maximized = isMaximized();
    data->fullScreen = isFullScreen();
    data->windowGeometry = geometry();
    AppSettings::writeSettings();
    // The mode manager has no parent object, so it is deleted here.
    delete m_modeManager;
    delete ui;
    // Cleared only for the current window, so a later instance() call builds a new one.
    if (m_win == this)
        m_win = nullptr;
}

} // namespace accessdesk
