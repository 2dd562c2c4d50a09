#ifndef OUTPUTWINDOW_H
#define OUTPUTWINDOW_H

#include <QDialog>

class QPushButton;
class QTextEdit;

// The log window of the bulk tag operations; closing it from its frame only
// hides it, so the lines stay until Close is pressed.
class OutputWindow : public QDialog
{
    Q_OBJECT
public:
    explicit OutputWindow(QWidget *parent = nullptr);

    void showButton(bool show);
    // Appends the text as a new paragraph.
    void addOutput(const QString &text);

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_pushButton_close_clicked();

private:
    QTextEdit *m_text = nullptr;
    QPushButton *m_close = nullptr;
};

#endif // OUTPUTWINDOW_H
