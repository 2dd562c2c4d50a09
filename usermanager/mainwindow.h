#ifndef ACCESSDESK_MAINWINDOW_H
#define ACCESSDESK_MAINWINDOW_H

#include <QMainWindow>
#include <QRect>
#include <QStringList>

class FancyTabWidget;

namespace accessdesk {

namespace Ui {
class MainWindow;
}

class ModeManager;

// The user manager's one window: the side tabs of the modes under the menu
// bar. The command line switches set the login before the database connects.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // The window of the program's arguments, made on the first call.
    static MainWindow *instance();
    // Same, from the given arguments (the first is the program's name).
    static MainWindow *instance(const QStringList &arguments);
    // Says once in the status bar that the database password is not
    // remembered (no secret store); nothing when no window is open.
    static void tellPasswordNotice();
    // The start geometry, moved and shrunk to fit the screen it lands on.
    static QRect fitToScreen(const QRect &wanted);
    ~MainWindow() override;

    Ui::MainWindow *getUi() const { return ui; }
    FancyTabWidget *tabWidget() const { return m_tabWidget; }
    ModeManager *modeManager() const { return m_modeManager; }

    // Applies the switches to the settings record; true when any argument
    // besides the program name was given.
    static bool applySwitches(const QStringList &arguments);

private:
    explicit MainWindow(const QStringList &arguments, QWidget *parent = nullptr);

    static MainWindow *m_win;
    Ui::MainWindow *ui;
    FancyTabWidget *m_tabWidget;
    ModeManager *m_modeManager;
};

} // namespace accessdesk

#endif
