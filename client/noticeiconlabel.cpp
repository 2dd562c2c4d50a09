#include "noticeiconlabel.h"

#include "ackalarmdialog.h"
#include "alarmhandler.h"
#include "scadaobject.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>

namespace station {

NoticeIconLabel::NoticeIconLabel(QWidget *parent)
    : QLabel(parent)
{
}

QMenu *NoticeIconLabel::menu()
{
    // Made at the first right click: a page may show thousands of icons.
    if (!m_menu) {
        m_menu = new QMenu(this);
        m_ackAction = new QAction(QIcon(QStringLiteral(":/images/imageNotFound.png")), tr("Acknowledge the alarm"), this);
        m_menu->addAction(m_ackAction);
        connect(m_ackAction, &QAction::triggered, this, &NoticeIconLabel::onAckAction);
    }
    return m_menu;
}

void NoticeIconLabel::setNoticeIcon(QLatin1String path)
{
    setPixmap(QPixmap(QString(path)));
}

void NoticeIconLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::RightButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    rightClicked(event->globalPos());
}

void NoticeIconLabel::rightClicked(const QPoint &globalPos)
{
    const AlarmLog *alarm = m_object ? m_object->getIsAlarmed() : nullptr;
    if (!alarm)
        return;
    m_alarmId = alarm->alarm_id;
    if (alarm->currentState == 1)
        menu()->popup(globalPos);
}

void NoticeIconLabel::onAckAction()
{
    // Taken before the dialog: the page, and this label, may close meanwhile;
    // the handler is the station's and stays.
    const int alarmId = m_alarmId;
    AckAlarmDialog dialog;
    if (dialog.exec() != QDialog::Accepted)
        return;
    AlarmHandler::instance()->setAlarmAckowledged(alarmId, dialog.ackMessage());
}

} // namespace station
