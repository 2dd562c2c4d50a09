#ifndef PLANTSERVER_GENERALTAB_H
#define PLANTSERVER_GENERALTAB_H

#include <QWidget>

class QCheckBox;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace plantserver {

namespace Ui {
class GeneralTab;
}

// The "Control" page: Start/Stop/Restart, the console with the connection
// count, the debug pane and the driver start progress. It holds no plant
// logic; the window drives it through the accessors.
class GeneralTab : public QWidget
{
    Q_OBJECT
public:
    explicit GeneralTab(QWidget *parent = nullptr);
    ~GeneralTab() override;

    QPlainTextEdit *console() const;
    QPlainTextEdit *verbose() const;
    QPushButton *startBut() const;
    QPushButton *stopBut() const;
    QPushButton *restartBut() const;
    QCheckBox *dbgVerbose() const;
    QProgressBar *chLoadProgress() const;

    void setActiveConnectionsCount(int count);

signals:
    void startClicked();
    void stopClicked();
    void restartClicked();

private slots:
    void on_pushButton_start_clicked();
    void on_pushButton_stop_clicked();
    void on_pushButton_restart_clicked();
    void on_pushButton_clear_clicked();
    void on_checkBox_dbgVerbose_clicked(bool checked);
    void on_pushButton_clear_debug_clicked();

private:
    Ui::GeneralTab *ui;
};

} // namespace plantserver

#endif
