#ifndef STATION_CLOSEDIALOG_H
#define STATION_CLOSEDIALOG_H

#include <QDialog>

class QPushButton;

namespace station {

// The exit question: exec() gives 1 for "Exit", 0 for "Cancel".
class CloseDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CloseDialog(QWidget *parent = nullptr);

    QPushButton *exitButton() const { return m_exit; }
    QPushButton *cancelButton() const { return m_cancel; }

private slots:
    void on_pushButton_exit_clicked();
    void on_pushButton__cancel_clicked();

private:
    QPushButton *m_exit;
    QPushButton *m_cancel;
};

} // namespace station

#endif
