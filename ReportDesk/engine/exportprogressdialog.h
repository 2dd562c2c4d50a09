#ifndef EXPORTPROGRESSDIALOG_H
#define EXPORTPROGRESSDIALOG_H

#include <QDialog>

namespace Ui {
class ExportProgressDialog;
}

// Shown while a report is written to a file. Cancel only raises a flag: the
// exporter polls it between rows, ends the export and closes the dialog.
class ExportProgressDialog : public QDialog {
    Q_OBJECT

public:
    explicit ExportProgressDialog(QWidget *parent = nullptr);
    ~ExportProgressDialog() override;

    void setProgressState(int cur, int tot);
    bool isCancelled() const { return m_isCancelled; }

private slots:
    void on_pushButton_cancel_clicked();

private:
    Ui::ExportProgressDialog *ui;
    bool m_isCancelled = false;
};

#endif
