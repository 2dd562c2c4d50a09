#ifndef PLANTSERVER_MAINWINDOW_H
#define PLANTSERVER_MAINWINDOW_H

#include "definitions.h"
#include "serverconsole.h"
#include "tagrefresh.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMainWindow>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVector>

#include <functional>

class FancyTabWidget;
class QAction;
class QMenu;
class QTimer;

namespace plantserver {

class DriverWatch;

namespace Ui {
class MainWindow;
}
class ActiveAlarmsFilterModel;
class AlarmsTab;
class Comm;
class CoreApp;
class DriverMonitor;
class GeneralTab;
class TagMonitorTab;
class TagViewModel;

// The server's only window: the four monitor pages on side tabs, the menus
// and the tray icon. It owns the runtime core, starts and stops the plant
// (drivers, shared memory, station port) and runs the tag refresh cycle.
class MainWindow : public QMainWindow, public ServerConsole
{
    Q_OBJECT
public:
    // Where "now" comes from; tests set a fixed clock.
    using Clock = std::function<QDateTime()>;

    explicit MainWindow(QWidget *parent = nullptr, const QStringList &arguments = QCoreApplication::arguments());
    ~MainWindow() override;

    Ui::MainWindow *ui = nullptr;
    FancyTabWidget *tabs = nullptr;
    GeneralTab *gtab = nullptr;
    AlarmsTab *atab = nullptr;
    DriverMonitor *dritab = nullptr;
    TagMonitorTab *tmtab = nullptr;
    TagViewModel *mTagTableModel = nullptr;

    // ---- console of the runtime ----
    // Any thread; lines of other threads are shown by the GUI thread.
    void print_debug_message(const QString &message, DebugType type) override;
    void setActiveConnectionsCount(int count) override;
    void showMessage(WarningReason reason) override;
    bool askDatabaseLogin(LoginData *login) override;
    void setWindowTitle(const QString &title) override;

    ServerState getServerState() const { return m_serverState; }
    void setServerState(ServerState state);
    CoreApp *core() const { return m_core; }
    Comm *comm() const { return mComm; }
    QSystemTrayIcon *tray() const { return trayIcon; }
    QList<QAction *> trayActions() const;
    QTimer *refreshTimer() const { return Timer; }
    bool windowTimerRunning() const { return m_agrTimer != 0; }
    QList<QProcess *> processList() const { return m_processList; }
    QString programFolder() const { return rootPath; }
    // The folder the driver programs and the report viewer are started from.
    void setProgramFolder(const QString &folder) { rootPath = folder; }
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // Console lines also go to standard output (a server without a display);
    // set before the window is built so its first lines go there too.
    static void setEchoToTerminal(bool on) { s_echo = on; }
    // Where the detached drivers of this project are recorded.
    QString driverPidFile() const;

    void addDisconnectionLog();
    void setLanguage(const QString &code);

    // Started with "-start" (unattended, as the watchdog starts it): a project
    // database that is not reachable yet is tried again after the first wait,
    // doubling up to the longest, and the plant starts once it is there.
    static constexpr int DatabaseFirstWaitMs = 1000;
    static constexpr int DatabaseLongestWaitMs = 30000;
    // The waits of windows built afterwards (tests shorten them).
    static void setDatabaseWaits(int firstMs, int longestMs);
    bool waitingForDatabase() const { return m_databaseRetry.isActive(); }

signals:
    void logTagData(TagLog tlog);
    void upsertLctData(TagLog tlog);
    void initInsertLctData(TagLog tlog);
    // The changed records of one refresh pass (one queued call to the alarm thread).
    void checkForAlarms(QVector<pEtiketItem_t> items);
    // The tag log and last-change rows of one refresh pass, in one call each.
    void logTagRows(QVector<TagLog> rows);
    void upsertLctRows(QVector<TagLog> rows);
    void updateAgrData(qint64 ms);
    void execVacuum();
    void shutdownDB();

public slots:
    void onStart_clicked();
    void onStop_clicked();
    void onRestart_clicked();
    void prepareToRun();
    void server_update_tables();
    void readProcessOutput() {}
    void killDrivers();
    void menubar_start() {}
    void menubar_stop() {}
    void menubar_exit();
    void iconActivated(QSystemTrayIcon::ActivationReason reason);

    void on_actionStart_triggered();
    void on_actionStop_triggered();
    void on_actionRestart_triggered();
    void on_actionDatabase_Settings_triggered();
    void on_actionReport_Manager_triggered();
    void on_actionSelectConfFile_triggered();
    void on_actionQuit_triggered();
    void on_actionTurkish_triggered();
    void on_actionEnglish_triggered();

protected:
    void timerEvent(QTimerEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createActions();
    void createTrayIcon();
    void readLocalSettings();
    void applyStyleSheets();
    QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }
    // Without the local zone: cheap enough for a pass over every tag.
    qint64 nowMsecs() const { return m_clock ? m_clock().toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch(); }
    void appendConsoleLine(const QString &message, DebugType type);
    // Without a display: writes the box's text to the console and says the
    // default answer was taken (true); with one, false and nothing else.
    bool answeredWithoutDisplay(const QString &box, DebugType type);
    // Starts one driver; the process object is kept for the monitor even
    // when the program did not start.
    // A driver that started is watched: when it ends by itself its channels'
    // tags (channelIds) are marked stale and it starts again (DriverWatch).
    void startDriver(const QString &program, const QStringList &arguments, const QString &displayName,
                     const QString &channelText, bool waitForStart, const QProcessEnvironment &environment,
                     const QList<int> &channelIds, const QString &channelNames);
    void onDriverEnded(DriverWatch *watch, int restartInMs);
    void onDriverRestarted(DriverWatch *watch);
    void recordDetachedDriver(const QString &program, qint64 pid);
    void killRecordedDrivers();
    // The tag monitor's rows are rebuilt when a Start brings another tag list.
    void resetMonitorRowsIfChanged();
    void showActiveAlarms();
    // Connects the databases and starts the workers; unattended, a database
    // that is not there yet is waited for.
    void connectDatabases();

    CoreApp *m_core = nullptr;
    Comm *mComm = nullptr;
    QTimer *Timer = nullptr;
    QSystemTrayIcon *trayIcon = nullptr;
    QMenu *trayIconMenu = nullptr;
    QAction *startAction = nullptr;
    QAction *stopAction = nullptr;
    QAction *restoreAction = nullptr;
    QAction *quitAction = nullptr;
    QList<QProcess *> m_processList;
    ServerState m_serverState = SERVER_STOPPED;
    int m_agrTimer = 0;
    ActiveAlarmsFilterModel *m_activeAlarmsProxy = nullptr;
    QString rootPath;

    Clock m_clock;
    bool m_monitorFilled = false;
    QVector<int> m_monitorIds; // tag ids of the monitor's rows
    QVector<TagRefresh::Seen> m_seen; // per position of the tag list
    QVector<quint64> m_rowShown;      // per monitor row: stale bit and counter it shows
    int m_startCount = 0;      // a cycle that outlives its Start stops
    QDate m_lastVacuum;
    QTimer m_databaseRetry;
    int m_databaseWaitMs = 0; // the last wait for the database, 0 before any
    static bool s_echo;
    static int s_databaseFirstWaitMs;
    static int s_databaseLongestWaitMs;
};

} // namespace plantserver

#endif
