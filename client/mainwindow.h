#ifndef STATION_MAINWINDOW_H
#define STATION_MAINWINDOW_H

#include "stationwindow.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QStringList>

#include <functional>

class FancyTabWidget;
class QDialog;
class QProcess;
class QSplitter;

namespace station {

namespace Ui {
class MainWindow;
}
class ConnectionLostDialog;
class CoreApp;
class DebugOverlay;
class DisableOverlay;
class PageStore;

// What the command line asks of the station: the login, the page to open and
// whether to log in without the login box.
struct StationArguments
{
    QString user;
    QString password;
    QString server;
    int port = -1;
    int pageId = -1;
    bool hasUser = false;
    bool hasPassword = false;
    bool hasServer = false;
    bool hasPort = false;
    bool autologin = false;
};

// The station's only top-level window: the login box while the core connects
// and loads the project, then the page tabs; menus for scaling, alarm splits,
// detached pages, language, full screen and the debug pane.
class MainWindow : public QMainWindow, public StationWindow
{
    Q_OBJECT
public:
    static constexpr int ArgumentsForAutologin = 4; // more than this, program name included

    // Runs a modal dialog and returns its result; tests answer instead.
    using DialogRunner = std::function<int(QDialog *)>;
    // Reads the password line of "-password-stdin".
    using PasswordReader = std::function<QString()>;

    explicit MainWindow(QWidget *parent = nullptr, const QStringList &arguments = QCoreApplication::arguments());
    ~MainWindow() override;

    // Walks the arguments (program name first) in pairs: the argument after a
    // switch is always its value. "-password-stdin" takes no value and reads
    // the password through readPassword.
    static StationArguments parseArguments(const QStringList &arguments, const PasswordReader &readPassword);
    // The first line of standard input, without its line end.
    static QString readPasswordFromStdin();
    static void setDialogRunner(DialogRunner runner);
    static void setPasswordReader(PasswordReader reader);
    // The program "Detach Current Page" starts; this program unless set.
    void setDetachProgram(const QString &program) { m_detachProgram = program; }
    QString detachProgram() const;
    QProcess *detachedProcess() const { return m_detached; }

    // ---- what the core calls ----
    void updateGui(GuiStates state, const QString &text) override;
    bool loadProject() override;
    void unloadProject() override;
    QProgressBar *progressBar() override;
    bool isDebugging() const override { return debugging; }
    void displayReportData(qint64 transNo, const QByteArray &data) override;
    QMenu *itemMenu() override { return m_itemMenu; }
    QMenu *sceneMenu() override { return m_sceneContextMenu; }
    void appendDebugMessages(const QStringList &lines) override;
    void updateDebugView() override;

    QMenu *getItemMenu() { return m_itemMenu; }
    QMenu *getScnContextMenu() { return m_sceneContextMenu; }
    bool autologin() const { return m_autologin; }
    int autologinPageId() const { return m_autologinPageId; }
    void loadPages();
    void sortTabs();
    void openFirstTab();
    void displayDebugTime(const QString &message);

    Ui::MainWindow *ui = nullptr;
    CoreApp *core() const { return m_core; }
    FancyTabWidget *tabWidget() const { return m_tabWidget; }
    PageStore *pageStore() const { return m_pageStore; }
    DisableOverlay *disableOverlay() const { return m_disableOverlay; }
    DebugOverlay *debugOverlay() const { return m_debugOverlay; }
    QSplitter *splitterH() const { return splitter_h; }
    QSplitter *splitterV() const { return splitter_v; }

public slots:
    void on_actionAbout_triggered();
    void on_actionExit_triggered();
    void on_actionReports_triggered();
    void on_pushButton_login_clicked();
    void on_actionTurkish_triggered();
    void on_actionEnglish_triggered();
    void on_actionFullscreen_toggled(bool checked);
    void on_actionDebugWin_triggered();
    void on_actionDrawConFaultOverlay_triggered(bool checked);
    void on_actionTogglePageSelectorAction_toggled(bool checked);
    void on_actionDetachPage_triggered();
    void on_actionCacheCurrentPage_triggered(bool checked);
    void on_actionScaleToWindow_triggered();
    void on_actionScaleToWidth_triggered();
    void on_actionScaleToHeight_triggered();
    void on_actionSplitAlarmsUD_triggered() { splitAlarms(Qt::Vertical); }
    void on_actionSplitAlarmsSS_triggered() { splitAlarms(Qt::Horizontal); }
    void on_actionRemoveSplits_triggered() { removeSplits(); }
    void onTabIndexChanged(int pageId);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void init(const QStringList &arguments);
    void applyStyleSheets();
    void readSettings();
    // The server address as the login box shows it ("host:port").
    static QString addressText();
    // A refused automatic login leaves the login box to the operator.
    void leaveAutologin();
    void writeSettings();
    void setStatus(const QString &look, const QString &text);
    void setLanguage(const QString &code);
    void scaleCurrentPage(int scaleType);
    void splitAlarms(Qt::Orientation orientation);
    void removeSplits();
    static int runDialog(QDialog *dialog);
    // The shown page's id, or -1 (alarms or reports tab, no project).
    int shownPageId() const;

    CoreApp *m_core = nullptr;
    FancyTabWidget *m_tabWidget = nullptr;
    PageStore *m_pageStore = nullptr;
    DisableOverlay *m_disableOverlay = nullptr;
    DebugOverlay *m_debugOverlay = nullptr;
    ConnectionLostDialog *m_connectionLostDialog = nullptr;
    QMenu *m_sceneContextMenu = nullptr;
    QMenu *m_itemMenu = nullptr;
    QSplitter *splitter_h = nullptr;
    QSplitter *splitter_v = nullptr;
    QProcess *m_detached = nullptr;
    QString m_detachProgram;
    bool debugging = false;
    bool m_autologin = false;
    int m_autologinPageId = -1;
    // "Remember User" without a store to keep the password: said once.
    bool m_toldNothingRemembered = false;
};

} // namespace station

#endif
