/*
 * A fixed-layout modal notice of a lost connection, with one button that closes it.
 */
#include "connectionlostdialog.h"

#include <QLabel>
#include <QPushButton>

namespace station {

ConnectionLostDialog::ConnectionLostDialog(QWidget *parent)
    : QDialog(parent)
    , m_label(new QLabel(tr("Connection Lost"), this))
    , m_close(new QPushButton(tr("Close"), this))
{
    setModal(true);
    resize(400, 300);
    setWindowTitle(tr("Dialog"));
    m_label->setGeometry(70, 130, 201, 16);
    m_close->setObjectName(QStringLiteral("pushButton_close"));
    m_close->setGeometry(260, 230, 75, 23);
    // This wiring depends on the button's object name matching on_pushButton_close_clicked.
    QMetaObject::connectSlotsByName(this);
}

void ConnectionLostDialog::on_pushButton_close_clicked()
{
    close();
}

} // namespace station
