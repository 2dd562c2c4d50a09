#ifndef STATION_ACKALARMDIALOG_H
#define STATION_ACKALARMDIALOG_H

#include <QDialog>

class QDialogButtonBox;
class QLineEdit;

namespace station {

// Asks the operator to confirm an acknowledgement and for its message.
class AckAlarmDialog : public QDialog {
    Q_OBJECT

public:
    explicit AckAlarmDialog(QWidget *parent = nullptr);

    QString ackMessage() const { return m_ackMessage; }

private slots:
    void on_lineEdit_ackMessage_textChanged(const QString &text);
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();

private:
    QLineEdit *lineEdit_ackMessage;
    QDialogButtonBox *buttonBox;
    QString m_ackMessage;
};

} // namespace station

#endif
