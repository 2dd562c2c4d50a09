/*
 * Builds the dialog that asks the operator to confirm an alarm acknowledgement, and keeps the
 * typed message once OK is pressed. Its slots are wired by object name, so the names set in the
 * constructor must keep matching the on_<name>_<signal> slots.
 */
#include "ackalarmdialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace station {

AckAlarmDialog::AckAlarmDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Acknowledge the alarm"));
    resize(385, 137);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("label_3"));
    picture->setPixmap(QPixmap(QStringLiteral(":/images/alarm2.png")));
    auto *question = new QLabel(tr("Do you really want to acknowledge this alarm?"), this);
    question->setObjectName(QStringLiteral("label"));
    auto *messageLabel = new QLabel(tr("Add a Message"), this);
    messageLabel->setObjectName(QStringLiteral("label_2"));
    lineEdit_ackMessage = new QLineEdit(this);
    lineEdit_ackMessage->setObjectName(QStringLiteral("lineEdit_ackMessage"));
    auto *filler = new QWidget(this);
    filler->setObjectName(QStringLiteral("widget"));
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    // The picture spans both the question row and the message row.
    grid->addWidget(picture, 0, 0, 2, 1);
    grid->addWidget(question, 0, 1, 1, 2);
    grid->addWidget(messageLabel, 1, 1);
    grid->addWidget(lineEdit_ackMessage, 1, 2);
    grid->addWidget(filler, 2, 0, 1, 3);
    grid->addWidget(buttonBox, 3, 0, 1, 3);
    // Connects on_lineEdit_ackMessage_textChanged and the on_buttonBox_* slots by matching object
    // names, so renaming a widget silently drops its connection.
    QMetaObject::connectSlotsByName(this);
}

void AckAlarmDialog::on_lineEdit_ackMessage_textChanged(const QString &text)
{
    // an empty message can be confirmed only before the first edit
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!text.isEmpty());
}

void AckAlarmDialog::on_buttonBox_accepted()
{
    // The message is stored only on OK, so ackMessage() stays empty after Cancel.
    m_ackMessage = lineEdit_ackMessage->text();
    accept();
}

void AckAlarmDialog::on_buttonBox_rejected()
{
    reject();
}

} // namespace station
