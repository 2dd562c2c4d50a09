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
    , m_menu(new QMenu(this))
    , m_ackAction(new QAction(QIcon(QStringLiteral(":/images/imageNotFound.png")), tr("Acknowledge the alarm"), this))
{
    m_menu->addAction(m_ackAction);
    connect(m_ackAction, &QAction::triggered, this, &NoticeIconLabel::onAckAction);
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
    const AlarmLog *alarm = m_object ? m_object->getIsAlarmed() : nullptr;
    if (!alarm)
        return;
    m_alarmId = alarm->alarm_id;
    if (alarm->currentState == 1)
        m_menu->popup(event->globalPos());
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
