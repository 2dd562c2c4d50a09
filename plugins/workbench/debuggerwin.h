#ifndef DEBUGGERWIN_H
#define DEBUGGERWIN_H

#include <QDialog>

namespace Ui {
class DebuggerWin;
}

// A non-modal window collecting debug text; closing only hides it.
class DebuggerWin : public QDialog
{
    Q_OBJECT
public:
    explicit DebuggerWin(QWidget *parent = nullptr);
    ~DebuggerWin() override;

    static DebuggerWin *instance();
    void write(QString text);

private slots:
    void on_pushButton_close_clicked();

private:
    Ui::DebuggerWin *ui;
    static DebuggerWin *m_instance;
};

#endif
