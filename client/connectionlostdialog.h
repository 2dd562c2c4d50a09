#ifndef STATION_CONNECTIONLOSTDIALOG_H
#define STATION_CONNECTIONLOSTDIALOG_H

#include <QDialog>

class QLabel;
class QPushButton;

namespace station {

// A modal notice of a lost connection; the main window keeps one hidden.
class ConnectionLostDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ConnectionLostDialog(QWidget *parent = nullptr);

private slots:
    void on_pushButton_close_clicked();

private:
    QLabel *m_label;
    QPushButton *m_close;
};

} // namespace station

#endif
