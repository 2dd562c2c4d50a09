/*
 * Builds the modal exit question: a fixed 64-pixel picture, a centred prompt and an Exit and a
 * Cancel button. The buttons' object names let connectSlotsByName wire their clicks to the two
 * slots, which close the dialog as accepted or rejected.
 */
#include "closedialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace station {

CloseDialog::CloseDialog(QWidget *parent)
    : QDialog(parent)
    , m_exit(new QPushButton(tr("Exit"), this))
    , m_cancel(new QPushButton(tr("Cancel"), this))
{
    setModal(true);
    resize(285, 136);
    setWindowTitle(tr("Station View"));

    auto *picture = new QLabel(this);
    picture->setFixedSize(64, 64);
    picture->setPixmap(QPixmap(QStringLiteral(":/images/exit.jpg")));
    picture->setScaledContents(true);
    auto *question = new QLabel(tr("Would you like to exit client?"), this);
    question->setAlignment(Qt::AlignCenter);

    // These names must match the slot names, double underscore included, or connectSlotsByName
    // finds no match and the buttons close nothing.
    m_exit->setObjectName(QStringLiteral("pushButton_exit"));
    m_cancel->setObjectName(QStringLiteral("pushButton__cancel"));

    auto *grid = new QGridLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(picture);
    top->addWidget(question, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_exit);
    buttons->addWidget(m_cancel);
    grid->addLayout(top, 0, 0);
    grid->addLayout(buttons, 1, 0);
    // Called last, because it matches slots against the object names of children that already
    // exist.
    QMetaObject::connectSlotsByName(this);
}

void CloseDialog::on_pushButton_exit_clicked()
{
    accept();
}

void CloseDialog::on_pushButton__cancel_clicked()
{
    reject();
}

} // namespace station
