#ifndef STATION_NOTICEICONLABEL_H
#define STATION_NOTICEICONLABEL_H

#include <QLabel>

class QAction;
class QMenu;

namespace station {

class ScadaObject;

// The alarm mark on a component object: a right click on an active alarm
// offers its acknowledgement.
class NoticeIconLabel : public QLabel
{
    Q_OBJECT
public:
    explicit NoticeIconLabel(QWidget *parent = nullptr);

    void setParentObject(ScadaObject *object) { m_object = object; }
    void setNoticeIcon(QLatin1String path);
    QMenu *menu() const { return m_menu; }
    QAction *ackAction() const { return m_ackAction; }
    // The alarm of the last right click.
    int alarmId() const { return m_alarmId; }

public slots:
    void onAckAction();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QMenu *m_menu;
    QAction *m_ackAction;
    ScadaObject *m_object = nullptr; // not owned
    int m_alarmId = -1;
};

} // namespace station

#endif
